// A keyed collection kept in a template file (CProcedures, CProperties): a
// 16-bit count and that many records of its items. The item class reads and
// writes its own record; the collection checks the count against the bytes
// left, given the smallest record, and files each item read under the key
// its record gives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VBStencils/keyed_items.h"
#include "VBStencils/mTemplates.h"

namespace stencils {

template <class Item>
class RecordItems : public automation::Object {
public:
    using KeyOf = std::string (*)(const Item&);
    RecordItems(KeyRules rules, std::size_t smallestRecord, KeyOf keyOf)
        : items_(rules), smallestRecord_(smallestRecord), keyOf_(keyOf) {}

    KeyedItems& items() { return items_; }
    std::vector<std::shared_ptr<Item>> all() const {
        std::vector<std::shared_ptr<Item>> out;
        auto e = items_.collection()->enumerate();
        for (automation::Variant item; e->next(item);)
            if (auto p = std::dynamic_pointer_cast<Item>(item.toObject())) out.push_back(p);
        return out;
    }
    // The items read are added to those held; on damage the ones read
    // before it stay.
    bool ReadData(int16_t number) { return readPart(*this, number); }
    // False, for the whole file, when there are more than 32,767 items or
    // one record cannot be written.
    bool WriteData(int16_t number) { return writePart(*this, number); }

    bool read(vbrt::RecordReader& r) {
        int16_t count = r.readInt16();
        r.requireItems(count, smallestRecord_);
        for (int16_t i = 0; i < count; ++i) {
            auto item = std::make_shared<Item>();
            item->read(r);
            items_.Add(item, automation::Variant(keyOf_(*item)));
        }
        return true;
    }
    bool write(vbrt::RecordWriter& w) {
        if (items_.Count() > 32767) return false;
        w.writeInt16(static_cast<int16_t>(items_.Count()));
        for (const auto& item : all())
            if (!item->write(w)) return false;
        return true;
    }

private:
    KeyedItems items_;
    std::size_t smallestRecord_;
    KeyOf keyOf_;
};

}  // namespace stencils
