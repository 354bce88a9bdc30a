// ToolSetModel: one open tool set as its window shows it. The tools in the
// order the file keeps them (a tool's position is its place in that order,
// 1 to n), the set's file name, its unsaved-changes mark, and the marks a
// transfer of tools leaves on them: "pasted" on the tools a paste or a move
// just put in, "ghosted" on the tools of a pending cut or drag. The set
// itself (description, flags, reading and writing the file) stays a
// CVBHTools, whose items the model keeps in position order (what the report
// lists them in); the marks it keeps beside it. Every change
// of tools, order, names or marks is said through changed().
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "common/vbhtoolset/CVBHTools.h"

class ToolSetModel : public QObject {
    Q_OBJECT
public:
    // An empty set that gives a second tool of the same name a number in
    // brackets.
    ToolSetModel();

    const CVBHToolsPtr& tools() const { return tools_; }
    int count() const { return static_cast<int>(entries_.size()); }
    struct Entry {
        CVBHToolPtr tool;
        bool pasted = false;
        bool ghosted = false;
    };
    // The tools with their marks, in position order.
    const std::vector<Entry>& entries() const { return entries_; }
    // The tools in position order.
    std::vector<CVBHToolPtr> inOrder() const;
    // Descriptions, in position order: what Save writes the file in.
    std::vector<std::string> keysInOrder() const;
    // The tool at a position (1-based), null outside 1 to count().
    CVBHToolPtr at(int position) const;
    // The tool whose description is `key` in any case, null when none.
    CVBHToolPtr find(const std::string& key) const;
    // 1 to count(); 0 for a tool not in the set.
    int positionOf(const CVBHTool* tool) const;

    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string name) { fileName_ = std::move(name); }
    bool isModified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }

    // A set read from a file takes the place of this one: its tools in file
    // order, nothing marked, no unsaved changes.
    void replaceWith(CVBHToolsPtr loaded);
    // Adds a tool at the end; the set may give it another description (a
    // number in brackets, or "Tool(n)" for none), written back to the tool.
    void append(const CVBHToolPtr& tool, bool pasted = false);
    // Takes a tool out; the tools after it move up one place.
    void remove(const CVBHToolPtr& tool);
    // Renames a tool as the set allows (see append).
    void rename(const CVBHToolPtr& tool, const std::string& newName);
    // Puts the same tools into a new order; a list that is not exactly the
    // set's tools changes nothing and returns false.
    bool reorder(const std::vector<CVBHToolPtr>& order);
    // A tool's fields were changed in place (location, picture, name).
    void toolEdited() { emit changed(); }

    bool isPasted(const CVBHTool* tool) const;
    void setPasted(const CVBHTool* tool, bool pasted);
    // The pasted tools in position order; every pasted mark is cleared.
    std::vector<CVBHToolPtr> takePasted();
    void clearPasted();

    bool isGhosted(const CVBHTool* tool) const;
    void setGhosted(const CVBHTool* tool, bool ghosted);
    std::vector<CVBHToolPtr> ghosted() const;
    void clearGhosts();

signals:
    void changed();

private:
    Entry* entryOf(const CVBHTool* tool);
    const Entry* entryOf(const CVBHTool* tool) const;
    // The set's items in position order again.
    void keepItemsInOrder();
    bool hasMark(const CVBHTool* tool, bool Entry::*mark) const;
    void setMark(const CVBHTool* tool, bool Entry::*mark, bool on);

    CVBHToolsPtr tools_;
    std::vector<Entry> entries_;
    std::string fileName_;
    bool modified_ = false;
};

using ToolSetModelPtr = std::shared_ptr<ToolSetModel>;
