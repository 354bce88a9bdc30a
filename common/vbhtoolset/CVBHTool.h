// CVBHTool: one tool of a tool set, a button of the tool box that starts a
// program, connects an add-in, runs a macro, opens a help or text file, or
// separates buttons. Public fields as the tool-set file stores them, and
// flag properties over AccessOptions. An automation object, so that macros
// and the tool box reach its members by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/vbhtoolset/tool_picture.h"
#include "automation/object.h"

class CVBHTool : public automation::Object {
public:
    enum ToolKind : int16_t { Program = 0, AddIn = 1, Macro = 2, HelpFile = 3, TextFile = 4, Separator = 5 };
    // Bits of AccessOptions.
    enum AccessBit : int16_t {
        InToolBarBit = 1,
        InListBit = 2,
        UseHotKeyBit = 4,
        EnableVBEventsBit = 8,
        RunOutOfProcessBit = 16
    };

    static std::shared_ptr<CVBHTool> create() { return std::make_shared<CVBHTool>(); }
    const automation::ClassInfo& classInfo() const override;

    bool Enabled = false;
    std::string FileName;
    ToolPicturePtr Picture;  // null: no picture
    int16_t ToolType = 0;
    int16_t AccessOptions = 0;
    std::string Description;  // the tool's key in its set
    std::string Hotkey;
    std::string AppName16;
    std::string AppName32;  // ProgID of the add-in a tool of type AddIn connects
    int32_t VBEvents = 0;   // bit n: runs on IDE event n
    std::string CommandLine;
    std::string HelpString;  // rich text
    int16_t HelpId = 0;

    bool IntoolBar() const { return (AccessOptions & InToolBarBit) != 0; }
    void setIntoolBar(bool on) { setBit(InToolBarBit, on); }
    bool InList() const { return (AccessOptions & InListBit) != 0; }
    void setInList(bool on) { setBit(InListBit, on); }
    bool UseHotKey() const { return (AccessOptions & UseHotKeyBit) != 0; }
    bool EnableVBEvents() const { return (AccessOptions & EnableVBEventsBit) != 0; }
    bool RunOutOfProcess() const { return (AccessOptions & RunOutOfProcessBit) != 0; }
    void setRunOutOfProcess(bool on) { setBit(RunOutOfProcessBit, on); }

    const std::string& AppName() const { return AppName32; }
    void setAppName(std::string name) { AppName32 = std::move(name); }
    // FileName, or AppName when FileName is empty.
    const std::string& Location() const { return FileName.empty() ? AppName32 : FileName; }
    void setLocation(const std::string& location) {
        FileName = location;
        AppName32 = location;
    }

private:
    void setBit(int16_t bit, bool on) {
        AccessOptions = static_cast<int16_t>(on ? (AccessOptions | bit) : (AccessOptions & ~bit));
    }
};

using CVBHToolPtr = std::shared_ptr<CVBHTool>;
