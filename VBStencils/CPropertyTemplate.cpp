/*
 * Records property values of one control class, stores them in a file and sets them back onto
 * controls of that class. CProperty holds one value, either of a property or of a sub-property
 * inside an object-valued property, and reads and writes itself as a record. CProperties keys
 * entries as "Name" or "Name.SubName". CPropertyTemplate fills the collection through
 * SaveControlProperties and writes ClassName followed by the properties. loadBytes reads them back
 * in the same order, and ApplyToControl sets the values only on a control whose ClassName matches.
 */
#include "VBStencils/CPropertyTemplate.h"

#include "automation/error.h"
#include "VBStencils/dialogs.h"
#include "VBStencils/frmEditPropTemplate.h"
#include "vbfs/winpath.h"
#include "VBStencils/mTemplates.h"
#include "vbrt/text.h"

using automation::Args;
using automation::CallKind;
using automation::Variant;
using stencils::OpenFiles;

namespace {

Variant getOf(const Variant& target, const char* member, Args args = {}) {
    return automation::invoke(target, member, CallKind::Get, args);
}

// Builds an owned string from what trimSpaces returns.
std::string trimmed(const std::string& s) { return std::string(vbrt::trimSpaces(s)); }

// The smallest property record: three empty strings and a Boolean.
constexpr std::size_t kPropertyRecordSize = 8;

}  // namespace

// ------------------------------------------------------------------ CProperty

std::string CProperty::keyOfNames() const { return SubProperty ? PropertyName + "." + SubPropertyName : PropertyName; }

// Fields are read in the order write puts them: name, value, Boolean, sub-name. Name and value are
// trimmed, but the sub-name is not. The value always comes back as a string Variant, so its
// recorded type is lost, and applying it relies on the control converting the text.
bool CProperty::read(vbrt::RecordReader& r) {
    std::string name = stencils::readFileString(r);
    std::string value = stencils::readFileString(r);
    bool sub = r.readBool();
    std::string subName = stencils::readFileString(r);
    PropertyName = trimmed(name);
    Value = Variant(trimmed(value));
    SubProperty = sub;
    SubPropertyName = subName;
    return true;
}

// Refuses a value with no text form (object, array, Null, Missing), a value whose conversion
// raises, and any string longer than kMaxFileString. All checks run before anything is written, so
// a refused record adds no bytes.
bool CProperty::write(vbrt::RecordWriter& w) const {
    if (Value.isObject() || Value.isArray() || Value.isNull() || Value.isMissing()) return false;
    std::string text;
    if (!automation::ignoringErrors([&] { text = Value.toString(); })) return false;
    // The cast gives all three pointers the same const type; without it the braced list cannot
    // deduce a single element type.
    for (const std::string* s : {&PropertyName, static_cast<const std::string*>(&text), &SubPropertyName})
        if (s->size() > stencils::kMaxFileString) return false;
    stencils::writeFileString(w, PropertyName);
    stencils::writeFileString(w, text);
    w.writeBool(SubProperty);
    stencils::writeFileString(w, SubPropertyName);
    return true;
}

bool CProperty::ReadData(int16_t n) { return stencils::readPart(*this, n); }

bool CProperty::WriteData(int16_t n) const { return stencils::writePart(*this, n); }

const automation::ClassInfo& CProperty::classInfo() const {
    using P = CProperty;
    static const automation::ClassInfo info = automation::ClassBuilder<P>("CProperty")
                                                  .property("Key", &P::Key)
                                                  .field("PropertyName", &P::PropertyName)
                                                  .method("ReadData", &P::ReadData)
                                                  .field("SubProperty", &P::SubProperty)
                                                  .field("SubPropertyName", &P::SubPropertyName)
                                                  .field("Value", &P::Value)
                                                  .method("WriteData", &P::WriteData)
                                                  .build();
    return info;
}

// ---------------------------------------------------------------- CProperties

CProperties::CProperties()
    : RecordItems(stencils::KeyRules{stencils::KeyRules::UniqueForm::AppendNumber, true}, kPropertyRecordSize,
                  [](const CProperty& p) { return p.keyOfNames(); }) {}

const automation::ClassInfo& CProperties::classInfo() const {
    static const automation::ClassInfo info = stencils::recordCollectionInfo<CProperties>("CProperties");
    return info;
}

// ---------------------------------------------------------- CPropertyTemplate

std::shared_ptr<CProperties> CPropertyTemplate::properties() {
    // Created on first use, so properties() never returns null; DeepCopy, ApplyToControl and
    // fileBytes depend on that.
    if (!properties_) properties_ = std::make_shared<CProperties>();
    return properties_;
}

void CPropertyTemplate::setDescription(const std::string& d) {
    // A description that CanCreateTempFile rejects is dropped silently, and the previous one
    // stays.
    if (stencils::CanCreateTempFile(d)) description_ = d;
}

void CPropertyTemplate::ApplyToControl(const Variant& control) {
    std::string className;
    // If the class name cannot be read, or it differs from ClassName, the control is left
    // untouched.
    if (!automation::ignoringErrors([&] { className = getOf(control, "ClassName").toString(); }) ||
        className != ClassName)
        return;
    for (const auto& p : properties()->all()) {
        // A property the control lacks, or a value it refuses, is passed over.
        automation::ignoringErrors([&] {
            Variant prop = getOf(getOf(control, "Properties"), "Item", Args{Variant(p->PropertyName)});
            // For a sub-property, the parent's Value is itself a collection, and the entry is
            // looked up in it by SubPropertyName.
            if (p->SubProperty) prop = getOf(getOf(prop, "Value"), "Item", Args{Variant(p->SubPropertyName)});
            Args a{p->Value};
            automation::invoke(prop, "Value", CallKind::Let, a);
        });
    }
}

void CPropertyTemplate::ApplyToControls(const Variant& controls) {
    auto o = controls.toObject();
    // Error 91 is raised when the argument is not an object.
    if (!o) automation::raise(91);
    auto e = o->newEnum();
    // Every control goes through ApplyToControl's class check, so in a mixed selection only
    // controls of the recorded class change.
    for (Variant c; e->next(c);) ApplyToControl(c);
}

void CPropertyTemplate::SaveControlProperties(const Variant& control, const Variant& selected) {
    // ClassName is overwritten, but the collection is not cleared, so entries from earlier calls
    // remain.
    ClassName = getOf(control, "ClassName").toString();
    auto names = selected.toObject();
    if (!names) automation::raise(91);
    auto props = properties();
    auto add = [&](const std::string& name, bool sub, const std::string& subName, const Variant& value) {
        auto p = std::make_shared<CProperty>();
        p->PropertyName = name;
        p->SubProperty = sub;
        p->SubPropertyName = subName;
        p->Value = value;
        if (props->items().containsKey(p->keyOfNames())) return;  // the first recording stays
        props->items().Add(p, Variant(p->keyOfNames()));
    };
    auto e = names->newEnum();
    for (Variant entry; e->next(entry);) {
        // A name the control does not have: on with the next.
        automation::ignoringErrors([&] {
            const std::string name = entry.toString();
            if (name.empty()) return;
            Variant prop = getOf(getOf(control, "Properties"), "Item", Args{Variant(name)});
            // Properties that take indices have no single value to record, so they are skipped.
            if (getOf(prop, "NumIndices").toLong() > 0) return;
            const std::string propName = getOf(prop, "Name").toString();
            Variant value = getOf(prop, "Value");
            // An object value of class "Properties" is expanded into one entry per sub-property,
            // keyed for example "A.B". Any other value is recorded as it is.
            if (value.isObject() && value.toObject() && value.toObject()->className() == "Properties") {
                auto subs = value.toObject()->newEnum();
                for (Variant sub; subs->next(sub);)
                    add(propName, true, getOf(sub, "Name").toString(), getOf(sub, "Value"));
            } else {
                add(propName, false, "", value);
            }
        });
    }
}

// The copy gets a new collection and ClassName, but it holds the same CProperty objects, so an
// edit made through either template shows in both. The description is not copied.
std::shared_ptr<CPropertyTemplate> CPropertyTemplate::DeepCopy() const {
    auto copy = std::make_shared<CPropertyTemplate>();
    copy->ClassName = ClassName;
    if (properties_)
        for (const auto& p : properties_->all()) copy->properties()->items().Add(p, Variant(p->Key()));
    return copy;
}

void CPropertyTemplate::Edit() {
    frmEditPropTemplate dialog;
    // shared_from_this requires this template to be owned by a shared_ptr.
    dialog.Template = std::static_pointer_cast<CPropertyTemplate>(shared_from_this());
    stencils::runDialog(dialog);
}

bool CPropertyTemplate::loadBytes(std::string bytes) {
    // The bytes are opened as a numbered file, so the collection's ReadData can read them by file
    // number.
    stencils::FileNumber file(OpenFiles::instance().openForReading(std::move(bytes)));
    vbrt::RecordReader* r = OpenFiles::instance().reader(file.number());
    try {
        // The class name comes first. If it runs past the end, the RecordError is caught and false
        // is returned, and properties_ has not been replaced yet.
        ClassName = trimmed(stencils::readFileString(*r));
    } catch (const vbrt::RecordError&) {
        return false;
    }
    properties_ = std::make_shared<CProperties>();
    // The result of reading the count and the records becomes loadBytes' result.
    return properties_->ReadData(file.number());
}

bool CPropertyTemplate::LoadTemplate(const std::string& fileName) {
    auto bytes = vbfs::readFile(stencils::localPath(fileName));
    if (!bytes || !loadBytes(std::move(*bytes))) return false;
    // The description is taken from the file name only after a successful load.
    stencils::DescribeFromFileName(description_, fileName);
    return true;
}

std::optional<std::string> CPropertyTemplate::fileBytes() {
    stencils::FileNumber file(OpenFiles::instance().openForWriting());
    vbrt::RecordWriter* w = OpenFiles::instance().writer(file.number());
    // Short-circuiting stops at the first part that cannot be written, and nullopt is returned
    // then. The order matches what loadBytes reads.
    if (!stencils::writeFileString(*w, ClassName) || !properties()->WriteData(file.number())) return std::nullopt;
    return std::string(w->data());
}

bool CPropertyTemplate::SaveTemplate(const std::string& fileName) {
    auto bytes = fileBytes();
    // Nothing is saved when any record is refused.
    return bytes && stencils::saveFile(stencils::localPath(fileName), *bytes);
}

const automation::ClassInfo& CPropertyTemplate::classInfo() const {
    using T = CPropertyTemplate;
    static const automation::ClassInfo info = automation::ClassBuilder<T>("CPropertyTemplate")
                                                  .method("ApplyToControl", &T::ApplyToControl)
                                                  .method("ApplyToControls", &T::ApplyToControls)
                                                  .method("ApplyToSelectedControls", &T::ApplyToControls)
                                                  .field("ClassName", &T::ClassName)
                                                  .method("DeepCopy", &T::DeepCopy)
                                                  .property("Description", &T::Description, &T::setDescription)
                                                  .method("Edit", &T::Edit)
                                                  .method("IsValidDescription", &stencils::CanCreateTempFile)
                                                  .property("Key", &T::Key)
                                                  .method("LoadTemplate", &T::LoadTemplate)
                                                  .property("Properties", &T::properties)
                                                  .method("SaveControlProperties", &T::SaveControlProperties)
                                                  .method("SaveTemplate", &T::SaveTemplate)
                                                  .build();
    return info;
}
