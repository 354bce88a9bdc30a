/*
 * A control template holds the procedures belonging to a set of controls, together with the
 * control data the IDE put on its clipboard for them. SaveFromControls collects, for each selected
 * control and every control it contains, the module members named after it into CProcedures, then
 * has CControl copy the selection and keep the clipboard bytes. Apply does the reverse: it pastes
 * the bytes onto a form, follows the renames the form made to clashing controls, and adds the
 * procedures to the form's module. Files hold the procedures followed by the control record, read
 * and written through one OpenFiles file number in that same order.
 */
#include "VBStencils/CControlTemplate.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <regex>

#include "automation/error.h"
#include "vbfs/winpath.h"
#include "VBStencils/mTemplates.h"
#include "vbrt/textcase.h"

using automation::Args;
using automation::CallKind;
using automation::Variant;
using stencils::OpenFiles;

namespace {

// getOf reads a property and callOf calls a method, each with its own copy of the arguments.
Variant getOf(const Variant& target, const char* member, Args args = {}) {
    return automation::invoke(target, member, CallKind::Get, args);
}
Variant callOf(const Variant& target, const char* member, Args args = {}) {
    return automation::invoke(target, member, CallKind::Method, args);
}

// Data the IDE copied for controls: "KSVC", a 32-bit length, the text.
bool isCopiedControls(const std::string& bytes) {
    // The tag must match and the 4 length bytes are read least significant first; for 10 bytes of
    // text, bytes 4..7 are 0A 00 00 00 and the whole block is 18 bytes long.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), "KSVC", 4) != 0) return false;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[4 + static_cast<std::size_t>(i)])) << (8 * i);
    // The length must account for every remaining byte exactly, so both truncated and padded data
    // are rejected.
    return n == bytes.size() - 8;
}

// The same clipboard format is used for reading in Save and for writing in Paste.
constexpr const char* kControlsFormat = "VBControls500";
constexpr std::size_t kProcedureRecordSize = 56;

}  // namespace

// ----------------------------------------------------------------- CProcedure

void CProcedure::PopulateFromMember(const Variant& m) {
    member = m;
    Variant module;
    // If this fails, module stays empty, and every line lookup below then throws inside an
    // ignoringErrors wrapper, leaving the code fields empty.
    automation::ignoringErrors([&] { module = getOf(getOf(m, "Collection"), "Parent"); });
    std::string name;
    automation::ignoringErrors([&] { name = getOf(m, "Name").toString(); });
    // Reads a procedure's source for one kind: its start line and line count are looked up by name
    // and kind, then that many lines are fetched.
    auto lines = [&](int32_t kind) {
        Args at{Variant(name), Variant(kind)};
        int32_t start = getOf(module, "ProcStartLine", at).toLong();
        Args count{Variant(name), Variant(kind)};
        int32_t n = getOf(module, "ProcCountLines", count).toLong();
        return getOf(module, "Lines", Args{Variant(start), Variant(n)}).toString();
    };
    int32_t type = 0;
    automation::ignoringErrors([&] { type = getOf(m, "Type").toLong(); });
    // Type 1 stores its whole body in Code. Type 2 may fill up to three parts, Get (kind 3), Let
    // (1) and Set (2). Any other type leaves every code field untouched.
    if (type == 1) {
        automation::ignoringErrors([&] { Code = lines(0); });
    } else if (type == 2) {
        struct Part {
            int32_t kind;
            bool* has;
            std::string* code;
        };
        for (const Part& p : {Part{3, &HasGet, &GetCode}, Part{1, &HasLet, &LetCode}, Part{2, &HasSet, &SetCode}})
            automation::ignoringErrors([&] {
                // Serves as a probe: if the module has no part of this kind, the call throws, and
                // both the Has flag and the code stay as they were. If only the later lines() call
                // throws, the flag is already true.
                getOf(module, "ProcCountLines", Args{Variant(name), Variant(p.kind)});
                *p.has = true;
                *p.code = lines(p.kind);
            });
    }
    // Each attribute is read on its own, so a member that lacks one keeps only that field at its
    // previous value.
    automation::ignoringErrors([&] { Bindable = getOf(m, "Bindable").toBool(); });
    automation::ignoringErrors([&] { Browsable = getOf(m, "Browsable").toBool(); });
    automation::ignoringErrors([&] { Category = getOf(m, "Category").toString(); });
    automation::ignoringErrors([&] { CodeLocation = getOf(m, "CodeLocation").toLong(); });
    automation::ignoringErrors([&] { DefaultBind = getOf(m, "DefaultBind").toBool(); });
    automation::ignoringErrors([&] { DisplayBind = getOf(m, "DisplayBind").toBool(); });
    automation::ignoringErrors([&] { HelpContextID = getOf(m, "HelpContextID").toLong(); });
    automation::ignoringErrors([&] { Hidden = getOf(m, "Hidden").toBool(); });
    automation::ignoringErrors([&] { Name = getOf(m, "Name").toString(); });
    automation::ignoringErrors([&] { PropertyPage = getOf(m, "PropertyPage").toString(); });
    automation::ignoringErrors([&] { RequestEdit = getOf(m, "RequestEdit").toBool(); });
    automation::ignoringErrors([&] { Scope = getOf(m, "Scope").toLong(); });
    automation::ignoringErrors([&] { StandardMethod = getOf(m, "StandardMethod").toLong(); });
    automation::ignoringErrors([&] { IsStatic = getOf(m, "Static").toBool(); });
    // Takes 0 when reading Type failed.
    ProcType = type;
    automation::ignoringErrors([&] { UIDefault = getOf(m, "UIDefault").toBool(); });
}

// The field order here must mirror write() exactly; the file has no field names or tags.
bool CProcedure::read(vbrt::RecordReader& r) {
    using stencils::readFileString;
    Code = readFileString(r);
    Bindable = r.readBool();
    Browsable = r.readBool();
    Category = readFileString(r);
    CodeLocation = r.readInt32();
    DefaultBind = r.readBool();
    DisplayBind = r.readBool();
    HelpContextID = r.readInt32();
    Hidden = r.readBool();
    Name = readFileString(r);
    PropertyPage = readFileString(r);
    RequestEdit = r.readBool();
    Scope = r.readInt32();
    StandardMethod = r.readInt32();
    IsStatic = r.readBool();
    ProcType = r.readInt32();
    UIDefault = r.readBool();
    GetCode = readFileString(r);
    LetCode = readFileString(r);
    SetCode = readFileString(r);
    HasGet = r.readBool();
    HasLet = r.readBool();
    HasSet = r.readBool();
    return true;
}

bool CProcedure::write(vbrt::RecordWriter& w) const {
    using stencils::writeFileString;
    for (const std::string* s : {&Code, &Category, &Name, &PropertyPage, &GetCode, &LetCode, &SetCode})
        if (s->size() > stencils::kMaxFileString) return false;
    writeFileString(w, Code);
    w.writeBool(Bindable);
    w.writeBool(Browsable);
    writeFileString(w, Category);
    w.writeInt32(CodeLocation);
    w.writeBool(DefaultBind);
    w.writeBool(DisplayBind);
    w.writeInt32(HelpContextID);
    w.writeBool(Hidden);
    writeFileString(w, Name);
    writeFileString(w, PropertyPage);
    w.writeBool(RequestEdit);
    w.writeInt32(Scope);
    w.writeInt32(StandardMethod);
    w.writeBool(IsStatic);
    w.writeInt32(ProcType);
    w.writeBool(UIDefault);
    writeFileString(w, GetCode);
    writeFileString(w, LetCode);
    writeFileString(w, SetCode);
    w.writeBool(HasGet);
    w.writeBool(HasLet);
    w.writeBool(HasSet);
    return true;
}

// The record is read from, or written to, the open file with this number.
bool CProcedure::ReadData(int16_t n) { return stencils::readPart(*this, n); }

bool CProcedure::WriteData(int16_t n) const { return stencils::writePart(*this, n); }

const automation::ClassInfo& CProcedure::classInfo() const {
    using P = CProcedure;
    static const automation::ClassInfo info = automation::ClassBuilder<P>("CProcedure")
                                                  .field("Bindable", &P::Bindable)
                                                  .field("Browsable", &P::Browsable)
                                                  .field("Category", &P::Category)
                                                  .field("Code", &P::Code)
                                                  .property("CodeLocation", &P::CodeLocation)
                                                  .field("DefaultBind", &P::DefaultBind)
                                                  .field("DisplayBind", &P::DisplayBind)
                                                  .field("GetCode", &P::GetCode)
                                                  .property("HasGet", &P::HasGet)
                                                  .property("HasLet", &P::HasLet)
                                                  .property("HasSet", &P::HasSet)
                                                  .field("HelpContextID", &P::HelpContextID)
                                                  .field("Hidden", &P::Hidden)
                                                  .property("IsStatic", &P::IsStatic)
                                                  .property("Key", &P::Key)
                                                  .field("LetCode", &P::LetCode)
                                                  .property("Name", &P::Name)
                                                  .method("PopulateFromMember", &P::PopulateFromMember)
                                                  .property("ProcType", &P::ProcType)
                                                  .field("PropertyPage", &P::PropertyPage)
                                                  .method("ReadData", &P::ReadData)
                                                  .field("RequestEdit", &P::RequestEdit)
                                                  .property("Scope", &P::Scope)
                                                  .field("SetCode", &P::SetCode)
                                                  .field("StandardMethod", &P::StandardMethod)
                                                  .field("UIDefault", &P::UIDefault)
                                                  .method("WriteData", &P::WriteData)
                                                  .build();
    return info;
}

// ---------------------------------------------------------------- CProcedures

CProcedures::CProcedures()
    : RecordItems(stencils::KeyRules{stencils::KeyRules::UniqueForm::AppendNumber, false}, kProcedureRecordSize,
                  [](const CProcedure& p) { return p.Name; }) {}

const automation::ClassInfo& CProcedures::classInfo() const {
    // The automation description is built once and shared by every instance.
    static const automation::ClassInfo info = stencils::recordCollectionInfo<CProcedures>("CProcedures");
    return info;
}

// ------------------------------------------------------------------- CControl

Variant CControl::GetData() const {
    // Without data the result is Empty, and the automation GetData then leaves its by-reference
    // argument unchanged.
    if (!hasData_) return Variant();
    automation::VariantArray a;
    // The lower bound is kept, and each byte becomes a separate unsigned 8-bit element.
    a.lowerBound = lower_;
    std::vector<Variant>& items = a.variants();
    items.reserve(bytes_.size());
    for (char c : bytes_) items.emplace_back(static_cast<uint8_t>(c));
    return Variant(std::move(a));
}

void CControl::SetData(const Variant& data) {
    // A non-array is ignored; an array whose dims list is not empty raises error 5.
    if (!data.isArray()) return;
    const auto& a = data.array();
    if (!a.dims.empty()) automation::raise(5, "CControl", "The data must be an array of one dimension");
    std::string bytes;
    bytes.reserve(a.size());
    // Each element is converted with toByte. Nothing is stored until every element has converted,
    // so a failing element leaves the old data in place.
    for (const Variant& item : a.values()) bytes.push_back(static_cast<char>(item.toByte()));
    bytes_ = std::move(bytes);
    lower_ = a.lowerBound;
    hasData_ = true;
}

void CControl::Save(const Variant& selected) {
    // The selection is copied by the IDE and read back from the VBE clipboard in kControlsFormat;
    // if that gives no array, kErrNoControlData is raised.
    callOf(selected, "Copy");
    Variant vbe = getOf(getOf(selected, "Parent"), "VBE");
    Variant data = getOf(vbe, "ClipboardData", Args{Variant(kControlsFormat)});
    if (!data.isArray()) automation::raise(kErrNoControlData, "CControl", "The IDE copied no control data");
    SetData(data);
    // The clipboard array's own lower bound is replaced by 1.
    lower_ = 1;
}

void CControl::Paste(const Variant& form) {
    // Only bytes that carry the copied-controls header are pasted. Setting the clipboard and
    // pasting fail independently, so the form still pastes if setting the clipboard failed.
    if (!hasData_ || bytes_.empty() || !isCopiedControls(bytes_)) return;
    automation::ignoringErrors([&] {
        Variant vbe = getOf(form, "VBE");
        Args a{Variant(kControlsFormat), GetData()};
        automation::invoke(vbe, "ClipboardData", CallKind::Let, a);
    });
    automation::ignoringErrors([&] { callOf(form, "Paste"); });
}

bool CControl::read(vbrt::RecordReader& r) {
    // Layout: a reserved 16-bit value, a 16-bit dimension count (0 means no data), then for one
    // dimension a 32-bit count, a 32-bit lower bound and count bytes.
    r.readInt16();  // reserved
    int16_t dimensions = r.readInt16();
    if (dimensions == 0) {
        hasData_ = false;
        bytes_.clear();
        lower_ = 1;
        return true;
    }
    // Any dimension count other than 0 or 1 throws with the current position.
    if (dimensions != 1)
        throw vbrt::RecordError("damaged file: control data of " + std::to_string(dimensions) + " dimensions",
                                r.position());
    // Bounds errors are reported at the start of the count and lower-bound header.
    const std::size_t at = r.position();
    int32_t count = r.readInt32();
    int32_t lower = r.readInt32();
    // The count is checked against what remains before any bytes are read.
    r.requireItems(count, 1);
    vbrt::RecordReader::requireArrayBounds(count, lower, at);
    bytes_ = r.readBytes(static_cast<std::size_t>(count));
    lower_ = lower;
    hasData_ = true;
    return true;
}

bool CControl::write(vbrt::RecordWriter& w) const {
    // Data longer than the largest 32-bit count is refused before anything is written.
    if (bytes_.size() > 0x7FFFFFFF) return false;
    w.writeInt16(0);
    if (!hasData_) {
        w.writeInt16(0);
        return true;
    }
    // read() expects the array header here, after the reserved value already written.
    w.writeArrayHeader(static_cast<int32_t>(bytes_.size()), lower_);
    w.writeBytes(bytes_);
    return true;
}

bool CControl::ReadData(int16_t n) { return stencils::readPart(*this, n); }

bool CControl::WriteData(int16_t n) const { return stencils::writePart(*this, n); }

const automation::ClassInfo& CControl::classInfo() const {
    static const automation::ClassInfo info = automation::ClassBuilder<CControl>("CControl")
                                                  .method("GetData",
                                                          [](CControl& c, Args& a) {
                                                              Variant data = c.GetData();
                                                              if (!data.isEmpty()) a.ref(0) = data;
                                                              return Variant();
                                                          })
                                                  .property("Key", [](CControl&) { return Variant(""); })
                                                  .method("Paste", &CControl::Paste)
                                                  .method("ReadData", &CControl::ReadData)
                                                  .method("Save", &CControl::Save)
                                                  .method("SetData", &CControl::SetData)
                                                  .method("WriteData", &CControl::WriteData)
                                                  .build();
    return info;
}

// ----------------------------------------------------------- CControlTemplate

CControlTemplate::CControlTemplate()
    : procedures_(std::make_shared<CProcedures>()), controls_(std::make_shared<CControl>()) {}

void CControlTemplate::setDescription(const std::string& d) {
    // Applies the same acceptance rule as IsValidDescription.
    if (stencils::CanCreateTempFile(d)) description_ = d;
}

void CControlTemplate::collectProcedures(const Variant& control, const Variant& module) {
    Variant props = getOf(control, "Properties");
    // The prefix is the upper-cased control name plus "_", so control cmdOK matches members such
    // as cmdOK_Click in any letter case.
    const std::string prefix =
        vbrt::UCase(getOf(getOf(props, "Item", Args{Variant("Name")}), "Value").toString()) + "_";
    auto e = getOf(module, "Members").toObject()->newEnum();
    for (Variant m; e->next(m);) {
        if (!vbrt::UCase(getOf(m, "Name").toString()).starts_with(prefix)) continue;
        auto p = std::make_shared<CProcedure>();
        p->PopulateFromMember(m);
        // Keyed by name; CProcedures' AppendNumber rule handles duplicate keys.
        procedures_->items().Add(p, Variant(p->Name));
    }
}

void CControlTemplate::SaveFromControls(const Variant& selected) {
    // Works recursively: first the control's own procedures from its form's code module, then
    // every control of the same form whose Container is this one, which covers frames nested
    // inside frames.
    std::function<void(const Variant&)> collect = [&](const Variant& control) {
        Variant form = getOf(getOf(control, "Collection"), "Parent");
        collectProcedures(control, getOf(getOf(form, "Parent"), "CodeModule"));
        auto all = getOf(form, "VBControls").toObject()->newEnum();
        const automation::ObjectPtr self = control.toObject();
        for (Variant other; all->next(other);)
            if (getOf(other, "Container").toObject() == self) collect(other);
    };
    auto e = selected.toObject();
    // Raises error 91 when nothing is selected.
    if (!e) automation::raise(91);
    auto items = e->newEnum();
    for (Variant control; items->next(control);) collect(control);
    // Procedures are gathered before the copy, so if Save raises, the procedures already collected
    // stay in the template.
    controls_->Save(selected);
}

namespace {

// The form's controls with their names, in the designer's order.
std::vector<std::pair<automation::ObjectPtr, std::string>> controlsOf(const Variant& form) {
    std::vector<std::pair<automation::ObjectPtr, std::string>> out;
    // A control whose name cannot be read is listed with an empty name. A failure part-way through
    // the enumeration keeps the controls gathered so far.
    automation::ignoringErrors([&] {
        auto e = getOf(form, "VBControls").toObject()->newEnum();
        Variant c;
        while (e->next(c)) {
            std::string name;
            automation::ignoringErrors(
                [&] { name = getOf(getOf(c, "Properties", Args{Variant("Name")}), "Value").toString(); });
            out.emplace_back(c.toObject(), name);
        }
    });
    return out;
}

std::string withoutTrailingDigits(std::string name) {
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.pop_back();
    return name;
}

bool isNameCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Every byte from 0x80 upward counts as a name character.
    return std::isalnum(u) || c == '_' || u >= 0x80;
}

// The code with the procedure's name on its declaration line (Sub,
// Function or Property, after any scope words) given as `to`.
std::string renameProcedure(const std::string& code, const std::string& from, const std::string& to) {
    // Matches the whole text that comes before the name on its line: optional scope words, then
    // Sub, Function or Property Get/Let/Set, then spaces or tabs. Letter case is ignored.
    static const std::regex declaration(
        R"(^[ \t]*((public|private|friend|static)[ \t]+)*(sub|function|property[ \t]+(get|let|set))[ \t]+$)",
        std::regex::icase);
    const std::string upperCode = vbrt::UCase(code), upperFrom = vbrt::UCase(from);
    std::size_t lineStart = 0;
    // The test uses <= so that a last line without a newline is still scanned; the loop ends once
    // lineStart passes the end.
    while (lineStart <= code.size()) {
        std::size_t lineEnd = code.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = code.size();
        // Only the first occurrence of the name on or after the line's start is tried. An
        // occurrence further along the same line is not considered.
        const std::size_t at = upperCode.find(upperFrom, lineStart);
        if (at != std::string::npos && at < lineEnd) {
            const std::size_t end = at + from.size();
            // The name must end at a non-name character, so cmdOK_Click does not match inside
            // cmdOK_ClickAll. Example: "Private Sub cmdOK_Click()" renamed to cmdOK1_Click becomes
            // "Private Sub cmdOK1_Click()".
            const bool whole = (end >= code.size() || !isNameCharacter(code[end]));
            if (whole && std::regex_match(code.substr(lineStart, at - lineStart), declaration))
                return code.substr(0, at) + to + code.substr(end);
        }
        lineStart = lineEnd + 1;
    }
    // Returns the code unchanged when no declaration line names the procedure.
    return code;
}

}  // namespace

void CControlTemplate::Apply(const Variant& form) {
    // Controls are told apart by object identity, so pasted controls are those missing from this
    // snapshot.
    const auto before = controlsOf(form);
    controls_->Paste(form);
    // The form renames a pasted control whose name it already has (cmdOK
    // becomes cmdOK1): the control's procedures follow it.
    std::vector<std::string> pastedNames;
    for (const auto& entry : controlsOf(form))
        if (std::none_of(before.begin(), before.end(), [&](const auto& b) { return b.first == entry.first; }))
            pastedNames.push_back(entry.second);
    const auto hadName = [&](const std::string& name) {
        return std::any_of(before.begin(), before.end(),
                           [&](const auto& b) { return vbrt::equalsNoCase(b.second, name); });
    };
    const auto pastedAs = [&](const std::string& name) {
        return std::find_if(pastedNames.begin(), pastedNames.end(),
                            [&](const std::string& p) { return vbrt::equalsNoCase(p, name); });
    };
    // Names that the paste kept are taken; each clashing name takes the
    // first other pasted name of its stem and a number.
    std::vector<std::pair<std::string, std::string>> renamed;
    std::vector<std::string> claimed;
    // A prefix that names no earlier control but does name a pasted one was kept unchanged by the
    // paste, so that name is reserved and no clashing control can take it.
    for (const auto& p : procedures_->all()) {
        const auto bar = p->Name.find('_');
        if (bar == std::string::npos || bar == 0) continue;
        const std::string control = p->Name.substr(0, bar);
        if (!hadName(control) && pastedAs(control) != pastedNames.end()) claimed.push_back(vbrt::UCase(control));
    }
    // Results are remembered in renamed, so all procedures of one control get the same new name.
    // Example: the form already had cmdOK and the pasted copy became cmdOK1. The stem is "CMDOK",
    // "CMDOK1" is the stem followed only by digits and is unclaimed, so cmdOK maps to cmdOK1.
    const auto newNameOf = [&](const std::string& control) -> std::string {
        for (const auto& [from, to] : renamed)
            if (vbrt::equalsNoCase(from, control)) return to;
        const std::string stem = vbrt::UCase(withoutTrailingDigits(control));
        for (const std::string& name : pastedNames) {
            const std::string upper = vbrt::UCase(name);
            if (upper.size() <= stem.size() || upper.compare(0, stem.size(), stem) != 0 ||
                upper == vbrt::UCase(control) || std::find(claimed.begin(), claimed.end(), upper) != claimed.end())
                continue;
            if (!std::all_of(upper.begin() + static_cast<std::ptrdiff_t>(stem.size()), upper.end(),
                             [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                continue;
            claimed.push_back(upper);
            renamed.emplace_back(control, name);
            return name;
        }
        // With no suitable pasted name, the procedure keeps its original prefix.
        return control;
    };

    Variant module = getOf(getOf(form, "Parent"), "CodeModule");
    std::vector<std::string> notAdded;
    for (const auto& p : procedures_->all()) {
        // Only Code is added; a procedure whose text sits only in GetCode, LetCode or SetCode is
        // skipped here.
        if (p->Code.empty()) continue;
        std::string code = p->Code, name = p->Name;
        const auto bar = name.find('_');
        // Renaming applies only when the prefix names a control the form had before the paste.
        if (bar != std::string::npos && bar > 0 && hadName(name.substr(0, bar))) {
            const std::string control = newNameOf(name.substr(0, bar));
            const std::string newName = control + name.substr(bar);
            code = renameProcedure(code, name, newName);
            name = newName;
        }
        // A procedure the module already has would make its name ambiguous.
        bool present = false;
        // Any of kinds 0 to 3 that the module can find under this name counts as present.
        automation::ignoringErrors([&] {
            for (int kind = 0; kind <= 3 && !present; ++kind)
                automation::ignoringErrors([&] {
                    getOf(module, "ProcStartLine", Args{Variant(name), Variant(int32_t(kind))});
                    present = true;
                });
        });
        if (present) {
            notAdded.push_back(name);
            continue;
        }
        // An error from AddFromString is not caught and ends Apply, leaving the procedures already
        // added in place.
        callOf(module, "AddFromString", Args{Variant(code)});
    }
    // The error is raised only after every other procedure has been added, and it lists all the
    // skipped names separated by ", ".
    if (!notAdded.empty()) {
        std::string names;
        for (const std::string& n : notAdded) names += (names.empty() ? "" : ", ") + n;
        automation::raise(kErrProcedureNotAdded, "CControlTemplate",
                          "Not added, because the form's module already has a procedure of that name: " + names);
    }
}

bool CControlTemplate::loadBytes(std::string bytes) {
    // Procedures are read before the control, matching fileBytes. If the procedures fail, the
    // control is not read at all.
    stencils::FileNumber file(OpenFiles::instance().openForReading(std::move(bytes)));
    // What was read before damage stays, as the procedures do themselves.
    return procedures_->ReadData(file.number()) && controls_->ReadData(file.number());
}

bool CControlTemplate::LoadTemplate(const std::string& fileName) {
    auto bytes = vbfs::readFile(stencils::localPath(fileName));
    // The description is derived only after a successful read and parse.
    if (!bytes || !loadBytes(std::move(*bytes))) return false;
    stencils::DescribeFromFileName(description_, fileName);
    return true;
}

std::optional<std::string> CControlTemplate::fileBytes() const {
    stencils::FileNumber file(OpenFiles::instance().openForWriting());
    // Returns nullopt if either part refuses to write; otherwise returns the bytes gathered by the
    // file's writer.
    if (!procedures_->WriteData(file.number()) || !controls_->WriteData(file.number())) return std::nullopt;
    return std::string(OpenFiles::instance().writer(file.number())->data());
}

bool CControlTemplate::SaveTemplate(const std::string& fileName) {
    auto bytes = fileBytes();
    return bytes && stencils::saveFile(stencils::localPath(fileName), *bytes);
}

const automation::ClassInfo& CControlTemplate::classInfo() const {
    using T = CControlTemplate;
    static const automation::ClassInfo info = automation::ClassBuilder<T>("CControlTemplate")
                                                  .method("Apply", &T::Apply)
                                                  .property("Controls", &T::controls)
                                                  .property("Description", &T::Description, &T::setDescription)
                                                  .method("IsValidDescription", &stencils::CanCreateTempFile)
                                                  .property("Key", &T::Key)
                                                  .method("LoadTemplate", &T::LoadTemplate)
                                                  .property("Procedures", &T::procedures)
                                                  .method("SaveFromControls", &T::SaveFromControls)
                                                  .method("SaveTemplate", &T::SaveTemplate)
                                                  .build();
    return info;
}
