// Designers of forms, user controls, property pages and user documents:
// `VBForm` with its controls in designer order, the selection, copy and
// paste through the clipboard format "VBControls500", and each control's
// `Properties` (names without case; a group such as Font is itself a
// `Properties`; Name(i) lines make an indexed property).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/object.h"
#include "ide/form_text.h"

namespace ide {

class VBE;
class VBComponent;
class VBForm;
class VBControl;
class Properties;
struct PropertySpec;

// The clipboard payload of copied controls: "KSVC", a 32-bit little-endian
// length, then the controls' form text with binary values written inline
// (frx:HEX). Readers check the magic and the length against the bytes.
std::string encodeControlsPayload(const std::string& formText);
// nullopt for bytes that are not such a payload.
std::optional<std::string> decodeControlsPayload(std::string_view bytes);

class Property : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    const std::string& Name() const { return name_; }
    int NumIndices() const;
    automation::Variant Value() const;
    void setValue(const automation::Variant& v);
    automation::Variant IndexedValue(int index) const;
    void setIndexedValue(int index, const automation::Variant& v);
    std::shared_ptr<ide::Properties> Parent() const { return parent_; }

private:
    friend class Properties;
    std::shared_ptr<ide::Properties> parent_;
    std::string name_;
};

class Properties : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    int Count() const;
    // By name (without case) or 1-based position; raises 9 for a property
    // the control does not have. "Name" and "Index" (-1 outside a control
    // array) are always there, and so is every property of the class's
    // table (control_properties.h) with its default. Assigning converts to
    // the property's type or raises 380; a font's Bold writes its Weight.
    std::shared_ptr<Property> Item(const automation::Variant& index);
    // The names its form text writes, "Name" first.
    std::vector<std::string> names() const;
    // Every property it has: those written, then the rest of its class's
    // table (a font: its eight members first).
    std::vector<std::string> allNames() const;
    std::shared_ptr<VBControl> control() const { return control_.lock(); }

    // Text-level access for Property.
    FormProperty* find(const std::string& name, int index);
    std::vector<FormProperty>* list() const;
    bool isGroup() const { return !path_.empty(); }
    bool isFont() const;
    automation::Variant valueOf(const std::string& name, int index) const;
    void setValueOf(const std::string& name, int index, const automation::Variant& v);
    // A list (a ListBox's List) that the companion file holds: its line and
    // where it points; no line for any other. Its items are its indexes.
    std::pair<FormProperty*, BinaryRef> heldList(const std::string& name);

private:
    friend class VBControl;
    const PropertySpec* specOf(const std::string& name) const;
    std::shared_ptr<Properties> group(const std::string& name);
    // The lines of this level, a missing font group written first.
    std::vector<FormProperty>& ensureList();
    // Points the line at `bytes`, appended to the companion file.
    void holdInCompanion(FormProperty& line, BinaryRef ref, const std::string& bytes);
    std::weak_ptr<VBControl> control_;
    std::vector<std::string> path_;  // group names from the control down
};

class VBControl : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    // The class without its library: "CommandButton".
    std::string ClassName() const;
    const std::string& progId() const { return node_->progId; }
    const std::string& name() const { return node_->name; }
    // The control that contains it; the form's own control for one placed
    // on the form; nullptr for the form itself.
    std::shared_ptr<VBControl> Container() const;
    std::shared_ptr<ide::Properties> Properties();
    bool InSelection() const;
    void setInSelection(bool on);
    std::shared_ptr<VBForm> form() const { return form_.lock(); }
    std::shared_ptr<FormNode> node() const { return node_; }
    // Left, Top, Width, Height in twips; 0 when not written.
    double number(const std::string& property) const;

private:
    friend class VBForm;
    std::weak_ptr<VBForm> form_;
    std::shared_ptr<FormNode> node_;
    std::shared_ptr<ide::Properties> props_;
};

class VBControls : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    int Count() const;
    // 0-based, designer order.
    std::shared_ptr<VBControl> Item(int index) const;
    std::shared_ptr<VBControl> Add(const std::string& progId, const std::shared_ptr<VBControl>& container = nullptr);
    std::shared_ptr<VBForm> Parent() const { return form_.lock(); }
    std::weak_ptr<VBForm> form_;
};

class SelectedVBControls : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    int Count() const;
    std::shared_ptr<VBControl> Item(int index) const;  // 0-based
    void Copy();
    void Remove();
    std::shared_ptr<VBForm> Parent() const { return form_.lock(); }
    std::weak_ptr<VBForm> form_;
};

class VBForm : public automation::Object {
public:
    // nullptr when the component's file holds no form description.
    static std::shared_ptr<VBForm> load(const std::shared_ptr<VBComponent>& component);
    const automation::ClassInfo& classInfo() const override;

    std::shared_ptr<ide::VBControls> VBControls() const { return controls_; }
    std::shared_ptr<ide::SelectedVBControls> SelectedVBControls() const { return selectedObj_; }
    // The form's own control (its properties, the container of top-level controls).
    std::shared_ptr<VBControl> formControl();
    void Paste();
    std::shared_ptr<VBComponent> component() const { return component_.lock(); }
    std::shared_ptr<VBE> vbe() const;

    // Controls in designer order (the form itself not included).
    std::vector<std::shared_ptr<VBControl>> controls();
    // The order Tab goes through the designer: the controls with a TabIndex
    // by it, then (with `untabbed`) those without one (labels without
    // one, lines, shapes, images, timers) in designer order; menus never.
    std::vector<std::shared_ptr<VBControl>> tabOrder(bool untabbed);
    std::vector<std::shared_ptr<VBControl>> selected() const;
    // Replaces the selection by one control (nullptr clears it).
    void selectOnly(const std::shared_ptr<VBControl>& control);
    void select(const std::shared_ptr<VBControl>& control, bool on);
    void removeSelected();
    std::shared_ptr<VBControl> controlOf(const std::shared_ptr<FormNode>& node);
    std::shared_ptr<VBControl> findByName(const std::string& name);
    FormNode* parentOf(const FormNode* node) const;

    // A property changed; Name changes rename the control.
    void changed();
    void renamed(const std::shared_ptr<VBControl>& control, const std::string& oldName, int oldIndex);
    // The bytes of a binary value of this form's companion file: as many
    // as the property's layout gives (frx_text.h), or up to the next value.
    std::string binaryValue(std::size_t offset, std::string_view property = {}) const;
    // The companion file's bytes from an offset to its end.
    std::string_view binaryFrom(std::size_t offset) const;
    std::size_t appendBinary(const std::string& bytes);
    std::string companionName() const;
    // Points every binary value at a companion file of another name.
    void renameCompanion(const std::string& fileName);
    // At `at` among the container's controls, which its text lists front
    // to back; past the last one by default.
    void addControlNode(const std::shared_ptr<FormNode>& node, FormNode* container, std::size_t at = SIZE_MAX);

private:
    // Pasted controls fitted to the form they land on (`existing`, its
    // controls): no second default or cancel button, tab indexes after the
    // form's last, and `top`, the outermost, moved off a control of their
    // class they would cover.
    void fitIntoForm(const std::vector<std::shared_ptr<FormNode>>& existing,
                     const std::vector<std::shared_ptr<FormNode>>& top,
                     const std::vector<std::shared_ptr<FormNode>>& all);
    std::weak_ptr<VBComponent> component_;
    std::shared_ptr<FormNode> root_;
    std::shared_ptr<ide::VBControls> controls_;
    std::shared_ptr<ide::SelectedVBControls> selectedObj_;
    std::vector<std::weak_ptr<VBControl>> selected_;
    std::map<const FormNode*, std::shared_ptr<VBControl>> byNode_;
    std::vector<std::size_t> offsets_;  // binary offsets in use, sorted
};

}  // namespace ide
