/*
 * Keeps one tool set as a CVBHTools plus a parallel list of entries, each a tool with its pasted
 * and ghosted marks, whose order is the position order. Edits go to both the set and the list.
 * Renames and reorders then rebuild the set's items from the list so both orders agree. Positions
 * are 1-based indexes into the list. Tools are found by pointer identity, except in find, which
 * compares descriptions.
 */
#include "ToolSetManager/tool_set_model.h"

#include <algorithm>

#include "automation/variant.h"
#include "common/vbhsettings/mTwiddle.h"
#include "vbrt/cp1252.h"

ToolSetModel::ToolSetModel() : tools_(CVBHTools::create()) {
    int16_t flags = tools_->FLAGS();
    tools_->setFLAGS(mTwiddle::SetFlag(flags, 1, true));
    tools_->setAllowDupes(true);
}

std::vector<CVBHToolPtr> ToolSetModel::inOrder() const {
    std::vector<CVBHToolPtr> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.tool);
    return out;
}

std::vector<std::string> ToolSetModel::keysInOrder() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.tool->Description);
    return out;
}

CVBHToolPtr ToolSetModel::at(int position) const {
    // Position 1 is entries_[0]; 0, a negative number or count()+1 gives null.
    if (position < 1 || position > count()) return nullptr;
    return entries_[static_cast<std::size_t>(position - 1)].tool;
}

CVBHToolPtr ToolSetModel::find(const std::string& key) const {
    // Both sides are decoded from code page 1252 before the case-insensitive compare, so non-ASCII
    // letters compare as characters. When several descriptions match, the first in position order
    // is returned.
    const QString wanted = vbrt::fromCp1252(key);
    for (const Entry& e : entries_)
        if (vbrt::fromCp1252(e.tool->Description).compare(wanted, Qt::CaseInsensitive) == 0) return e.tool;
    return nullptr;
}

int ToolSetModel::positionOf(const CVBHTool* tool) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].tool.get() == tool) return static_cast<int>(i) + 1;
    return 0;
}

ToolSetModel::Entry* ToolSetModel::entryOf(const CVBHTool* tool) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.tool.get() == tool; });
    return it == entries_.end() ? nullptr : &*it;
}

const ToolSetModel::Entry* ToolSetModel::entryOf(const CVBHTool* tool) const {
    // The non-const search changes nothing, so the const overload reuses it.
    return const_cast<ToolSetModel*>(this)->entryOf(tool);
}

void ToolSetModel::replaceWith(CVBHToolsPtr loaded) {
    tools_ = std::move(loaded);
    entries_.clear();
    // Entries are rebuilt from the loaded set's items 1 to Count(), so the file's order becomes
    // the position order and every mark starts false.
    for (int i = 1; i <= tools_->Count(); ++i) entries_.push_back({tools_->Item(automation::Variant(i))});
    modified_ = false;
    emit changed();
}

void ToolSetModel::append(const CVBHToolPtr& tool, bool pasted) {
    // The entry holds the same pointer the set was given, so any description the set writes back
    // is seen through it.
    tools_->Add(tool);
    entries_.push_back({tool, pasted});
    emit changed();
}

void ToolSetModel::remove(const CVBHToolPtr& tool) {
    // Compares shared pointers; a tool not in the set changes nothing and emits nothing.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.tool == tool; });
    if (it == entries_.end()) return;
    entries_.erase(it);
    tools_->Remove(tool->Description);
    emit changed();
}

void ToolSetModel::rename(const CVBHToolPtr& tool, const std::string& newName) {
    tools_->Rename(tool, newName);
    // After the set's Rename, its items are laid out again from entries_ so their order still
    // matches the positions.
    keepItemsInOrder();
    emit changed();
}

void ToolSetModel::keepItemsInOrder() {
    // The tools are keyed apart already: adding them again renames none.
    const bool dupes = tools_->AllowDupes();
    // The caller's AllowDupes setting is kept and put back after the rebuild; duplicates are off
    // only while the items are added again.
    tools_->setAllowDupes(false);
    tools_->RemoveAllItems();
    for (const Entry& e : entries_) tools_->Add(e.tool);
    tools_->setAllowDupes(dupes);
}

bool ToolSetModel::reorder(const std::vector<CVBHToolPtr>& order) {
    // With equal lengths, refusing unknown tools and repeats is enough to prove the list is a
    // permutation of the set's tools.
    if (order.size() != entries_.size()) return false;
    std::vector<Entry> next;
    next.reserve(order.size());
    for (const CVBHToolPtr& tool : order) {
        const Entry* e = entryOf(tool.get());
        // With tools A, B, C, the order A, A, C fails here at the second A; entries_ is untouched
        // because it is replaced only after the loop.
        if (!e || std::any_of(next.begin(), next.end(), [&](const Entry& n) { return n.tool == tool; })) return false;
        // The whole entry is copied, so the pasted and ghosted marks move with the tool to its new
        // place.
        next.push_back(*e);
    }
    entries_ = std::move(next);
    keepItemsInOrder();
    emit changed();
    return true;
}

// mark points at one of Entry's bool fields, so one helper serves both marks; a tool not in the
// set reads false.
bool ToolSetModel::hasMark(const CVBHTool* tool, bool Entry::*mark) const {
    const Entry* e = entryOf(tool);
    return e && e->*mark;
}

void ToolSetModel::setMark(const CVBHTool* tool, bool Entry::*mark, bool on) {
    // changed() fires only when the mark really flips; a tool not in the set, or a mark already at
    // that value, does nothing.
    if (Entry* e = entryOf(tool); e && e->*mark != on) {
        e->*mark = on;
        emit changed();
    }
}

bool ToolSetModel::isPasted(const CVBHTool* tool) const { return hasMark(tool, &Entry::pasted); }
void ToolSetModel::setPasted(const CVBHTool* tool, bool pasted) { setMark(tool, &Entry::pasted, pasted); }

std::vector<CVBHToolPtr> ToolSetModel::takePasted() {
    std::vector<CVBHToolPtr> out;
    for (Entry& e : entries_) {
        if (e.pasted) out.push_back(e.tool);
        e.pasted = false;
    }
    // No signal when nothing was pasted, since then no mark changed.
    if (!out.empty()) emit changed();
    return out;
}

void ToolSetModel::clearPasted() { takePasted(); }

bool ToolSetModel::isGhosted(const CVBHTool* tool) const { return hasMark(tool, &Entry::ghosted); }
void ToolSetModel::setGhosted(const CVBHTool* tool, bool ghosted) { setMark(tool, &Entry::ghosted, ghosted); }

std::vector<CVBHToolPtr> ToolSetModel::ghosted() const {
    std::vector<CVBHToolPtr> out;
    for (const Entry& e : entries_)
        if (e.ghosted) out.push_back(e.tool);
    return out;
}

void ToolSetModel::clearGhosts() {
    bool any = false;
    for (Entry& e : entries_) {
        // any notes whether a ghost existed before clearing, so changed() is emitted only when a
        // mark was actually removed.
        any = any || e.ghosted;
        e.ghosted = false;
    }
    if (any) emit changed();
}
