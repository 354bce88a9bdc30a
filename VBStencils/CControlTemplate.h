// Control templates: controls taken from a form designer with their event
// procedures, kept as a ".ctt" file and put onto another form.
//
//   CProcedure   one member of the form's code with its code and attributes
//   CProcedures  the keyed collection of them (UniqueKey appends a number)
//   CControl     the controls as the IDE copies them ("VBControls500")
//   CControlTemplate  "VBStencils.CControlTemplate": the three together
//
// File: a 16-bit procedure count and that many procedure records (23
// fields), then the control part: a reserved 16-bit 0, a 16-bit dimension
// count (1, or 0 and nothing more), a 32-bit element count, a 32-bit lower
// bound and the bytes. The readers check every length and count against
// the bytes left.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "VBStencils/record_items.h"
#include "VBStencils/template_folder.h"
#include "vbrt/records.h"

// Raised by CControl.Save when the IDE copied no control data.
inline constexpr int32_t kErrNoControlData = automation::kObjectErrorBase + 1002;
// Raised by Apply, after the rest is applied, for event procedures that the
// form's module already had.
inline constexpr int32_t kErrProcedureNotAdded = automation::kObjectErrorBase + 1003;

class CProcedure : public automation::Object, public stencils::KeyedItem {
public:
    const automation::ClassInfo& classInfo() const override;
    // Errors are ignored one attribute at a time.
    void PopulateFromMember(const automation::Variant& member);
    bool ReadData(int16_t fileNumber);
    bool WriteData(int16_t fileNumber) const;
    bool read(vbrt::RecordReader& r);
    bool write(vbrt::RecordWriter& w) const;

    std::string Code, Category, Name, PropertyPage, GetCode, LetCode, SetCode;
    bool Bindable = false, Browsable = false, DefaultBind = false, DisplayBind = false, Hidden = false,
         RequestEdit = false, IsStatic = false, UIDefault = false, HasGet = false, HasLet = false, HasSet = false;
    int32_t CodeLocation = 0, HelpContextID = 0, Scope = 0, StandardMethod = 0, ProcType = 0;
    automation::Variant member;  // the IDE member it was filled from
};

class CProcedures : public stencils::RecordItems<CProcedure> {
public:
    CProcedures();
    const automation::ClassInfo& classInfo() const override;
};

class CControl : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    // The data as a Byte array with its bounds; Empty when there are none.
    automation::Variant GetData() const;
    void SetData(const automation::Variant& data);
    // Has the IDE copy the selected controls and keeps what it copied.
    void Save(const automation::Variant& selectedControls);
    // Puts the data on the clipboard and has the form paste them; nothing
    // for no data or for data that are not copied controls.
    void Paste(const automation::Variant& form);
    bool ReadData(int16_t fileNumber);
    bool WriteData(int16_t fileNumber) const;
    bool read(vbrt::RecordReader& r);
    bool write(vbrt::RecordWriter& w) const;

    bool hasData() const { return hasData_; }
    const std::string& bytes() const { return bytes_; }
    int32_t lowerBound() const { return lower_; }

private:
    bool hasData_ = false;
    std::string bytes_;
    int32_t lower_ = 1;
};

class CControlTemplate : public stencils::TemplateItem {
public:
    CControlTemplate();
    const automation::ClassInfo& classInfo() const override;

    void Apply(const automation::Variant& form);
    std::string Description() const override { return description_; }
    void setDescription(const std::string& description) override;
    bool LoadTemplate(const std::string& fileName) override;
    bool SaveTemplate(const std::string& fileName) override;
    // The procedures of each selected control and of the controls it holds
    // (depth first), then the controls' data.
    void SaveFromControls(const automation::Variant& selectedControls);
    // LoadTemplate's reading, from the file's bytes.
    bool loadBytes(std::string bytes);
    // What SaveTemplate writes; nullopt when a record cannot be written.
    std::optional<std::string> fileBytes() const;

    std::shared_ptr<CProcedures> procedures() const { return procedures_; }
    std::shared_ptr<CControl> controls() const { return controls_; }

private:
    void collectProcedures(const automation::Variant& control, const automation::Variant& codeModule);
    std::shared_ptr<CProcedures> procedures_;
    std::shared_ptr<CControl> controls_;
    std::string description_;
};
