// Small helpers shared by the model's source files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "automation/error.h"
#include "automation/object.h"
#include "vbrt/textcase.h"

namespace ide {

template <class T>
automation::Variant obj(const std::shared_ptr<T>& p) {
    return automation::Variant(automation::ObjectPtr(p));
}

using automation::argAs;

// 1-based position of a Variant index, or -1 when it is text.
inline int positionOf(const automation::Variant& index) {
    if (index.isString()) return -1;
    return index.toLong();
}

[[noreturn]] inline void raiseNotFound(const std::string& source) { automation::raise(9, source); }

// A collection's Item: by 1-based position, or by name compared without
// case; error 9 when there is none.
template <class T, class NameOf>
std::shared_ptr<T> itemOf(const std::vector<std::shared_ptr<T>>& items, const automation::Variant& index, NameOf nameOf,
                          const std::string& source) {
    int pos = positionOf(index);
    if (pos < 0) {
        std::string key = index.toString();
        for (const auto& item : items)
            if (vbrt::equalsNoCase(nameOf(*item), key)) return item;
        raiseNotFound(source);
    }
    if (pos < 1 || pos > static_cast<int>(items.size())) raiseNotFound(source);
    return items[static_cast<std::size_t>(pos - 1)];
}

// For Each over a snapshot of a collection's items.
template <class T>
std::unique_ptr<automation::Enumerator> enumerateAll(std::vector<std::shared_ptr<T>> items) {
    struct E : automation::Enumerator {
        std::vector<std::shared_ptr<T>> items;
        std::size_t i = 0;
        bool next(automation::Variant& v) override {
            if (i >= items.size()) return false;
            v = obj(items[i++]);
            return true;
        }
    };
    auto e = std::make_unique<E>();
    e->items = std::move(items);
    return e;
}

// A path relative to `folder` in the project file's form (backslashes).
std::string relativeWindowsPath(const std::string& path, const std::string& folder);

}  // namespace ide
