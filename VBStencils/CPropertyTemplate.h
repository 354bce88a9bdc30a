// Property templates: chosen property values of one class of control,
// recorded from a control, kept as a ".ptt" file and applied wherever a
// control's class name matches.
//
//   CProperty    one value, of a property or of one member of an
//                object-valued property such as a font ("Font.Bold")
//   CProperties  their keyed collection (Remove by key only, UniqueKey
//                appends a number)
//   CPropertyTemplate  "VBStencils.CPropertyTemplate"
//
// File: the class name, a 16-bit count, then per value its property name,
// its value as text, a 16-bit Boolean SubProperty and the sub-property's
// name; strings as a 16-bit length and the bytes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "VBStencils/record_items.h"
#include "VBStencils/template_folder.h"
#include "vbrt/records.h"

class CProperty : public automation::Object, public stencils::KeyedItem {
public:
    const automation::ClassInfo& classInfo() const override;
    bool ReadData(int16_t fileNumber);
    bool WriteData(int16_t fileNumber) const;
    // Names and value trimmed; the value becomes text.
    bool read(vbrt::RecordReader& r);
    // False, writing nothing, for a value that cannot become text.
    bool write(vbrt::RecordWriter& w) const;
    // PropertyName, or PropertyName.SubPropertyName.
    std::string keyOfNames() const;

    std::string PropertyName;
    bool SubProperty = false;
    std::string SubPropertyName;
    automation::Variant Value;
};

class CProperties : public stencils::RecordItems<CProperty> {
public:
    CProperties();
    const automation::ClassInfo& classInfo() const override;
};

class CPropertyTemplate : public stencils::TemplateItem {
public:
    const automation::ClassInfo& classInfo() const override;

    // Every failure is ignored, value by value; a control of another class
    // (compared exactly) is left alone.
    void ApplyToControl(const automation::Variant& control);
    void ApplyToControls(const automation::Variant& controls);
    std::shared_ptr<CPropertyTemplate> DeepCopy() const;
    std::string Description() const override { return description_; }
    void setDescription(const std::string& description) override;
    void Edit();
    bool LoadTemplate(const std::string& fileName) override;
    bool SaveTemplate(const std::string& fileName) override;
    void SaveControlProperties(const automation::Variant& control, const automation::Variant& selectedProperties);
    // LoadTemplate's reading, from the file's bytes.
    bool loadBytes(std::string bytes);
    // What SaveTemplate writes; nullopt when a record cannot be written.
    std::optional<std::string> fileBytes();

    std::string ClassName;
    std::shared_ptr<CProperties> properties();

private:
    std::shared_ptr<CProperties> properties_;
    std::string description_;
};
