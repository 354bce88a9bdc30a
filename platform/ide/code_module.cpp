// Code modules: lines, procedures, members with their attributes, Find, and
// the code panes that show them.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "automation/error.h"
#include "vbfs/winpath.h"
#include "ide/model.h"
#include "ide/model_util.h"
#include "vbrt/text.h"
#include "vbrt/textcase.h"

namespace ide {

using automation::Args;
using automation::ClassBuilder;
using automation::ClassInfo;
using automation::Variant;

// ----------------------------------------------------------------- CodeModule

std::shared_ptr<VBComponent> CodeModule::Parent() const {
    // component_ is a weak reference, so once the owning component is gone every call that goes
    // through Parent() raises kErrRemoved instead of working on a detached module.
    auto c = component_.lock();
    if (!c) automation::raise(kErrRemoved, "CodeModule", "The component has been removed");
    return c;
}

// Returns the component's live line vector by reference, so InsertLines, DeleteLines and
// ReplaceLine edit the source in place; checkAlive runs first so a dead component raises before
// any reference is handed out.
std::vector<CodeLine>& CodeModule::lines() const {
    auto c = Parent();
    c->checkAlive();
    return c->source().lines();
}

// Calls lines() first so a removed component still raises even when a cached map is valid.
const CodeMap& CodeModule::map() const {
    auto& l = lines();
    // The map is rebuilt lazily from the current lines and cached until edited() clears mapValid_;
    // every line-changing method must end in edited(), or later map() readers see stale procedure
    // and declaration positions.
    if (!mapValid_) {
        map_ = CodeMap::build(l);
        mapValid_ = true;
    }
    return map_;
}

// Runs after every change to the lines. The map is invalidated first, so no step after this one
// reads positions from before the edit.
void CodeModule::edited() {
    mapValid_ = false;
    auto c = Parent();
    reattachMemberAttributes(c->source(), false);
    c->source().markEdited();
    c->setIsDirty(true);
    if (pane_) {
        int n = std::max(1, static_cast<int>(c->source().lines().size()));
        pane_->sl_ = std::min(pane_->sl_, n);
        pane_->el_ = std::min(pane_->el_, n);
    }
    if (auto v = c->vbe()) v->notify({Change::Code, std::static_pointer_cast<automation::Object>(selfOf(this))});
}

// Valid lines run from 1 to upper inclusive; callers pass count+1 as upper where appending after
// the last line is allowed.
void CodeModule::checkLine(int line, int upper) const {
    if (line < 1 || line > upper)
        automation::raise(9, "CodeModule", "Line " + std::to_string(line) + " is out of range");
}

int CodeModule::CountOfLines() const { return static_cast<int>(lines().size()); }
int CodeModule::CountOfDeclarationLines() const { return map().countOfDeclarationLines; }

std::string CodeModule::Lines(int startLine, int count) const {
    auto& l = lines();
    if (count < 0) automation::raise(5, "CodeModule");
    if (count == 0) return {};
    checkLine(startLine, static_cast<int>(l.size()));
    std::string out;
    int last = std::min(static_cast<int>(l.size()), startLine + count - 1);
    for (int i = startLine; i <= last; ++i) {
        if (i > startLine) out += "\r\n";
        out += l[static_cast<std::size_t>(i - 1)].text;
    }
    return out;
}

// line may be one past the last line, which appends. Inserted lines start with no hidden attribute
// lines.
void CodeModule::InsertLines(int line, const std::string& text) {
    auto& l = lines();
    checkLine(line, static_cast<int>(l.size()) + 1);
    std::vector<CodeLine> fresh;
    for (auto& t : SourceText::splitLines(text)) fresh.push_back({std::move(t), {}});
    l.insert(l.begin() + (line - 1), fresh.begin(), fresh.end());
    edited();
}

// Unlike Lines, the whole range must exist: count below 1 or a range past the end raises 5.
// Attributes are detached before the erase because the hidden lists travel with the lines being
// erased, and detaching reads the map built from the lines as they still are.
void CodeModule::DeleteLines(int startLine, int count) {
    auto& l = lines();
    checkLine(startLine, static_cast<int>(l.size()));
    if (count < 1 || startLine + count - 1 > static_cast<int>(l.size())) automation::raise(5, "CodeModule");
    detachMemberAttributes(startLine, count);
    l.erase(l.begin() + (startLine - 1), l.begin() + (startLine - 1 + count));
    edited();
}

// The first part overwrites the line's text but keeps that line's hidden attribute lines; any
// further parts are inserted directly after it as new lines with no attributes.
void CodeModule::ReplaceLine(int line, const std::string& text) {
    auto& l = lines();
    checkLine(line, static_cast<int>(l.size()));
    std::vector<std::string> parts = SourceText::splitLines(text);
    l[static_cast<std::size_t>(line - 1)].text = parts[0];
    std::vector<CodeLine> rest;
    for (std::size_t i = 1; i < parts.size(); ++i) rest.push_back({parts[i], {}});
    l.insert(l.begin() + line, rest.begin(), rest.end());
    edited();
}

void CodeModule::AddFromString(const std::string& text) {
    const CodeMap& m = map();
    int at = m.procs.empty() ? CountOfLines() + 1 : m.procs.front().startLine;
    InsertLines(at, text);
}

// Raises 53 when the file cannot be read.
void CodeModule::AddFromFile(const std::string& fileName) {
    auto bytes = vbfs::readFile(fileName);
    if (!bytes) automation::raise(53, "CodeModule", "File not found: " + fileName);
    std::vector<std::string> parts = SourceText::splitLines(*bytes);
    // A file ending in a line break gives one trailing empty part; dropping it keeps a blank line
    // from being added. A file with no lines adds nothing.
    if (!parts.empty() && parts.back().empty()) parts.pop_back();
    if (parts.empty()) return;
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? "\r\n" : "") + parts[i];
    AddFromString(text);
}

// Must be called before the lines are erased, since the procedure and declaration end lines it
// compares against refer to the current numbering.
void CodeModule::detachMemberAttributes(int startLine, int count) {
    auto& l = lines();
    const auto first = l.begin() + (startLine - 1);
    // Quick exit when none of the lines carry hidden attributes, which also avoids building the
    // map.
    if (std::all_of(first, first + count, [](const CodeLine& line) { return line.hidden.empty(); })) return;
    const CodeMap& m = map();
    auto& detached = Parent()->source().detachedAttributes();
    for (int line = startLine; line < startLine + count; ++line) {
        for (const std::string& h : l[static_cast<std::size_t>(line - 1)].hidden) {
            DetachedAttribute a{h, attributeMember(h), DetachedAttribute::kAnyDeclaration};
            // A module's own attribute line has no member to wait for.
            if (a.member.empty()) continue;
            // The kind defaults to kAnyDeclaration. It becomes the procedure's kind when a
            // procedure of that name has its declaration ending on this line, and the declaration
            // loop runs after, so a matching variable declaration wins.
            for (const auto& p : m.procs)
                if (p.declEndLine == line && vbrt::equalsNoCase(p.name, a.member)) a.kind = p.kind;
            for (const auto& d : m.decls)
                if (d.lastLine == line && vbrt::equalsNoCase(d.name, a.member))
                    a.kind = DetachedAttribute::kVariableDeclaration;
            detached.push_back(std::move(a));
        }
    }
}

const ProcInfo& CodeModule::proc(const std::string& name, ProcKind kind) const {
    const ProcInfo* p = map().find(name, kind);
    if (!p) {
        // Indexed by kind for the message; a kind outside 0..3 uses the empty prefix. For kind 3
        // and name Foo the message reads "Sub or Function not defined: Property Get Foo". Raises
        // 35.
        static const char* kinds[] = {"", "Property Let ", "Property Set ", "Property Get "};
        automation::raise(
            35, "CodeModule",
            std::string("Sub or Function not defined: ") + kinds[kind >= 0 && kind <= 3 ? kind : 0] + name);
    }
    return *p;
}

std::string CodeModule::ProcOfLine(int line, ProcKind& kind) const {
    checkLine(line, std::max(1, CountOfLines()));
    const ProcInfo* p = map().procOfLine(line);
    if (!p) {
        kind = vbext_pk_Proc;
        return {};
    }
    kind = p->kind;
    return p->name;
}

int CodeModule::ProcStartLine(const std::string& name, ProcKind kind) const { return proc(name, kind).startLine; }
int CodeModule::ProcBodyLine(const std::string& name, ProcKind kind) const { return proc(name, kind).bodyLine; }
int CodeModule::ProcCountLines(const std::string& name, ProcKind kind) const {
    const ProcInfo& p = proc(name, kind);
    // Counts inclusively: startLine 10 and rangeEnd 14 give 5 lines.
    return p.rangeEnd - p.startLine + 1;
}

// range is both the search bounds and, on success, the match. Errors from the search are raised
// again with the same number and description but with CodeModule as their source.
bool CodeModule::Find(const std::string& target, FindRange& range, const FindOptions& options) const {
    try {
        return findInLines(lines(), target, range, options);
    } catch (const automation::Error& e) {
        automation::raise(e.number(), "CodeModule", e.description());
    }
}

// Builds a new collection on every call. Declarations are added before procedures, and a later
// entry whose name matches an earlier one without case is skipped, so a property with Get and Let
// appears once, taken from the first ProcInfo. The collection holds the module strongly, while
// each member holds the module and the collection only weakly.
std::shared_ptr<Members> CodeModule::Members() {
    const CodeMap& m = map();
    auto coll = std::make_shared<class Members>();
    coll->module_ = selfOf(this);
    auto add = [&](const std::string& name, MemberType type, Scope scope, bool isStatic, int location) {
        for (const auto& existing : coll->items_)
            if (vbrt::equalsNoCase(existing->name_, name)) return;
        auto mem = std::make_shared<Member>();
        mem->name_ = name;
        mem->type_ = type;
        mem->scope_ = scope;
        mem->static_ = isStatic;
        mem->codeLocation_ = location;
        mem->module_ = selfOf(this);
        mem->collection_ = coll;
        coll->items_.push_back(mem);
    };
    // Declarations report their statementNo as CodeLocation and procedures their bodyLine.
    for (const auto& d : m.decls) add(d.name, d.memberType, d.scope, d.isStatic, d.statementNo);
    for (const auto& p : m.procs) add(p.name, p.memberType, p.scope, p.isStatic, p.bodyLine);
    return coll;
}

namespace {

// "Attribute Name.VB_Attr = value": the value when the line is that attribute.
bool attributeLine(std::string_view line, std::string_view member, std::string_view attr, std::string* value) {
    // Leading blanks are skipped, but the "Attribute " prefix must match exactly in case, while
    // the "member.attr" key is compared without case. For "Attribute Foo.VB_HelpID = 12", member
    // Foo and attr VB_HelpID, value becomes "12".
    line = vbrt::trimLeftBlanks(line);
    if (line.substr(0, 10) != "Attribute ") return false;
    line.remove_prefix(10);
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    std::string_view key = vbrt::trimRightSpaces(line.substr(0, eq));
    std::string want = std::string(member) + "." + std::string(attr);
    if (!vbrt::equalsNoCase(key, want)) return false;
    if (value) {
        *value = std::string(vbrt::trimLeftSpaces(line.substr(eq + 1)));
    }
    return true;
}

}  // namespace

// Attributes still attached to lines are searched first, then those detached by a deletion. The
// first match wins, and the result is empty when there is none.
std::string CodeModule::attribute(const std::string& member, const std::string& attr) const {
    std::string value;
    for (const auto& l : lines())
        for (const auto& h : l.hidden)
            if (attributeLine(h, member, attr, &value)) return value;
    for (const auto& d : Parent()->source().detachedAttributes())
        if (attributeLine(d.line, member, attr, &value)) return value;
    return {};
}

// Only the first matching attribute is changed: an empty value erases it, otherwise the whole line
// is rewritten in a normalized "Attribute M.A = v" form. The loop returns right after the erase,
// so the invalidated iterator is never advanced.
void CodeModule::setAttribute(const std::string& member, const std::string& attr, const std::string& value) {
    auto& l = lines();
    std::string fresh = "Attribute " + member + "." + attr + " = " + value;
    for (auto& line : l)
        for (auto it = line.hidden.begin(); it != line.hidden.end(); ++it)
            if (attributeLine(*it, member, attr, nullptr)) {
                if (value.empty())
                    line.hidden.erase(it);
                else
                    *it = fresh;
                edited();
                return;
            }
    // Detached attributes are updated the same way, so an attribute waiting for its member keeps
    // the newest value.
    auto& detached = Parent()->source().detachedAttributes();
    for (auto it = detached.begin(); it != detached.end(); ++it)
        if (attributeLine(it->line, member, attr, nullptr)) {
            if (value.empty())
                detached.erase(it);
            else
                it->line = fresh;
            edited();
            return;
        }
    // Clearing an attribute that does not exist changes nothing and does not mark the component
    // edited.
    if (value.empty()) return;
    const CodeMap& m = map();
    int after = 0;
    // A new attribute goes under the declaration end of the member's procedure. The first match
    // sets the line and later only a Property Get overrides it: Let ending at 20 and Get at 30
    // give 30, while Get at 30 followed by Let at 40 keeps 30.
    for (const auto& p : m.procs)
        if (vbrt::equalsNoCase(p.name, member) && (after == 0 || p.kind == vbext_pk_Get)) after = p.declEndLine;
    // Falls back to the last line of a variable declaration of that name; raises 35 when the
    // module has no such member at all.
    if (after == 0)
        for (const auto& d : m.decls)
            if (vbrt::equalsNoCase(d.name, member)) {
                after = d.lastLine;
                break;
            }
    if (after == 0) automation::raise(35, "Member", "No member " + member);
    l[static_cast<std::size_t>(after - 1)].hidden.push_back(fresh);
    edited();
}

// The pane and its code window are created once, on first request, and then kept for the module's
// life; later calls return the same pane.
CodePanePtr CodeModule::CodePane() {
    auto c = Parent();
    c->checkAlive();
    if (!pane_) {
        auto v = c->vbe();
        pane_ = std::make_shared<class CodePane>();
        pane_->module_ = selfOf(this);
        auto proj = c->project();
        auto owner = std::static_pointer_cast<automation::Object>(pane_);
        pane_->window_ =
            v->Windows()->add(vbext_wt_CodeWindow, c->codeWindowCaption(), [&](Window& w) { w.owner = owner; });
        // Registers the new pane with the VBE, which is where CodePanes later lists it.
        v->paneOpened(pane_);
    }
    return pane_;
}

// Built once per process and shared by every CodeModule.
const ClassInfo& CodeModule::classInfo() const {
    static const ClassInfo info =
        ClassBuilder<CodeModule>("CodeModule")
            .property("Parent", &CodeModule::Parent)
            .property("VBE", [](CodeModule& m) { return obj(m.Parent()->vbe()); })
            .property("Name", [](CodeModule& m) { return Variant(m.Parent()->Name()); })
            .property("CodePane", &CodeModule::CodePane)
            .property("CountOfLines", &CodeModule::CountOfLines)
            .property("CountOfDeclarationLines", &CodeModule::CountOfDeclarationLines)
            .indexedProperty("Lines", &CodeModule::Lines)
            .params({"StartLine", "Count"})
            .method("InsertLines", &CodeModule::InsertLines)
            .params({"Line", "String"})
            .method("DeleteLines",
                    [](CodeModule& m, Args& a) {
                        // Count is optional and defaults to 1, matching the C++ default.
                        m.DeleteLines(a.get(0).toLong(), a.opt(1, Variant(int32_t(1))).toLong());
                        return Variant();
                    })
            .params({"StartLine", "Count"})
            .method("ReplaceLine", &CodeModule::ReplaceLine)
            .params({"Line", "String"})
            .method("AddFromString", &CodeModule::AddFromString)
            .params({"String"})
            .method("AddFromFile", &CodeModule::AddFromFile)
            .params({"FileName"})
            .indexedProperty("ProcOfLine",
                             [](CodeModule& m, Args& a) {
                                 ProcKind k = vbext_pk_Proc;
                                 std::string name = m.ProcOfLine(a.get(0).toLong(), k);
                                 // The kind is written back only when the caller passed the
                                 // ProcKind argument.
                                 if (a.size() > 1) a.ref(1) = Variant(int32_t(k));
                                 return Variant(name);
                             })
            .params({"Line", "ProcKind"})
            .indexedProperty("ProcStartLine", &CodeModule::ProcStartLine)
            .params({"ProcName", "ProcKind"})
            .indexedProperty("ProcBodyLine", &CodeModule::ProcBodyLine)
            .params({"ProcName", "ProcKind"})
            .indexedProperty("ProcCountLines", &CodeModule::ProcCountLines)
            .params({"ProcName", "ProcKind"})
            .method("Find",
                    [](CodeModule& m, Args& a) {
                        // The four position arguments are by reference: they bound the search, and
                        // they are overwritten only on a match, so after a failed search the
                        // caller's values are unchanged.
                        FindRange r{a.get(1).toLong(), a.get(2).toLong(), a.get(3).toLong(), a.get(4).toLong()};
                        // Positions 5 to 7 follow the params list below (WholeWord, MatchCase,
                        // PatternSearch), and each defaults to false.
                        FindOptions o{a.opt(5, Variant(false)).toBool(), a.opt(6, Variant(false)).toBool(),
                                      a.opt(7, Variant(false)).toBool()};
                        bool found = m.Find(a.get(0).toString(), r, o);
                        if (found) {
                            a.ref(1) = Variant(int32_t(r.startLine));
                            a.ref(2) = Variant(int32_t(r.startColumn));
                            a.ref(3) = Variant(int32_t(r.endLine));
                            a.ref(4) = Variant(int32_t(r.endColumn));
                        }
                        return Variant(found);
                    })
            .params({"Target", "StartLine", "StartColumn", "EndLine", "EndColumn", "WholeWord", "MatchCase",
                     "PatternSearch"})
            .property("Members", &CodeModule::Members)
            .build();
    return info;
}

// ----------------------------------------------------------- Member, Members

std::shared_ptr<Members> Member::Collection() const {
    // When the original collection has been released, a fresh one is built from the module; it
    // holds the module strongly, so its Parent still works. The result is null once the module
    // itself is gone.
    if (auto c = collection_.lock()) return c;
    auto m = module_.lock();
    return m ? m->Members() : nullptr;
}

std::shared_ptr<CodeModule> Member::module() const {
    auto m = module_.lock();
    if (!m) automation::raise(kErrRemoved, "Member", "The module of " + name_ + " is gone");
    return m;
}

namespace {

std::string unquoted(const std::string& v) {
    // Only a value with quotes at both ends is unquoted, and doubled inner quotes collapse to one:
    // "a""b" becomes a"b. Anything else comes back unchanged.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        std::string out;
        for (std::size_t i = 1; i + 1 < v.size(); ++i) {
            out.push_back(v[i]);
            if (v[i] == '"' && v[i + 1] == '"') ++i;
        }
        return out;
    }
    return v;
}

// The inverse of unquoted: a"b becomes "a""b".
std::string quoted(const std::string& v) {
    std::string out = "\"";
    for (char c : v) {
        out.push_back(c);
        if (c == '"') out.push_back('"');
    }
    return out + "\"";
}

// "Page;Category" of VB_ProcData.VB_Invoke_Property.
std::pair<std::string, std::string> procData(const CodeModule& m, const std::string& name) {
    // VB_Invoke_Property is read first and VB_Invoke_PropertyPut only when that is empty. The
    // value splits at the first semicolon, so "Page1;Misc" gives page Page1 and category Misc;
    // with no semicolon the whole value is the page and the category is empty.
    std::string v = unquoted(m.attribute(name, "VB_ProcData.VB_Invoke_Property"));
    if (v.empty()) v = unquoted(m.attribute(name, "VB_ProcData.VB_Invoke_PropertyPut"));
    std::size_t semi = v.find(';');
    if (semi == std::string::npos) return {v, ""};
    return {v.substr(0, semi), v.substr(semi + 1)};
}

}  // namespace

std::string Member::Description() const { return unquoted(module()->attribute(name_, "VB_Description")); }
void Member::setDescription(const std::string& v) {
    // An empty description removes the attribute instead of storing an empty quoted string.
    module()->setAttribute(name_, "VB_Description", v.empty() ? "" : quoted(v));
}
// atoi gives 0 for a missing attribute, and setting 0 removes it, so 0 means "none" both ways.
int32_t Member::HelpContextID() const { return std::atoi(module()->attribute(name_, "VB_HelpID").c_str()); }
void Member::setHelpContextID(int32_t v) { module()->setAttribute(name_, "VB_HelpID", v ? std::to_string(v) : ""); }

// VB assigns its own dispatch numbers from this base to members without one.
static constexpr int32_t kAssignedDispId = 0x60030000;

// With no VB_UserMemId the member reports kAssignedDispId, and setting that value removes the
// attribute, so the two states stay interchangeable.
int32_t Member::StandardMethod() const {
    std::string v = module()->attribute(name_, "VB_UserMemId");
    return v.empty() ? kAssignedDispId : std::atoi(v.c_str());
}
void Member::setStandardMethod(int32_t v) {
    module()->setAttribute(name_, "VB_UserMemId", v == kAssignedDispId ? "" : std::to_string(v));
}
std::string Member::Category() const { return procData(*module(), name_).second; }
std::string Member::PropertyPage() const { return procData(*module(), name_).first; }
// The page is kept as read, but the result is always written under VB_Invoke_Property, even when
// it was read from VB_Invoke_PropertyPut; when both parts are empty the attribute is removed.
void Member::setCategory(const std::string& v) {
    auto [page, cat] = procData(*module(), name_);
    module()->setAttribute(name_, "VB_ProcData.VB_Invoke_Property",
                           page.empty() && v.empty() ? "" : quoted(page + ";" + v));
}
void Member::setPropertyPage(const std::string& v) {
    auto [page, cat] = procData(*module(), name_);
    module()->setAttribute(name_, "VB_ProcData.VB_Invoke_Property",
                           v.empty() && cat.empty() ? "" : quoted(v + ";" + cat));
}

// The flags are stored as quoted hex; a missing or unparsable value reads as 0, so every flag is
// off.
bool Member::flag(int32_t bit) const {
    std::string v = unquoted(module()->attribute(name_, "VB_MemberFlags"));
    return (std::strtol(v.c_str(), nullptr, 16) & bit) != 0;
}

void Member::setFlag(int32_t bit, bool on) {
    std::string v = unquoted(module()->attribute(name_, "VB_MemberFlags"));
    // For example, flags "40" (Hidden) with Bindable switched on give 0x44, written as "44" in
    // quotes.
    long flags = std::strtol(v.c_str(), nullptr, 16);
    long next = on ? (flags | bit) : (flags & ~static_cast<long>(bit));
    // Skips the write when nothing changes and the attribute exists, so reading and setting back
    // the same flag does not mark the component edited.
    if (next == flags && !v.empty()) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%lx", next);
    // A result of zero removes the attribute instead of writing "0".
    module()->setAttribute(name_, "VB_MemberFlags", next ? quoted(buf) : "");
}

const ClassInfo& Member::classInfo() const {
    static const ClassInfo info = [] {
        // inverted serves flags stored in the opposite sense: Browsable is true exactly when
        // kFlagNonBrowsable is clear, and setting it true clears that bit.
        auto flagProp = [](int32_t bit, bool inverted) {
            return std::make_pair(
                std::function<Variant(Member&)>([=](Member& m) { return Variant(m.flag(bit) != inverted); }),
                std::function<void(Member&, const Variant&)>(
                    [=](Member& m, const Variant& v) { m.setFlag(bit, v.toBool() != inverted); }));
        };
        auto [bindG, bindS] = flagProp(kFlagBindable, false);
        auto [browG, browS] = flagProp(kFlagNonBrowsable, true);
        auto [dbG, dbS] = flagProp(kFlagDefaultBind, false);
        auto [dispG, dispS] = flagProp(kFlagDisplayBind, false);
        auto [hidG, hidS] = flagProp(kFlagHidden, false);
        auto [reqG, reqS] = flagProp(kFlagRequestEdit, false);
        auto [uiG, uiS] = flagProp(kFlagUIDefault, false);
        return ClassBuilder<Member>("Member")
            .property("Name", &Member::Name)
            .property("Type", &Member::Type)
            .property("Scope", &Member::scope)
            .property("Static", &Member::isStatic)
            .property("CodeLocation", &Member::CodeLocation)
            .property("Collection", &Member::Collection)
            .property("Description", &Member::Description, &Member::setDescription)
            .property("HelpContextID", &Member::HelpContextID, &Member::setHelpContextID)
            .property("Hidden", hidG, hidS)
            .property("StandardMethod", &Member::StandardMethod, &Member::setStandardMethod)
            .property("Bindable", bindG, bindS)
            .property("Browsable", browG, browS)
            .property("Category", &Member::Category, &Member::setCategory)
            .property("DefaultBind", dbG, dbS)
            .property("DisplayBind", dispG, dispS)
            .property("PropertyPage", &Member::PropertyPage, &Member::setPropertyPage)
            .property("RequestEdit", reqG, reqS)
            .property("UIDefault", uiG, uiS)
            .property("CodeModule", &Member::module)
            .defaultMember("Name")
            .build();
    }();
    return info;
}

// Looks up by 1-based position or by name without case, matching against each member's Name().
std::shared_ptr<Member> Members::Item(const Variant& index) const {
    return itemOf(
        items_, index, [](const auto& x) { return x.Name(); }, "Members");
}

const ClassInfo& Members::classInfo() const {
    static const ClassInfo info = ClassBuilder<Members>("Members")
                                      .property("Count", &Members::Count)
                                      .indexedProperty("Item", &Members::Item)
                                      .property("Parent", &Members::Parent)
                                      .defaultMember("Item")
                                      .enumerable([](Members& m) { return enumerateAll(m.items()); })
                                      .build();
    return info;
}

// ------------------------------------------------------------------- CodePane

std::shared_ptr<VBE> CodePane::vbe() const {
    // Null once the module is gone; if the module lives but its component does not, Parent()
    // raises.
    auto m = module_.lock();
    return m ? m->Parent()->vbe() : nullptr;
}

// The pane keeps its top line through the module's edits, as it was put,
// and gives the lines the module has: a text replaced whole (deleted, then
// inserted) is seen where it was seen before.
int CodePane::lastLine() const {
    // Starts at the largest int, so when the module or its component is gone TopLine returns
    // topLine_ unchanged. Example: a top line of 50 in a module cut to 20 lines reads as 20, and
    // reads as 50 again once the module has 60 lines.
    int lines = std::numeric_limits<int>::max();
    // A pane whose component went keeps the lines it had.
    if (auto m = module_.lock()) automation::ignoringErrors([&] { lines = std::max(1, m->CountOfLines()); });
    return lines;
}

int CodePane::TopLine() const { return std::min(topLine_, lastLine()); }

void CodePane::setTopLine(int line) {
    auto m = CodeModule();
    int n = std::max(1, m->CountOfLines());
    if (line < 1 || line > n) automation::raise(5, "CodePane", "Line " + std::to_string(line) + " is out of range");
    topLine_ = line;
    if (auto v = vbe()) v->notify({Change::Selection, selfOf(this)});
}

void CodePane::GetSelection(int& startLine, int& startColumn, int& endLine, int& endColumn) const {
    startLine = sl_;
    startColumn = sc_;
    endLine = el_;
    endColumn = ec_;
}

void CodePane::SetSelection(int startLine, int startColumn, int endLine, int endColumn) {
    auto m = CodeModule();
    int n = std::max(1, m->CountOfLines());
    // Column 1 of the line after the last is the end of the last line, so
    // that a whole line is selected the same way everywhere.
    const bool pastLast = endLine == n + 1 && endColumn == 1 && startLine <= n;
    // Columns are checked only for being at least 1 and, on a single line, for not running
    // backwards; they are not checked against line lengths.
    if (startLine < 1 || endLine < startLine || (endLine > n && !pastLast) || startColumn < 1 || endColumn < 1 ||
        (endLine == startLine && endColumn < startColumn))
        automation::raise(5, "CodePane", "Invalid selection");
    sl_ = startLine;
    sc_ = startColumn;
    el_ = pastLast ? n : endLine;
    ec_ = pastLast ? static_cast<int>(m->Lines(n, 1).size()) + 1 : endColumn;
    if (auto v = vbe()) v->notify({Change::Selection, selfOf(this)});
}

// The window is shown and its component selected before the pane becomes active and gets focus, so
// the active pane always belongs to the selected component.
void CodePane::Show() {
    auto m = CodeModule();
    auto v = vbe();
    window_->setVisible(true);
    v->setSelectedVBComponent(m->Parent());
    v->setActiveCodePane(selfOf(this));
    v->focus(window_);
}

const ClassInfo& CodePane::classInfo() const {
    static const ClassInfo info = ClassBuilder<CodePane>("CodePane")
                                      .property("CodeModule", &CodePane::CodeModule)
                                      .property("Window", &CodePane::Window)
                                      .property("TopLine", &CodePane::TopLine, &CodePane::setTopLine)
                                      .property("CountOfVisibleLines", &CodePane::CountOfVisibleLines)
                                      .method("GetSelection",
                                              [](CodePane& p, Args& a) {
                                                  int sl, sc, el, ec;
                                                  p.GetSelection(sl, sc, el, ec);
                                                  a.ref(0) = Variant(int32_t(sl));
                                                  a.ref(1) = Variant(int32_t(sc));
                                                  a.ref(2) = Variant(int32_t(el));
                                                  a.ref(3) = Variant(int32_t(ec));
                                                  return Variant();
                                              })
                                      .params({"StartLine", "StartColumn", "EndLine", "EndColumn"})
                                      .method("SetSelection", &CodePane::SetSelection)
                                      .params({"StartLine", "StartColumn", "EndLine", "EndColumn"})
                                      .method("Show", &CodePane::Show)
                                      .property("Collection", [](CodePane& p) { return obj(p.vbe()->CodePanes()); })
                                      .property("VBE", &CodePane::vbe)
                                      .property("CodePaneView", [](CodePane&) { return Variant(int32_t(0)); })
                                      .build();
    return info;
}

// The VBE holds panes weakly; released ones are skipped, so Count and positions cover live panes
// only, in the VBE's order.
std::vector<CodePanePtr> CodePanes::items() const {
    std::vector<CodePanePtr> out;
    if (auto v = vbe.lock())
        for (const auto& w : v->panes)
            if (auto p = w.lock()) out.push_back(p);
    return out;
}

int CodePanes::Count() const { return static_cast<int>(items().size()); }

CodePanePtr CodePanes::Item(const Variant& index) const {
    auto all = items();
    // Unlike Members.Item, a pane is found only by 1-based position; anything outside 1 to Count
    // raises not found.
    int pos = index.toLong();
    if (pos < 1 || pos > static_cast<int>(all.size())) raiseNotFound("CodePanes");
    return all[static_cast<std::size_t>(pos - 1)];
}

const ClassInfo& CodePanes::classInfo() const {
    static const ClassInfo info = ClassBuilder<CodePanes>("CodePanes")
                                      .property("Count", &CodePanes::Count)
                                      .indexedProperty("Item", &CodePanes::Item)
                                      .property("Current",
                                                [](CodePanes& c) {
                                                    // Null when the VBE is gone, and otherwise whatever
                                                    // pane Show last made active.
                                                    auto v = c.vbe.lock();
                                                    return obj(v ? v->ActiveCodePane() : nullptr);
                                                })
                                      .property("Parent", &CodePanes::vbe)
                                      .property("VBE", &CodePanes::vbe)
                                      .defaultMember("Item")
                                      .enumerable([](CodePanes& c) { return enumerateAll(c.items()); })
                                      .build();
    return info;
}

}  // namespace ide
