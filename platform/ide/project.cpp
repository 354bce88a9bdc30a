// Projects and components: loading from the project file and component
// files, saving back, adding, removing and renaming, with their events.
#include <algorithm>
#include <tuple>

#include "vbfs/atomic_file.h"
#include "vbfs/utf8_sequence.h"
#include "vbfs/winpath.h"
#include "ide/model.h"
#include "ide/model_util.h"
#include "vbrt/cp1252_chars.h"
#include "vbrt/text.h"
#include "vbrt/textcase.h"

namespace ide {

using automation::Args;
using automation::ClassBuilder;
using automation::ClassInfo;
using automation::Variant;

namespace {

// A line of the project file as read, with its line end: blanks before, and
// blanks and the line end after, taken off.
std::string_view trimmed(std::string_view s) { return vbrt::trimLeftBlanks(vbrt::trimRight(s, vbrt::kWhiteSpace)); }

// Picks the line end for a line being rewritten or inserted, so it matches the file.
// "Name=\"A\"\r\n" gives CR LF and "Name=\"A\"\n" gives LF. A last line with no end, such as
// "Type=Exe", gets CR LF.
std::string lineEndOf(const std::string& raw) {
    if (raw.size() >= 2 && raw.compare(raw.size() - 2, 2, "\r\n") == 0) return "\r\n";
    if (!raw.empty() && raw.back() == '\n') return "\n";
    return "\r\n";
}

// Strips one pair of double quotes only when both ends of the trimmed text have one. "
// \"Project1\" " gives Project1. A lone quote, or "\"a", comes back as it is.
std::string unquote(std::string_view s) {
    s = trimmed(s);
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return std::string(s.substr(1, s.size() - 2));
    return std::string(s);
}

// Takes the extension from the file name only, so a dot in a folder name is never read as one.
// "/p/A.FRM" gives "frm", and "/p/x.y/Form1" gives "".
std::string lowerExt(const std::string& path) {
    std::string name = vbfs::fileNameOf(path);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : vbrt::LCase(name.substr(dot + 1));
}

// One project-file key and the component type it loads. `named` marks the keys whose value is
// "Name; file" rather than a bare file.
struct KeyInfo {
    const char* key;
    ComponentType type;
    bool named;  // "Name; file"
};
// Serves both ways: load finds a type by key, and keyOf finds a key by type. MDI forms have no
// entry of their own and are read and written under "Form".
const KeyInfo kKeys[] = {{"Form", vbext_ct_VBForm, false},
                         {"Module", vbext_ct_StdModule, true},
                         {"Class", vbext_ct_ClassModule, true},
                         {"UserControl", vbext_ct_UserControl, false},
                         {"PropertyPage", vbext_ct_PropPage, false},
                         {"UserDocument", vbext_ct_DocObject, false},
                         {"Designer", vbext_ct_ActiveXDesigner, false},
                         {"RelatedDoc", vbext_ct_RelatedDocument, false},
                         {"ResFile32", vbext_ct_ResFile, false}};

// Reverse lookup used when a project line is written. An MDI form is written as "Form", and a type
// with no entry (MSForm) falls back to "Module".
const char* keyOf(ComponentType t) {
    for (const auto& k : kKeys)
        if (k.type == t) return k.key;
    return t == vbext_ct_VBMDIForm ? "Form" : "Module";
}

// The extension a component gets when it has no file yet. Resource files, related documents and
// MSForms get "".
const char* defaultExtension(ComponentType t) {
    switch (t) {
    case vbext_ct_StdModule: return "bas";
    case vbext_ct_ClassModule: return "cls";
    case vbext_ct_VBForm:
    case vbext_ct_VBMDIForm: return "frm";
    case vbext_ct_UserControl: return "ctl";
    case vbext_ct_PropPage: return "pag";
    case vbext_ct_DocObject: return "dob";
    case vbext_ct_ActiveXDesigner: return "dsr";
    default: return "";
    }
}

// The Save As dialog's list of types: the component's kind first.
std::string saveFilterFor(ComponentType t) {
    // Each extension paired with its dialog filter, in the order the rest of the list keeps.
    static const std::pair<const char*, const char*> kinds[] = {
        {"bas", "Basic Files (*.bas)|*.bas"},         {"cls", "Class Files (*.cls)|*.cls"},
        {"frm", "Form Files (*.frm)|*.frm"},          {"ctl", "User Control Files (*.ctl)|*.ctl"},
        {"pag", "Property Page Files (*.pag)|*.pag"}, {"dob", "User Document Files (*.dob)|*.dob"},
        {"dsr", "Designer Files (*.dsr)|*.dsr"},
    };
    // The filter whose extension matches the component goes first and the others follow in table
    // order. For a class the list starts "Class Files (*.cls)|*.cls|Basic Files (*.bas)|*.bas|"
    // and ends "All Files (*.*)|*.*".
    const std::string ext = defaultExtension(t);
    std::string first, rest;
    for (const auto& [kind, filter] : kinds) (kind == ext ? first : rest) += std::string(filter) + "|";
    // A resource file's extension is "", so no entry matched. Its own filter is put first, with
    // every other kind still listed after it.
    if (t == vbext_ct_ResFile) first = "Resource Files (*.res)|*.res|";
    return first + rest + "All Files (*.*)|*.*";
}

// Prefix for the numbered default names VBComponents::Add tries. The default case also covers
// VBForm.
const char* baseName(ComponentType t) {
    switch (t) {
    case vbext_ct_StdModule: return "Module";
    case vbext_ct_ClassModule: return "Class";
    case vbext_ct_VBMDIForm: return "MDIForm";
    case vbext_ct_UserControl: return "UserControl";
    case vbext_ct_PropPage: return "PropertyPage";
    case vbext_ct_DocObject: return "UserDocument";
    default: return "Form";
    }
}

// The whole file text of a new component, in CR LF throughout. A module holds only its VB_Name
// attribute. A class holds a VERSION 1.0 CLASS header and its four attributes. Every other type
// holds a VERSION 5.00 form block whose caption is the name.
std::string newComponentText(ComponentType t, const std::string& name) {
    std::string attrs = "Attribute VB_Name = \"" + name + "\"\r\n";
    switch (t) {
    case vbext_ct_StdModule: return attrs;
    case vbext_ct_ClassModule:
        return "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n" + attrs +
               "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = True\r\n"
               "Attribute VB_PredeclaredId = False\r\nAttribute VB_Exposed = False\r\n";
    default: {
        // The designer class written after "Begin VB." on the form's first line.
        std::string cls = t == vbext_ct_UserControl ? "UserControl"
                          : t == vbext_ct_PropPage  ? "PropertyPage"
                          : t == vbext_ct_DocObject ? "UserDocument"
                          : t == vbext_ct_VBMDIForm ? "MDIForm"
                                                    : "Form";
        return "VERSION 5.00\r\nBegin VB." + cls + " " + name + " \r\n   Caption         =   \"" + name +
               "\"\r\n   ClientHeight    =   3195\r\n   ClientLeft      =   60\r\n   ClientTop       =   345\r\n"
               "   ClientWidth     =   4680\r\n   ScaleHeight     =   3195\r\n   ScaleWidth      =   4680\r\nEnd\r\n" +
               attrs +
               "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\n"
               "Attribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\n";
    }
    }
}

// A form's block with the name of its "Begin <class> <name>" line replaced;
// a block without such a line (a class's BEGIN ... END) is left as it is.
std::string renamedBeginLine(const std::string& block, const std::string& name) {
    // Needs "Begin " at the first non-blank character. Then the class is skipped and the next word
    // is replaced. "Begin VB.Form Form1 \r\n" renamed to Main gives "Begin VB.Form Main \r\n",
    // with the rest of the block untouched.
    std::size_t at = block.find_first_not_of(" \t");
    if (at == std::string::npos || block.compare(at, 6, "Begin ") != 0) return block;
    // find_first_of returns npos on a one-line block, so the block's size bounds the line.
    const std::size_t lineEnd = std::min(block.find_first_of("\r\n", at), block.size());
    std::size_t classStart = block.find_first_not_of(' ', at + 6);
    // A Begin line with nothing after "Begin " on it has no class; the block is left unchanged.
    if (classStart >= lineEnd) return block;
    std::size_t classEnd = std::min(block.find(' ', classStart), lineEnd);
    std::size_t nameStart = block.find_first_not_of(' ', classEnd);
    // A Begin line with a class but no name after it is left unchanged too.
    if (nameStart >= lineEnd) return block;
    // The name ends at the first blank or line end, so a trailing space before CR LF stays in
    // place.
    std::size_t nameEnd = std::min(block.find_first_of(" \t\r\n", nameStart), lineEnd);
    return block.substr(0, nameStart) + name + block.substr(nameEnd);
}

// The name in `Attribute VB_Name = "X"`, "" when absent.
std::string vbNameOf(const std::string& attrs) {
    // Takes the first "VB_Name" and the text between the next two double quotes. `Attribute
    // VB_Name = "Module1"` gives Module1. A missing opening or closing quote gives "".
    std::size_t p = attrs.find("VB_Name");
    if (p == std::string::npos) return {};
    std::size_t q1 = attrs.find('"', p);
    std::size_t q2 = q1 == std::string::npos ? q1 : attrs.find('"', q1 + 1);
    if (q2 == std::string::npos) return {};
    return attrs.substr(q1 + 1, q2 - q1 - 1);
}

// The Variant array of paths that BeforeLoadFile passes to its handlers.
Variant fileNamesArray(const std::vector<std::string>& names) {
    automation::VariantArray a;
    for (const auto& n : names) a.variants().emplace_back(n);
    return Variant(a);
}

// Saves a file; "" when it was saved, else what a message says of it:
// "Could not write <path>: " and the system's reason.
std::string writeBytes(const std::string& path, const std::string& bytes) {
    // The && chain stops at the first step that fails. The reason in the message comes from the
    // file's error number. Callers treat "" as success.
    vbfs::AtomicFile file(path);
    if (file.open() && file.write(bytes) && file.commit()) return "";
    return "Could not write " + path + ": " + vbfs::systemReason(file.errorNumber());
}

// A path the project file writes from `from`, written from `to` instead. A
// path from the root or a drive, and a bare file name (a library or control
// found by name in the system's folders), stay as they are.
std::string rebasedPath(const std::string& written, const std::string& from, const std::string& to) {
    // `named` is true only when the path holds a separator. `absolute` covers a leading separator
    // or a drive letter. Example: "..\\Common\\Util.bas" from "/p/a" to "/p/b" resolves to
    // "/p/Common/Util.bas" and is written back as "..\\Common\\Util.bas".
    const bool named = written.find_first_of("\\/") != std::string::npos;
    const bool absolute =
        !written.empty() && (vbfs::isPathSeparator(written.front()) || (written.size() >= 2 && written[1] == ':'));
    if (!named || absolute) return written;
    return relativeWindowsPath(vbfs::absolutePath(from + "/" + vbfs::toPosixSeparators(written)), to);
}

// A project-file line with the path it names written from `to` rather than
// `from`: a reference's library or project, a control's file, the help file
// and the folder the program is made in. Any other line as it is.
std::string rebasedLine(std::string_view line, const std::string& from, const std::string& to) {
    // `head` keeps the key and "=" exactly as written, so only the path in the value changes. A
    // line without "=" comes back unchanged.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::string(line);
    const std::string key(trimmed(line.substr(0, eq)));
    const std::string head(line.substr(0, eq + 1));
    const std::string value(line.substr(eq + 1));
    if (vbrt::equalsNoCase(key, "Reference")) {
        // *\A<project>, or *\G{guid}#version#locale#<library>#description
        if (value.rfind("*\\A", 0) == 0) return head + "*\\A" + rebasedPath(value.substr(3), from, to);
        std::size_t start = 0;
        // Moves past the third "#". In "*\\G{g}#2.0#0#..\\x.tlb#Desc", `start` ends on "..\\x.tlb"
        // and `end` on the "#" before Desc, so only that piece is rebased.
        for (int n = 0; n < 3 && start != std::string::npos; ++n) {
            start = value.find('#', start);
            if (start != std::string::npos) ++start;
        }
        // With fewer than three "#" the reference names no library path, and the line is kept.
        if (start == std::string::npos) return std::string(line);
        const std::size_t end = std::min(value.find('#', start), value.size());
        return head + value.substr(0, start) + rebasedPath(value.substr(start, end - start), from, to) +
               value.substr(end);
    }
    if (vbrt::equalsNoCase(key, "Object")) {
        // {guid}#version#locale; <file>
        const std::size_t semi = value.find(';');
        if (semi == std::string::npos) return std::string(line);
        // The spaces after ";" stay in the unchanged prefix. The file is trimmed before rebasing,
        // so blanks after it are dropped.
        const std::size_t start = std::min(value.find_first_not_of(' ', semi + 1), value.size());
        return head + value.substr(0, start) + rebasedPath(std::string(trimmed(value.substr(start))), from, to);
    }
    // These values are quoted paths. The rebased path is always written back in double quotes. An
    // empty path leaves the line as it was.
    if (vbrt::equalsNoCase(key, "HelpFile") || vbrt::equalsNoCase(key, "Path32")) {
        const std::string path = unquote(value);
        if (path.empty()) return std::string(line);
        return head + "\"" + rebasedPath(path, from, to) + "\"";
    }
    return std::string(line);
}

}  // namespace

// Splits both paths on "/" and drops empty pieces, so a doubled or trailing slash makes no
// difference. Pieces compare with case. Each folder piece past the common prefix adds "..\\".
// "/p/src/A.bas" from "/p" gives "src\\A.bas", and from "/p/b" gives "..\\src\\A.bas".
std::string relativeWindowsPath(const std::string& path, const std::string& folder) {
    std::vector<std::string> a, b;
    auto split = [](const std::string& p, std::vector<std::string>& out) {
        std::string cur;
        for (char c : p) {
            if (c == '/') {
                if (!cur.empty()) out.push_back(cur);
                cur.clear();
            } else {
                cur.push_back(c);
            }
        }
        if (!cur.empty()) out.push_back(cur);
    };
    split(path, a);
    split(folder, b);
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::string out;
    for (std::size_t k = i; k < b.size(); ++k) out += "..\\";
    for (std::size_t k = i; k < a.size(); ++k) {
        out += a[k];
        if (k + 1 < a.size()) out += "\\";
    }
    return out;
}

// The 40 limit counts bytes, so a character carried as two UTF-8 bytes uses two of them. A digit
// or "_" may not come first.
bool isValidName(std::string_view name) {
    constexpr std::size_t kLongest = 40;
    if (name.empty() || name.size() > kLongest || !vbrt::isLetterCp1252(name.front())) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // Each byte must be a Windows-1252 letter, a digit or "_".
        if (!vbrt::isLetterCp1252(c) && !(c >= '0' && c <= '9') && c != '_') return false;
        // "Ðœ" are letters, but the two bytes are the carried "М".
        if (auto [cp, len] = vbfs::utf8::decodeAt(name, i); len > 0 && !vbrt::cp1252ByteOf(cp)) return false;
    }
    return true;
}

namespace {

// Raises 380 with "Invalid property value", naming the object the bad name was given to.
void requireValidName(const std::string& name, const char* source) {
    if (!isValidName(name)) automation::raise(380, source, "Invalid property value");
}

}  // namespace

// VBForm, VBMDIForm and MSForm all fall to the default and map to the form file type.
FileType fileTypeOf(ComponentType type) {
    switch (type) {
    case vbext_ct_StdModule: return vbext_ft_Module;
    case vbext_ct_ClassModule: return vbext_ft_Class;
    case vbext_ct_UserControl: return vbext_ft_UserControl;
    case vbext_ct_PropPage: return vbext_ft_PropertyPage;
    case vbext_ct_DocObject: return vbext_ft_DocObject;
    case vbext_ct_ResFile: return vbext_ft_Res;
    case vbext_ct_RelatedDocument: return vbext_ft_Binary;
    case vbext_ct_ActiveXDesigner: return vbext_ft_Designers;
    default: return vbext_ft_Form;
    }
}

// ---------------------------------------------------------------- VBComponent

std::string VBComponent::companionExtension(const std::string& ext) {
    // Compared without case, so "FRM" gives "frx". A module, class or anything else gives "",
    // which callers take to mean the type has no companion file.
    std::string e = vbrt::LCase(ext);
    if (e == "frm") return "frx";
    if (e == "ctl") return "ctx";
    if (e == "dob") return "dox";
    if (e == "pag") return "pgx";
    if (e == "dsr") return "dca";
    return {};
}

// `removed_` is set by VBComponents::Remove and VBProjects::Remove. Every later call that checks
// it raises 440 naming the component.
void VBComponent::checkAlive() const {
    if (removed_)
        automation::raise(kErrRemoved, "VBComponent", "The component " + name_ + " has been removed from its project");
}

// Null once the project object itself is gone, since only a weak pointer is kept.
ProjectPtr VBComponent::project() const { return project_.lock(); }

// Null when there is no project, and so for both this and vbe().
std::shared_ptr<VBComponents> VBComponent::Collection() const {
    auto p = project();
    return p ? p->VBComponents() : nullptr;
}

VBEPtr VBComponent::vbe() const {
    auto p = project();
    return p ? p->vbe() : nullptr;
}

std::string VBComponent::Name() const { return name_; }

// The checks come before any change. A bad name raises 380. The exact same name returns without
// raising events.
void VBComponent::setName(const std::string& name) {
    checkAlive();
    requireValidName(name, "VBComponent");
    if (name == name_) return;
    auto coll = Collection();
    // find compares without case and may return this component itself. So renaming "module1" to
    // "Module1" is allowed, while taking another component's name raises 35.
    if (coll)
        if (auto other = coll->find(name); other && other.get() != this)
            automation::raise(35, "VBComponent", "A component named " + name + " already exists");
    std::string old = name_;
    name_ = name;
    std::string attrs = source_.moduleAttributes();
    std::size_t p = attrs.find("VB_Name");
    std::string block = source_.formBlock();
    // With a designer loaded, its root node takes the new name and the block is written again from
    // the node. Otherwise only the name on the Begin line is replaced in the text.
    if (designer_) {
        designer_->formControl()->node()->name = name;
        designer_->formControl()->node()->beginRaw.clear();
        block = writeFormBlock(*designer_->formControl()->node());
    } else {
        block = renamedBeginLine(block, name);
    }
    // Replaces what lies between the first two quotes after VB_Name. `Attribute VB_Name = "Form1"`
    // becomes `Attribute VB_Name = "Main"`.
    if (p != std::string::npos) {
        std::size_t q1 = attrs.find('"', p), q2 = attrs.find('"', q1 + 1);
        attrs = attrs.substr(0, q1 + 1) + name + attrs.substr(q2);
    }
    // The parse is used only for the header parts. The code lines, leading hidden lines and
    // detached attributes are carried over from the old text, so the code is untouched. markEdited
    // makes the text be written with CR LF after every line.
    SourceText rebuilt = SourceText::parse(source_.preamble() + block + attrs);
    rebuilt.lines() = source_.lines();
    rebuilt.leadingHidden() = source_.leadingHidden();
    rebuilt.detachedAttributes() = source_.detachedAttributes();
    rebuilt.markEdited();
    source_ = std::move(rebuilt);
    dirty_ = true;
    // The project's line for this component is rewritten, since a module or class line names it.
    // Window captions follow, and ItemRenamed carries the old name after the change.
    auto proj = project();
    if (proj) proj->componentFileChanged(*this);
    retitleWindows();
    if (auto v = vbe()) {
        Args a{obj(selfOf(this)), Variant(old)};
        v->raise(EventSource::Components, proj.get(), nullptr, "ItemRenamed", a);
        v->notify({Change::Components, selfOf(this)});
    }
}

// The code module is made on first use and kept, so every caller shares one object. Resource files
// and related documents raise 438.
CodeModulePtr VBComponent::CodeModule() {
    checkAlive();
    if (type_ == vbext_ct_ResFile || type_ == vbext_ct_RelatedDocument)
        automation::raise(438, "VBComponent", "This component has no code module");
    if (!code_) {
        code_ = std::make_shared<class CodeModule>();
        code_->component_ = selfOf(this);
    }
    return code_;
}

// Loaded on first use when the text has a form block. A class is excluded because its BEGIN ...
// END header also counts as one. Reload drops it, so the next call builds it from the new text.
std::shared_ptr<VBForm> VBComponent::Designer() {
    checkAlive();
    if (!designer_ && !source_.formBlock().empty() && type_ != vbext_ct_ClassModule)
        designer_ = VBForm::load(selfOf(this));
    return designer_;
}

// Raises 438 when there is no designer. The window is made once, owned by this component, with
// caption "<name> (Form)"; retitleWindows keeps that caption current.
WindowPtr VBComponent::DesignerWindow() {
    checkAlive();
    if (!Designer()) automation::raise(438, "VBComponent", "This component has no designer");
    if (!designerWindow_) {
        auto v = vbe();
        auto self = std::static_pointer_cast<automation::Object>(selfOf(this));
        designerWindow_ = v->Windows()->add(vbext_wt_Designer, name_ + " (Form)", [&](Window& w) { w.owner = self; });
    }
    return designerWindow_;
}

// "Project1 - Module1 (Code)", or "Module1 (Code)" when the project is gone.
std::string VBComponent::codeWindowCaption() const {
    auto proj = project();
    return (proj ? proj->Name() + " - " : "") + name_ + " (Code)";
}

// Touches only windows already open: the code window needs a code module with an open pane.
void VBComponent::retitleWindows() {
    if (code_)
        if (auto pane = code_->openPane()) pane->Window()->setCaption(codeWindowCaption());
    if (designerWindow_) designerWindow_->setCaption(name_ + " (Form)");
}

// Does nothing without a VBE. Otherwise it makes the project active and this component selected.
// It then shows and focuses the designer window, or shows the code pane; resource files and
// related documents are only selected. ItemActivated is raised last in every case.
void VBComponent::Activate() {
    checkAlive();
    auto v = vbe();
    if (!v) return;
    if (auto p = project()) v->setActiveVBProject(p);
    v->setSelectedVBComponent(selfOf(this));
    if (Designer()) {
        auto w = DesignerWindow();
        w->setVisible(true);
        v->focus(w);
    } else if (type_ != vbext_ct_ResFile && type_ != vbext_ct_RelatedDocument) {
        CodeModule()->CodePane()->Show();
    }
    Args a{obj(selfOf(this))};
    v->raise(EventSource::Components, project().get(), nullptr, "ItemActivated", a);
}

std::string VBComponent::FileNames(int index) const {
    checkAlive();
    // A file the project named but never found answers with where it was looked for. A component
    // never saved answers "".
    if (index == 1) return fileName_.empty() ? missing_ : fileName_;
    if (index == 2 && !binaryName_.empty()) return binaryName_;
    automation::raise(9, "VBComponent");
}

// 2 exactly when a companion path is known, so FileNames(FileCount()) never raises 9.
int VBComponent::FileCount() const { return binaryName_.empty() ? 1 : 2; }

bool VBComponent::IsDirty() const { return dirty_; }
void VBComponent::setIsDirty(bool dirty) { dirty_ = dirty; }

// The live text is not changed. Detached attributes are put back in a copy, so the bytes match
// what SaveAs writes.
std::string VBComponent::fileBytes() const {
    if (source_.detachedAttributes().empty()) return source_.bytes();
    SourceText settled = source_;
    reattachMemberAttributes(settled, true);
    return settled.bytes();
}

// Writes the designer's node back into the form block; without a designer the component is only
// marked dirty.
void VBComponent::designerEdited() {
    if (designer_) source_.setFormBlock(writeFormBlock(*designer_->formControl()->node()));
    dirty_ = true;
}

void VBComponent::SaveAs(const std::string& requested) {
    checkAlive();
    auto v = vbe();
    auto proj = project();
    const automation::Object* p = proj.get();
    Variant projV = obj(proj);
    FileType ft = fileTypeOf(type_);
    std::string target = requested;
    // With no name given, handlers get DoGetNewFileName with (project, file type, new name "", old
    // name, handled false). One that sets the last argument true supplies the name in the third.
    if (target.empty()) {
        Args a{projV, Variant(int32_t(ft)), Variant(""), Variant(fileName_), Variant(false)};
        v->raise(EventSource::Files, p, nullptr, "DoGetNewFileName", a);
        if (a.values()[4].toBool())
            target = a.values()[2].toString();
        else {
            // Where the project is, so that a new file lands beside it.
            std::string name = name_ + "." + defaultExtension(type_);
            // A saved component is offered its own name and folder. A new one is offered
            // "<name>.<ext>" in the project's folder, or no folder when the project was never
            // saved.
            if (!fileName_.empty()) name = vbfs::fileNameOf(fileName_);
            std::string folder = !fileName_.empty()                  ? vbfs::directoryOf(fileName_)
                                 : proj && !proj->FileName().empty() ? proj->folder()
                                                                     : std::string();
            target = v->prompter().saveFileName(SaveQuestion{"Save File As", name, folder, saveFilterFor(type_)});
        }
        // A cancelled dialog, or an empty name from a handler, ends the save before any request
        // event is raised.
        if (target.empty()) return;
    }
    // The same file however it is written is no new name.
    target = vbfs::absolutePath(target);
    // Keeps the stored spelling when both resolve alike. So "./Form1.frm" in the project folder is
    // no rename and raises no file-name events.
    if (target == vbfs::absolutePath(fileName_)) target = fileName_;
    // Asks only when writing over the component's own file. Saving elsewhere keeps the original
    // file, so nothing is lost.
    if (!damage_.empty() && target == fileName_) {
        const ReadDamage& d = damage_.front();
        const std::string question = name_ + " was not read whole from " + vbfs::fileNameOf(fileName_) + " (line " +
                                     std::to_string(d.line) + ": " + d.reason +
                                     ").\r\nSaving it replaces the file with what was read; the rest of the file is "
                                     "lost.\r\n\r\nSave " +
                                     name_ + " over " + vbfs::fileNameOf(fileName_) + " all the same?";
        // Any answer from the prompter but 6 leaves the file as it is.
        if (v->prompter().message(question, "Halvornex IDE", 4 + 48) != 6) return;
    }
    Args req{projV, Variant(target), Variant(false)};
    v->raise(EventSource::Files, p, nullptr, "RequestWriteFile", req);
    // A handler that sets the third argument of RequestWriteFile stops the save here.
    if (req.values()[2].toBool()) return;
    bool renamed = target != fileName_;
    // Only a component that already had a file is renamed. A first save raises neither
    // RequestChangeFileName nor AfterChangeFileName.
    if (renamed && !fileName_.empty()) {
        Args ch{projV, Variant(int32_t(ft)), Variant(target), Variant(fileName_), Variant(false)};
        v->raise(EventSource::Files, p, nullptr, "RequestChangeFileName", ch);
        if (ch.values()[4].toBool()) return;
    }
    // A resource file or related document is kept as its bytes: saving it
    // elsewhere copies the file.
    const bool keptAsFile = type_ == vbext_ct_ResFile || type_ == vbext_ct_RelatedDocument;
    std::optional<std::string> kept;
    // The bytes are read before anything is written. A missing or never-saved file raises 53 and
    // leaves both files alone.
    if (keptAsFile && !(kept = vbfs::readFile(fileName_)))
        automation::raise(53, "VBComponent", "File not found: " + FileNames(1));
    std::string companion;
    std::string ext = companionExtension(lowerExt(target));
    std::string failure;
    // The companion is written only when its bytes were loaded and the target's extension has one.
    // It sits beside the target under the target's base name: saving to "/q/Main.frm" writes
    // "/q/Main.frx".
    if (binaryPresent_ && !ext.empty()) {
        std::string base = vbfs::baseNameOf(target);
        companion = vbfs::directoryOf(target) + "/" + base + "." + ext;
        // The form text names its companion file; a new name goes into every binary value.
        if (renamed && Designer()) designer_->renameCompanion(base + "." + ext);
        failure = writeBytes(companion, binary_);
    }
    // The main file is written only when the companion was, so a failed companion never leaves a
    // new main file pointing at it.
    if (failure.empty()) failure = writeBytes(target, keptAsFile ? *kept : fileBytes());
    const bool ok = failure.empty();
    // AfterWriteFile is raised with 1 or 0 even on failure. Then 75 carries the message, with the
    // file name, damage and dirty flag unchanged.
    Args after{projV, Variant(int32_t(ft)), Variant(target), Variant(int16_t(ok ? 1 : 0))};
    v->raise(EventSource::Files, p, nullptr, "AfterWriteFile", after);
    if (!ok) automation::raise(75, "VBComponent", failure);
    // State moves to the new file only after both writes succeeded.
    std::string old = fileName_;
    fileName_ = target;
    missing_.clear();
    damage_.clear();
    // What waited for its member to stand again was written under it, or
    // left out with a member that is gone: the text now is what the file holds.
    reattachMemberAttributes(source_, true);
    // A target whose extension has no companion keeps the old companion path.
    if (!companion.empty()) binaryName_ = companion;
    dirty_ = false;
    // The project line is rewritten only on a rename. AfterChangeFileName is raised only when
    // there was an old file name.
    if (renamed) {
        if (proj) proj->componentFileChanged(*this);
        if (!old.empty()) {
            Args done{projV, Variant(int32_t(ft)), Variant(target), Variant(old)};
            v->raise(EventSource::Files, p, nullptr, "AfterChangeFileName", done);
        }
    }
    // Announced for every successful save, rename or not.
    v->notify({Change::Components, selfOf(this)});
}

// The companion is looked up without case in the main file's folder, or "." when it has none. So
// "Form1.frm" finds "FORM1.FRX".
void VBComponent::findCompanion() {
    const std::string ext = companionExtension(lowerExt(fileName_));
    if (ext.empty()) return;
    const std::string dir = vbfs::directoryOf(fileName_);
    if (auto path = vbfs::resolveCaseInsensitive(vbfs::baseNameOf(fileName_) + "." + ext, dir.empty() ? "." : dir)) {
        if (auto bytes = vbfs::readFile(*path)) {
            binaryName_ = *path;
            binary_ = std::move(*bytes);
            binaryPresent_ = true;
            return;
        }
    }
    // A companion not found or not readable clears all three fields, so FileCount drops back to 1.
    binaryName_.clear();
    binary_.clear();
    binaryPresent_ = false;
    // What the form keeps there is not loaded: saving the form over its
    // file asks first. What is wrong in the file itself is said first.
    for (ReadDamage& d : missingCompanionDamage(source_.bytes())) damage_.push_back(std::move(d));
}

// A missing file raises 53. Only the file's code lines are taken; its header and attributes are
// dropped.
void VBComponent::InsertFile(const std::string& fileName) {
    checkAlive();
    auto bytes = vbfs::readFile(fileName);
    if (!bytes) automation::raise(53, "VBComponent", "File not found: " + fileName);
    SourceText st = SourceText::parse(*bytes);
    std::string text;
    // Joined with CR LF between lines and none after the last.
    for (std::size_t i = 0; i < st.lines().size(); ++i) {
        if (i) text += "\r\n";
        text += st.lines()[i].text;
    }
    // A file with no code lines changes nothing, even though it was read.
    if (st.lines().empty()) return;
    auto cm = CodeModule();
    const CodeMap& m = cm->map();
    int at = m.procs.empty() ? cm->CountOfLines() + 1 : m.procs.front().startLine;
    cm->InsertLines(at, text);
}

// A component never saved is left as it is. A file gone from disk raises 53 before anything
// changes.
void VBComponent::Reload() {
    checkAlive();
    if (fileName_.empty()) return;
    auto bytes = vbfs::readFile(fileName_);
    if (!bytes) automation::raise(53, "VBComponent", "File not found: " + fileName_);
    // Text, damage and companion are all taken again from disk, so what was read earlier no longer
    // applies.
    source_ = SourceText::parse(*bytes);
    damage_ = readDamage(*bytes);
    findCompanion();
    // Dropped so the next Designer() call builds from the new text. The code module is told its
    // text changed.
    designer_ = nullptr;
    if (code_) code_->edited();
    dirty_ = false;
    auto v = vbe();
    Args a{obj(selfOf(this))};
    v->raise(EventSource::Components, project().get(), nullptr, "ItemReloaded", a);
    v->notify({Change::Designer, selfOf(this)});
}

// The automation view of a component, built once. The Name, Type and IsDirty getters check that
// the component is alive before reading. Name is the default member, so using the object as a
// value gives its name.
const ClassInfo& VBComponent::classInfo() const {
    static const ClassInfo info =
        ClassBuilder<VBComponent>("VBComponent")
            .property(
                "Name",
                [](VBComponent& c) {
                    c.checkAlive();
                    return Variant(c.Name());
                },
                [](VBComponent& c, const Variant& v) { c.setName(v.toString()); })
            .property("Type",
                      [](VBComponent& c) {
                          c.checkAlive();
                          return Variant(int32_t(c.Type()));
                      })
            .property("CodeModule", &VBComponent::CodeModule)
            .property("Designer", &VBComponent::Designer)
            .method("DesignerWindow", &VBComponent::DesignerWindow)
            .method("Activate", &VBComponent::Activate)
            .indexedProperty("FileNames",
                             [](VBComponent& c, Args& a) { return Variant(c.FileNames(a.get(0).toInteger())); })
            .property("FileCount", [](VBComponent& c) { return Variant(int16_t(c.FileCount())); })
            .property(
                "IsDirty",
                [](VBComponent& c) {
                    c.checkAlive();
                    return Variant(c.IsDirty());
                },
                [](VBComponent& c, const Variant& v) { c.setIsDirty(v.toBool()); })
            .method("SaveAs", &VBComponent::SaveAs)
            .method("InsertFile", &VBComponent::InsertFile)
            .method("Reload", &VBComponent::Reload)
            .property("Collection", &VBComponent::Collection)
            .property("VBE", &VBComponent::vbe)
            .property("HasOpenDesigner",
                      [](VBComponent& c) { return Variant(c.designerWindow_ && c.designerWindow_->Visible()); })
            .defaultMember("Name")
            .build();
    return info;
}

// --------------------------------------------------------------- VBComponents

ComponentPtr VBComponents::find(const std::string& name) const {
    for (const auto& c : items_)
        if (vbrt::equalsNoCase(c->Name(), name)) return c;
    return nullptr;
}

ComponentPtr VBComponents::Item(const Variant& index) const {
    return itemOf(
        items_, index, [](const auto& x) { return x.Name(); }, "VBComponents");
}

// The project must still exist and be alive. Resource files, related documents, MSForms and
// ActiveX designers are refused with 5, since none can be made from text.
ComponentPtr VBComponents::Add(ComponentType type) {
    auto proj = Parent();
    if (!proj) automation::raise(kErrRemoved, "VBComponents", "The project has been removed");
    proj->checkAlive();
    if (type == vbext_ct_ResFile || type == vbext_ct_RelatedDocument || type == vbext_ct_MSForm ||
        type == vbext_ct_ActiveXDesigner)
        automation::raise(5, "VBComponents");
    std::string name;
    // Takes the first free number, comparing without case. With Module1 and module2 present, the
    // new module is Module3.
    for (int n = 1;; ++n) {
        name = std::string(baseName(type)) + std::to_string(n);
        if (!find(name)) break;
    }
    auto c = std::make_shared<VBComponent>();
    c->project_ = proj;
    c->type_ = type;
    c->name_ = name;
    // Starts with no file, marked edited and dirty, so its first save asks for a name.
    c->source_ = SourceText::parse(newComponentText(type, name));
    c->source_.markEdited();
    c->dirty_ = true;
    items_.push_back(c);
    // The project line is added before ItemAdded, so handlers see a consistent project.
    proj->componentAdded(c);
    auto v = proj->vbe();
    Args a{obj(c)};
    v->raise(EventSource::Components, proj.get(), nullptr, "ItemAdded", a);
    v->notify({Change::Components, c});
    return c;
}

ComponentPtr VBComponents::AddFile(const std::string& written) {
    auto proj = Parent();
    if (!proj) automation::raise(kErrRemoved, "VBComponents", "The project has been removed");
    proj->checkAlive();
    // Absolute from the start, so the file stays the same whatever the current folder becomes.
    const std::string fileName = vbfs::absolutePath(written);
    auto bytes = vbfs::readFile(fileName);
    if (!bytes) automation::raise(53, "VBComponents", "File not found: " + fileName);
    std::string ext = lowerExt(fileName);
    // Any extension not listed, "res" and "dsr" among them, is added as a related document.
    ComponentType type = ext == "bas"   ? vbext_ct_StdModule
                         : ext == "cls" ? vbext_ct_ClassModule
                         : ext == "ctl" ? vbext_ct_UserControl
                         : ext == "pag" ? vbext_ct_PropPage
                         : ext == "dob" ? vbext_ct_DocObject
                         : ext == "frm" ? vbext_ct_VBForm
                                        : vbext_ct_RelatedDocument;
    auto c = std::make_shared<VBComponent>();
    c->project_ = proj;
    c->type_ = type;
    c->fileName_ = fileName;
    c->source_ = SourceText::parse(*bytes);
    // A related document's bytes are not text to check, so no damage is recorded for it.
    if (type != vbext_ct_RelatedDocument) c->damage_ = readDamage(*bytes);
    // A form whose block names VB.MDIForm becomes an MDI form.
    if (type == vbext_ct_VBForm && c->source_.formBlock().find("VB.MDIForm") != std::string::npos)
        c->type_ = vbext_ct_VBMDIForm;
    // The name comes from VB_Name, else from the file's base name.
    c->name_ = vbNameOf(c->source_.moduleAttributes());
    if (c->name_.empty()) c->name_ = vbfs::baseNameOf(fileName);
    // A related document goes by its file's name; a component of code by a name VB takes.
    if (type != vbext_ct_RelatedDocument) requireValidName(c->name_, "VBComponents");
    // Nothing has been added yet, so a duplicate raises 35 and leaves the collection unchanged.
    if (find(c->name_)) automation::raise(35, "VBComponents", "A component named " + c->name_ + " already exists");
    if (type != vbext_ct_RelatedDocument) c->findCompanion();
    items_.push_back(c);
    proj->componentAdded(c);
    auto v = proj->vbe();
    Args a{obj(c)};
    // ItemAdded comes before AfterAddFile, and both come before the shell is told.
    v->raise(EventSource::Components, proj.get(), nullptr, "ItemAdded", a);
    Args f{obj(proj), Variant(int32_t(fileTypeOf(c->type_))), Variant(fileName)};
    v->raise(EventSource::Files, proj.get(), nullptr, "AfterAddFile", f);
    v->notify({Change::Components, c});
    return c;
}

void VBComponents::Remove(const ComponentPtr& component) {
    auto it = std::find(items_.begin(), items_.end(), component);
    // Only a component of this collection can be removed; any other raises 5.
    if (it == items_.end()) automation::raise(5, "VBComponents", "The component is not in this project");
    auto proj = Parent();
    items_.erase(it);
    proj->componentRemoved(*component);
    auto v = proj->vbe();
    // Selection, the active pane and the component's windows are cleared, so nothing the shell
    // shows refers to the removed component.
    if (v->SelectedVBComponent() == component) v->setSelectedVBComponent(nullptr);
    if (auto pane = component->code_ ? component->code_->openPane() : nullptr) {
        if (v->ActiveCodePane() == pane) v->setActiveCodePane(nullptr);
        v->Windows()->remove(pane->Window());
    }
    if (component->designerWindow_) v->Windows()->remove(component->designerWindow_);
    Args a{obj(component)};
    // Raised while `removed_` is still false, so handlers can still read the component's members.
    v->raise(EventSource::Components, proj.get(), nullptr, "ItemRemoved", a);
    component->removed_ = true;
    // AfterRemoveFile is raised only for a component that has a file.
    if (!component->fileName_.empty()) {
        Args f{obj(proj), Variant(int32_t(fileTypeOf(component->type_))), Variant(component->fileName_)};
        v->raise(EventSource::Files, proj.get(), nullptr, "AfterRemoveFile", f);
    }
    v->notify({Change::Components, proj});
}

// The automation view of the collection, built once. For Each walks a copy of the items, so a
// Remove inside the loop does not change what it visits.
const ClassInfo& VBComponents::classInfo() const {
    static const ClassInfo info = ClassBuilder<VBComponents>("VBComponents")
                                      .property("Count", &VBComponents::Count)
                                      .indexedProperty("Item", &VBComponents::Item)
                                      .method("Add", &VBComponents::Add)
                                      .method("AddFile", &VBComponents::AddFile)
                                      .method("Remove", &VBComponents::Remove)
                                      .property("Parent", &VBComponents::Parent)
                                      .property("VBE",
                                                [](VBComponents& c) {
                                                    auto p = c.Parent();
                                                    return obj(p ? p->vbe() : nullptr);
                                                })
                                      .defaultMember("Item")
                                      .enumerable([](VBComponents& c) { return enumerateAll(c.items()); })
                                      .build();
    return info;
}

// ----------------------------------------------------------------- References

namespace {

// Splits the value on every "#". "*\\G{g}#2.0#0#C:\\x.tlb#Desc" gives guid "{g}", major 2, minor
// 0, path "C:\\x.tlb" and description "Desc".
std::shared_ptr<Reference> parseReference(const std::string& value, const std::string& raw) {
    auto r = std::make_shared<Reference>();
    r->line = raw;
    std::vector<std::string> parts;
    std::string cur;
    for (char c : value) {
        if (c == '#') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    parts.push_back(cur);
    std::string g = parts[0];
    std::size_t brace = g.find('{');
    // The guid runs from "{" on. A value with no brace, such as a "*\\A" project reference, keeps
    // the whole first part.
    r->guid = brace == std::string::npos ? g : g.substr(brace);
    if (parts.size() > 1) {
        std::size_t dot = parts[1].find('.');
        // atoi reads the leading digits and gives 0 when there are none, so "2.1" gives 2 and 1.
        r->major = std::atoi(parts[1].c_str());
        r->minor = dot == std::string::npos ? 0 : std::atoi(parts[1].c_str() + dot + 1);
    }
    if (parts.size() > 3) r->fullPath = parts[3];
    if (parts.size() > 4) r->description = parts[4];
    std::string base = vbfs::baseNameOf(vbfs::toPosixSeparators(r->fullPath));
    // The name is the path's base name, or the description when there is no path.
    r->name = base.empty() ? r->description : base;
    return r;
}

}  // namespace

std::shared_ptr<Reference> References::Item(const Variant& index) const {
    return itemOf(
        items_, index, [](const auto& x) { return x.name; }, "References");
}

// New references go into the project file as well as the collection.
void References::added(const std::shared_ptr<Reference>& ref) {
    auto proj = Parent();
    ref->collection = selfOf(this);
    items_.push_back(ref);
    // The new line goes after the last reference line, or first.
    std::size_t at = 0;
    // Matches only raw lines that start with "Reference=", compared without case. With none, `at`
    // stays 0 and the line goes at the top of the file.
    for (std::size_t i = 0; i < proj->lines_.size(); ++i)
        if (vbrt::equalsNoCase(proj->lines_[i].substr(0, 10), "Reference=")) at = i + 1;
    // The new line copies the first line's line end, or CR LF in an empty file.
    std::string end = proj->lines_.empty() ? "\r\n" : lineEndOf(proj->lines_.front());
    proj->lines_.insert(proj->lines_.begin() + static_cast<std::ptrdiff_t>(at), ref->line + end);
    proj->dirty_ = true;
    auto v = proj->vbe();
    Args a{obj(ref)};
    v->raise(EventSource::References, proj.get(), nullptr, "ItemAdded", a);
}

// A guid already referenced, compared without case, raises 32813 before anything changes.
std::shared_ptr<Reference> References::AddFromGuid(const std::string& guid, int major, int minor) {
    for (const auto& r : items_)
        if (vbrt::equalsNoCase(r->guid, guid))
            automation::raise(32813, "References", "Name conflicts with existing module, project, or object library");
    // AddFromGuid("{X}", 2, 1) writes "Reference=*\\G{X}#2.1#0##", with no path or description.
    std::string value = "*\\G" + guid + "#" + std::to_string(major) + "." + std::to_string(minor) + "#0##";
    auto ref = parseReference(value, "Reference=" + value);
    // Without a path or description parseReference leaves the name empty, so the guid stands in as
    // the name.
    ref->name = guid;
    added(ref);
    return ref;
}

// The file becomes the reference's path, so its name is the file's base name.
std::shared_ptr<Reference> References::AddFromFile(const std::string& fileName) {
    std::string value = "*\\G{00000000-0000-0000-0000-000000000000}#1.0#0#" + fileName + "#";
    auto ref = parseReference(value, "Reference=" + value);
    added(ref);
    return ref;
}

// A reference not in the collection raises 5. The first raw line whose trimmed text equals the
// reference's line is removed.
void References::Remove(const std::shared_ptr<Reference>& ref) {
    auto it = std::find(items_.begin(), items_.end(), ref);
    if (it == items_.end()) automation::raise(5, "References");
    items_.erase(it);
    auto proj = Parent();
    for (std::size_t i = 0; i < proj->lines_.size(); ++i)
        if (trimmed(proj->lines_[i]) == ref->line) {
            proj->lines_.erase(proj->lines_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    proj->dirty_ = true;
    Args a{obj(ref)};
    proj->vbe()->raise(EventSource::References, proj.get(), nullptr, "ItemRemoved", a);
}

// The automation view of a reference, built once; each property reads its field directly.
const ClassInfo& Reference::classInfo() const {
    static const ClassInfo info = ClassBuilder<Reference>("Reference")
                                      .property("Name", &Reference::name)
                                      .property("Guid", &Reference::guid)
                                      .property("Major", &Reference::major)
                                      .property("Minor", &Reference::minor)
                                      .property("FullPath", &Reference::fullPath)
                                      .property("Description", &Reference::description)
                                      .property("Collection", &Reference::collection)
                                      .defaultMember("Name")
                                      .build();
    return info;
}

const ClassInfo& References::classInfo() const {
    static const ClassInfo info = ClassBuilder<References>("References")
                                      .property("Count", &References::Count)
                                      .indexedProperty("Item", &References::Item)
                                      .method("AddFromGuid", &References::AddFromGuid)
                                      .method("AddFromFile", &References::AddFromFile)
                                      .method("Remove", &References::Remove)
                                      .property("Parent", &References::Parent)
                                      .defaultMember("Item")
                                      .build();
    return info;
}

// ------------------------------------------------------------------ VBProject

void VBProject::checkAlive() const {
    // Set by VBProjects::Remove. After that every checked call raises 440 naming the project.
    if (removed_) automation::raise(kErrRemoved, "VBProject", "The project " + name_ + " has been removed");
}

std::shared_ptr<VBProjects> VBProject::Collection() const {
    auto v = vbe();
    return v ? v->VBProjects() : nullptr;
}

// "." for a project never saved, so component paths then start from the current folder.
std::string VBProject::folder() const {
    std::string d = vbfs::directoryOf(fileName_);
    return d.empty() ? "." : d;
}

// Keeps the raw lines with their ends, so lines the model does not understand are written back
// unchanged. The collections point back at this object through selfOf, so the project must be made
// by make_shared.
void VBProject::load(const std::string& path, const std::string& bytes) {
    fileName_ = path;
    original_ = bytes;
    for (const RawLine& line : rawLines(bytes)) lines_.emplace_back(line.full);
    components_ = std::make_shared<class VBComponents>();
    components_->project_ = selfOf(this);
    references_ = std::make_shared<class References>();
    references_->project_ = selfOf(this);
    auto self = selfOf(this);
    for (const std::string& raw : lines_) {
        std::string_view line = trimmed(raw);
        std::size_t eq = line.find('=');
        // Lines without "=", such as section headers, are kept but read no further.
        if (eq == std::string_view::npos) continue;
        std::string key(trimmed(line.substr(0, eq)));
        std::string value(trimmed(line.substr(eq + 1)));
        if (vbrt::equalsNoCase(key, "Type")) {
            type_ = value;
            continue;
        }
        if (vbrt::equalsNoCase(key, "Name")) {
            name_ = unquote(value);
            continue;
        }
        if (vbrt::equalsNoCase(key, "Reference")) {
            auto r = parseReference(value, std::string(line));
            r->collection = references_;
            references_->items_.push_back(r);
            continue;
        }
        const KeyInfo* info = nullptr;
        // Keys compare without case, so "module=" loads like "Module=".
        for (const auto& k : kKeys)
            if (vbrt::equalsNoCase(key, k.key)) info = &k;
        if (!info) continue;
        std::string nameHint, written = value;
        // "Module=Module1; Module1.bas" gives the name hint Module1 and the path Module1.bas. A
        // value with no ";" is all path.
        if (info->named) {
            std::size_t semi = value.find(';');
            if (semi != std::string::npos) {
                nameHint = std::string(trimmed(std::string_view(value).substr(0, semi)));
                written = std::string(trimmed(std::string_view(value).substr(semi + 1)));
            }
        }
        // A path in double quotes (VB writes ResFile32 so) names the file without them.
        written = unquote(written);
        auto c = std::make_shared<VBComponent>();
        c->project_ = self;
        c->type_ = info->type;
        // Records the trimmed line, which componentFileChanged and componentRemoved later match
        // against the raw lines.
        componentLines_.emplace_back(c, std::string(line));
        const std::string path = componentPath(written);
        // Resolved without case, so a path written in other capitals still finds the file.
        auto resolved = vbfs::resolveCaseInsensitive(path, "");
        std::optional<std::string> fileBytes;
        if (resolved) fileBytes = vbfs::readFile(*resolved);
        // A file not found still becomes a component with empty text. It keeps the path where it
        // was looked for, which is written back unchanged when the project is saved.
        if (!fileBytes) {
            c->missing_ = path;
            problems_.push_back("File not found: " + written);
            c->name_ = nameHint.empty() ? vbfs::baseNameOf(vbfs::toPosixSeparators(written)) : nameHint;
            c->source_ = SourceText::parse("");
        } else {
            c->fileName_ = *resolved;
            // Resource files and related documents are not parsed. They go by their file name with
            // its extension.
            if (info->type == vbext_ct_ResFile || info->type == vbext_ct_RelatedDocument) {
                c->source_ = SourceText::parse("");
                c->name_ = vbfs::fileNameOf(*resolved);
            } else {
                c->source_ = SourceText::parse(*fileBytes);
                c->damage_ = readDamage(*fileBytes);
                c->name_ = vbNameOf(c->source_.moduleAttributes());
                // The name falls back from VB_Name to the project line's name, then to the file's
                // base name.
                if (c->name_.empty()) c->name_ = nameHint.empty() ? vbfs::baseNameOf(*resolved) : nameHint;
                if (info->type == vbext_ct_VBForm && c->source_.formBlock().find("VB.MDIForm") != std::string::npos)
                    c->type_ = vbext_ct_VBMDIForm;
                c->findCompanion();
                // One line per damaged file, taken from its first damage entry. findCompanion has
                // already run, so a missing companion alone can make a file count as damaged.
                if (!c->damage_.empty())
                    problems_.push_back(written + ", line " + std::to_string(c->damage_.front().line) + ": " +
                                        c->damage_.front().reason);
            }
        }
        components_->items_.push_back(c);
    }
    // A project file with no Name line takes its file's base name.
    if (name_.empty()) name_ = vbfs::baseNameOf(path);
}

// The header line, then for each missing or damaged component a blank line, its path, and one line
// per problem. A missing file gives "\r\n/p/Gone.bas\r\nFile not found.\r\n". With no problems
// only the header is returned.
std::string VBProject::loadLog() const {
    std::string log = "Errors during load of " + fileName_ + "\r\n";
    for (const auto& c : components_->items()) {
        if (!c->missing_.empty()) {
            log += "\r\n" + c->missing_ + "\r\nFile not found.\r\n";
        } else if (!c->damage_.empty()) {
            log += "\r\n" + c->fileName_ + "\r\n";
            for (const ReadDamage& d : c->damage_) log += "Line " + std::to_string(d.line) + ": " + d.reason + ".\r\n";
        }
    }
    return log;
}

// Beside the project file, named after its base name with ".log".
std::string VBProject::loadLogPath() const { return folder() + "/" + vbfs::baseNameOf(fileName_) + ".log"; }

std::string VBProject::componentPath(const std::string& written) const {
    std::string path = vbfs::toPosixSeparators(written);
    // A path that does not start with "/" after the separators are converted is taken from the
    // project's folder.
    if (path.empty() || path.front() != '/') path = folder() + "/" + path;
    return vbfs::absolutePath(path);
}

// Builds the project-file line for a component. A class saved as /p/Class1.cls in project folder
// /p gives "Class=Class1; Class1.cls". A resource file's path is quoted, and other types give
// "Key=path".
std::string VBProject::lineFor(const VBComponent& c) const {
    // A file not found stays named where the project looked for it.
    const std::string& path = c.fileName_.empty() ? c.missing_ : c.fileName_;
    // A component with neither a file nor a missing path is named "<name>.<ext>".
    std::string file = path.empty() ? c.name_ + "." + defaultExtension(c.type_)
                                    : relativeWindowsPath(path, folder() == "." ? "" : folder());
    if (c.type_ == vbext_ct_StdModule || c.type_ == vbext_ct_ClassModule)
        return std::string(keyOf(c.type_)) + "=" + c.name_ + "; " + file;
    if (c.type_ == vbext_ct_ResFile) return std::string(keyOf(c.type_)) + "=\"" + file + "\"";
    return std::string(keyOf(c.type_)) + "=" + file;
}

// Finds the entry by pointer and replaces its raw line, keeping that line's end. The recorded text
// moves to the new line even when no raw line matched, so later matches use it.
void VBProject::componentFileChanged(const VBComponent& c) {
    for (auto& [weak, line] : componentLines_) {
        if (weak.lock().get() != &c) continue;
        std::string fresh = lineFor(c);
        for (auto& raw : lines_)
            if (trimmed(raw) == line) {
                raw = fresh + lineEndOf(raw);
                break;
            }
        line = fresh;
        dirty_ = true;
    }
}

// Goes after the last raw line that belongs to any component, or at the end of the file. Given
// Type, Form=Form1.frm, Module=M; M.bas and Startup lines, the new line lands after the Module
// line.
void VBProject::componentAdded(const ComponentPtr& c) {
    std::string fresh = lineFor(*c);
    std::size_t at = lines_.size();
    for (std::size_t i = 0; i < lines_.size(); ++i)
        for (const auto& [weak, line] : componentLines_)
            if (trimmed(lines_[i]) == line) at = i + 1;
    std::string end = lines_.empty() ? "\r\n" : lineEndOf(lines_.front());
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), fresh + end);
    componentLines_.emplace_back(c, fresh);
    dirty_ = true;
}

// Removes the component's first matching raw line and its entry. The project is marked dirty even
// when no entry was found.
void VBProject::componentRemoved(const VBComponent& c) {
    for (auto it = componentLines_.begin(); it != componentLines_.end(); ++it) {
        if (it->first.lock().get() != &c) continue;
        for (auto raw = lines_.begin(); raw != lines_.end(); ++raw)
            if (trimmed(*raw) == it->second) {
                lines_.erase(raw);
                break;
            }
        componentLines_.erase(it);
        break;
    }
    dirty_ = true;
}

// The raw lines joined with their own ends. Lines never changed are written exactly as they were
// read.
std::string VBProject::fileBytes() const {
    std::string out;
    for (const auto& l : lines_) out += l;
    return out;
}

bool VBProject::IsDirty() const { return dirty_; }
void VBProject::setIsDirty(bool dirty) { dirty_ = dirty; }

// A bad name raises 380 and the same name returns with no event.
void VBProject::setName(const std::string& name) {
    checkAlive();
    requireValidName(name, "VBProject");
    if (name == name_) return;
    std::string old = name_;
    name_ = name;
    bool found = false;
    for (auto& raw : lines_) {
        std::string_view t = trimmed(raw);
        // Only a line that starts with "Name=", with no blank before "=", is rewritten. Without
        // one, a new Name line is appended with CR LF.
        if (t.size() >= 5 && vbrt::equalsNoCase(t.substr(0, 5), "Name=")) {
            raw = "Name=\"" + name + "\"" + lineEndOf(raw);
            found = true;
            break;
        }
    }
    if (!found) lines_.push_back("Name=\"" + name + "\"\r\n");
    dirty_ = true;
    // Every component's code window caption holds the project name, so all are retitled.
    for (const auto& c : components_->items()) c->retitleWindows();
    auto v = vbe();
    Args a{obj(selfOf(this)), Variant(old)};
    v->raise(EventSource::Projects, nullptr, nullptr, "ItemRenamed", a);
    v->notify({Change::Projects, selfOf(this)});
}

void VBProject::SaveAs(const std::string& requested) {
    checkAlive();
    auto v = vbe();
    auto self = selfOf(this);
    std::string target = requested;
    if (target.empty()) {
        Args a{obj(self), Variant(int32_t(vbext_ft_Project)), Variant(""), Variant(fileName_), Variant(false)};
        // The same handshake as a component's save. A handler that sets the last argument supplies
        // the name in the third.
        v->raise(EventSource::Files, this, nullptr, "DoGetNewFileName", a);
        if (a.values()[4].toBool())
            target = a.values()[2].toString();
        else
            // As VB does: the file's name, the project's for one never saved.
            target = v->prompter().saveFileName(SaveQuestion{
                "Save Project As", fileName_.empty() ? name_ + ".vbp" : vbfs::fileNameOf(fileName_),
                fileName_.empty() ? std::string() : folder(), "Project Files (*.vbp)|*.vbp|All Files (*.*)|*.*"});
        // A cancelled dialog ends the save before any request event.
        if (target.empty()) return;
    }
    target = vbfs::absolutePath(target);
    // The same file written differently keeps the stored spelling, so it is no rename.
    if (target == vbfs::absolutePath(fileName_)) target = fileName_;
    Args req{obj(self), Variant(target), Variant(false)};
    v->raise(EventSource::Files, this, nullptr, "RequestWriteFile", req);
    // A handler that sets the third argument of RequestWriteFile stops the save here.
    if (req.values()[2].toBool()) return;
    bool renamed = target != fileName_;
    if (renamed && !fileName_.empty()) {
        Args ch{obj(self), Variant(int32_t(vbext_ft_Project)), Variant(target), Variant(fileName_), Variant(false)};
        v->raise(EventSource::Files, this, nullptr, "RequestChangeFileName", ch);
        // A handler that sets the last argument of RequestChangeFileName stops the save here.
        if (ch.values()[4].toBool()) return;
    }
    // Dirty components are saved first under their own names. A never-saved one asks for its name.
    // A failure raises 75 before the project file is touched, while the components already saved
    // stay saved.
    for (const auto& c : components_->items())
        if (c->IsDirty()) c->SaveAs(c->fileName_);
    std::string old = fileName_;
    // Snapshots taken so a failed write can put the lines, component lines and references back.
    const auto oldLines = lines_;
    const auto oldComponentLines = componentLines_;
    std::vector<std::pair<std::string, std::string>> oldReferences;
    for (const auto& r : references_->items()) oldReferences.emplace_back(r->line, r->fullPath);
    // Only a move to another folder changes relative paths. `from` is read before fileName_
    // changes and `to` after.
    if (vbfs::directoryOf(target) != vbfs::directoryOf(fileName_)) {
        // Every path it writes relative to its folder is written from the new one.
        const std::string from = folder();
        fileName_ = target;
        const std::string to = folder();
        for (auto& raw : lines_) {
            const std::string line(trimmed(raw));
            const std::string fresh = rebasedLine(line, from, to);
            if (fresh == line) continue;
            // Reference objects whose line was rebased take the new line and path, so a later
            // Remove still finds the line.
            for (const auto& r : references_->items())
                if (r->line == line) {
                    r->line = fresh;
                    r->fullPath = parseReference(fresh.substr(fresh.find('=') + 1), fresh)->fullPath;
                }
            raw = fresh + lineEndOf(raw);
        }
        // Component lines are written again from the new folder through lineFor.
        for (const auto& c : components_->items()) componentFileChanged(*c);
    }
    fileName_ = target;
    const std::string failure = writeBytes(target, fileBytes());
    const bool ok = failure.empty();
    Args after{obj(self), Variant(int32_t(vbext_ft_Project)), Variant(target), Variant(int16_t(ok ? 1 : 0))};
    v->raise(EventSource::Files, this, nullptr, "AfterWriteFile", after);
    // On failure the file name, lines and references return to what they were. References are
    // restored by position. AfterWriteFile has already reported 0, and then 75 is raised.
    if (!ok) {
        fileName_ = old;
        lines_ = oldLines;
        componentLines_ = oldComponentLines;
        for (std::size_t i = 0; i < oldReferences.size() && i < references_->items().size(); ++i)
            std::tie(references_->items()[i]->line, references_->items()[i]->fullPath) = oldReferences[i];
        automation::raise(75, "VBProject", failure);
    }
    dirty_ = false;
    // AfterChangeFileName is raised only when the project had a file before.
    if (renamed && !old.empty()) {
        Args done{obj(self), Variant(int32_t(vbext_ft_Project)), Variant(target), Variant(old)};
        v->raise(EventSource::Files, this, nullptr, "AfterChangeFileName", done);
    }
    v->notify({Change::Projects, self});
}

// The automation view of a project, built once. Name, FileName, IsDirty, VBComponents and
// References check that the project is alive before reading.
const ClassInfo& VBProject::classInfo() const {
    static const ClassInfo info = ClassBuilder<VBProject>("VBProject")
                                      .property(
                                          "Name",
                                          [](VBProject& p) {
                                              p.checkAlive();
                                              return Variant(p.Name());
                                          },
                                          [](VBProject& p, const Variant& v) { p.setName(v.toString()); })
                                      .property("FileName",
                                                [](VBProject& p) {
                                                    p.checkAlive();
                                                    return Variant(p.FileName());
                                                })
                                      .property(
                                          "IsDirty",
                                          [](VBProject& p) {
                                              p.checkAlive();
                                              return Variant(p.IsDirty());
                                          },
                                          [](VBProject& p, const Variant& v) { p.setIsDirty(v.toBool()); })
                                      .method("SaveAs", &VBProject::SaveAs)
                                      .property("VBComponents",
                                                [](VBProject& p) {
                                                    p.checkAlive();
                                                    return obj(p.VBComponents());
                                                })
                                      .property("References",
                                                [](VBProject& p) {
                                                    p.checkAlive();
                                                    return obj(p.References());
                                                })
                                      .property("Collection", &VBProject::Collection)
                                      .property("VBE", &VBProject::vbe)
                                      .property("Type", &VBProject::projectType)
                                      .defaultMember("Name")
                                      .build();
    return info;
}

// ----------------------------------------------------------------- VBProjects

ProjectPtr VBProjects::Item(const Variant& index) const {
    return itemOf(
        items_, index, [](const auto& x) { return x.Name(); }, "VBProjects");
}

ProjectPtr VBProjects::AddFromFile(const std::string& written) {
    // The project's folder is where its component paths start, whatever
    // the current folder becomes.
    const std::string fileName = vbfs::absolutePath(written);
    auto bytes = vbfs::readFile(fileName);
    // A missing project file raises 53 before any object is made.
    if (!bytes) automation::raise(53, "VBProjects", "File not found: " + fileName);
    auto v = vbe();
    auto p = std::make_shared<VBProject>();
    p->vbe_ = v;
    p->load(fileName, *bytes);
    // A file with no lines at all holds no project and raises 5. The project is then never added.
    if (p->components_->items().empty() && p->lines_.empty())
        automation::raise(5, "VBProjects", "'" + fileName + "' is not a valid project file");
    std::vector<std::string> names;
    // Each component's FileNames(1): for a file not found, the path where it was looked for.
    for (const auto& c : p->components_->items()) names.push_back(c->FileNames(1));
    Args before{obj(p), fileNamesArray(names)};
    // BeforeLoadFile comes before the project joins the collection and before ItemAdded.
    v->raise(EventSource::Files, p.get(), nullptr, "BeforeLoadFile", before);
    items_.push_back(p);
    Args a{obj(p)};
    v->raise(EventSource::Projects, nullptr, nullptr, "ItemAdded", a);
    // The loaded project always ends up active.
    if (!v->ActiveVBProject() || v->ActiveVBProject() != p) v->setActiveVBProject(p);
    v->notify({Change::Projects, p});
    return p;
}

ProjectPtr VBProjects::Add(const std::string& name) {
    // A bad name raises 380 before any project is made.
    requireValidName(name, "VBProjects");
    auto v = vbe();
    auto p = std::make_shared<VBProject>();
    p->vbe_ = v;
    // Loaded from a two-line text, so the project file has Type and Name lines to keep and
    // rewrite.
    p->load("", "Type=Exe\r\nName=\"" + name + "\"\r\n");
    p->fileName_.clear();
    // Dirty with no file, so its first save asks for a name.
    p->dirty_ = true;
    items_.push_back(p);
    Args a{obj(p)};
    v->raise(EventSource::Projects, nullptr, nullptr, "ItemAdded", a);
    v->setActiveVBProject(p);
    v->notify({Change::Projects, p});
    return p;
}

void VBProjects::Remove(const ProjectPtr& project) {
    auto it = std::find(items_.begin(), items_.end(), project);
    // A project not in the collection raises 5.
    if (it == items_.end()) automation::raise(5, "VBProjects", "The project is not open");
    auto v = vbe();
    // AfterCloseFile is raised for each saved component, with its dirty flag, before anything
    // closes.
    for (const auto& c : project->VBComponents()->items()) {
        if (c->fileName_.empty()) continue;
        Args f{obj(project), Variant(int32_t(fileTypeOf(c->Type()))), Variant(c->fileName_), Variant(c->IsDirty())};
        v->raise(EventSource::Files, project.get(), nullptr, "AfterCloseFile", f);
    }
    // Windows, the selection and the active pane let go of every component, and each component is
    // marked removed.
    for (const auto& c : project->VBComponents()->items()) {
        if (v->SelectedVBComponent() == c) v->setSelectedVBComponent(nullptr);
        if (c->code_ && c->code_->openPane()) {
            if (v->ActiveCodePane() == c->code_->openPane()) v->setActiveCodePane(nullptr);
            v->Windows()->remove(c->code_->openPane()->Window());
        }
        if (c->designerWindow_) v->Windows()->remove(c->designerWindow_);
        c->removed_ = true;
    }
    items_.erase(it);
    Args a{obj(project)};
    v->raise(EventSource::Projects, nullptr, nullptr, "ItemRemoved", a);
    // Marked removed only after ItemRemoved, so handlers can still read the project.
    project->removed_ = true;
    // The active project moves to the first one left, or to none.
    if (v->ActiveVBProject() == project) v->setActiveVBProject(items_.empty() ? nullptr : items_.front());
    v->notify({Change::Projects, project});
}

const ClassInfo& VBProjects::classInfo() const {
    static const ClassInfo info =
        ClassBuilder<VBProjects>("VBProjects")
            .property("Count", &VBProjects::Count)
            .indexedProperty("Item", &VBProjects::Item)
            .method("AddFromFile", &VBProjects::AddFromFile)
            .method("Add", [](VBProjects& p, Args& a) { return obj(p.Add(a.opt(0, Variant("Project1")).toString())); })
            .method("Remove", &VBProjects::Remove)
            .property("VBE", &VBProjects::vbe)
            .property("Parent", &VBProjects::vbe)
            .defaultMember("Item")
            .enumerable([](VBProjects& p) { return enumerateAll(p.items()); })
            .build();
    return info;
}

}  // namespace ide
