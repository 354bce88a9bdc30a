/*
 * Wraps an automation collection with the library's key rules. Add and Remove swallow the
 * collection's errors. Add stamps the filed key on a KeyedItem, and UniqueKey tries numbered
 * candidates until one is free.
 */
#include "VBStencils/keyed_items.h"

#include "automation/error.h"
#include "VBStencils/mTemplates.h"

namespace stencils {

using automation::Variant;

void KeyedItems::Add(const automation::ObjectPtr& item, const Variant& key, const Variant& before,
                     const Variant& after) {
    std::string k;
    // As the add-in's collections do: a refused item is simply left out.
    automation::ignoringErrors([&] {
        k = key.isMissing() ? std::string() : key.toString();
        // An empty key files the item with no key at all, rather than under "".
        Variant filed = k.empty() ? Variant::missing() : Variant(k);
        if (!before.isMissing() && !before.isEmpty())
            items_->Add(Variant(item), filed, before);
        else if (!after.isMissing() && !after.isEmpty())
            items_->Add(Variant(item), filed, Variant::missing(), after);
        else
            items_->Add(Variant(item), filed);
    });
    if (auto* keyed = dynamic_cast<KeyedItem*>(item.get())) keyed->setKey(k);
}

bool KeyedItems::IsUniqueKey(const std::string& name) const { return !items_->containsKey(name); }

void KeyedItems::Remove(const Variant& index) {
    // With removeByKeyOnly, a number is turned into its text, so Remove 1 looks for the key "1"
    // rather than the first item.
    automation::ignoringErrors([&] { items_->Remove(rules_.removeByKeyOnly ? Variant(index.toString()) : index); });
}

void KeyedItems::RemoveAllItems() {
    while (items_->Count() > 0) items_->Remove(Variant(int32_t(1)));
}

std::string KeyedItems::UniqueKey(const Variant& name) const {
    if (name.isMissing()) return {};
    const std::string base = name.toString();
    for (int32_t n = 1; n <= 32766; ++n) {
        std::string candidate = rules_.unique == KeyRules::UniqueForm::AppendNumber
                                    ? base + std::to_string(n)
                                    : Replace(base, "#", std::to_string(n), 1);
        if (!items_->containsKey(candidate)) return candidate;
    }
    return {};
}

}  // namespace stencils
