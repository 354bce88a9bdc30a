// ksMacroHelp: its life, the macro environment, menus, the add-in list and
// the class table. The IDE members are in ksMacroHelp_ide.cpp.
#include "addin/macro/help/ksMacroHelp.h"

#include <exception>
#include <limits>

#include "common/vbhsettings/Settings.h"
#include "common/vbhtoolset/tool_picture.h"
#include "automation/error.h"
#include "automation/registry.h"
#include "ide/model_util.h"
#include "addin/macro/ksAwk.h"
#include "addin/macro/help/ksMacroEditor.h"
#include "addin/macro/speller/ksSpeller.h"
#include "addin/formatter/ks_code_lines.h"
#include "common/vbhsettings/mAddIn.h"
#include "addin/macro/macro_strings.h"

using automation::Args;
using automation::CollectionPtr;
using automation::ObjectPtr;
using automation::Variant;

namespace {

// The source name passed with every error this file raises.
constexpr const char* kSource = "ksMacroHelp";

// The new collection is stored in the held pointer, so every later call hands out that same object
// rather than a copy.
CollectionPtr madeOnFirstUse(CollectionPtr& held) {
    if (!held) held = automation::Collection::create();
    return held;
}

// Remove the key when there, then add the item under it: the entry moves
// to the end.
void replaceItem(automation::Collection& collection, const Variant& item, const Variant& key) {
    // Example: keys a, b, c, and replacing b gives a, c, b with b's new item; an absent key is
    // just appended. Because the two steps fail separately, a failing add leaves the key removed.
    automation::ignoringErrors([&] { collection.Remove(key); });
    automation::ignoringErrors([&] { collection.Add(item, key); });
}

// The image bytes of a picture: a tool's button picture, or the bytes of an
// image file given as text.
std::string pictureBytes(const Variant& bitmap) {
    // A string is taken as the image bytes themselves, unchanged.
    if (bitmap.isString()) return bitmap.toString();
    auto picture = std::dynamic_pointer_cast<ToolPicture>(bitmap.toObject());
    // Any value that is not a ToolPicture, Nothing included, raises 13.
    if (!picture) automation::raise(13, kSource);
    return picture->storedBytes();
}

void putFace(const ObjectPtr& control, const Variant& bitmap) {
    auto button = std::dynamic_pointer_cast<ide::CommandBarControl>(control);
    // A control that is not a command bar control raises 438 before the picture is read.
    if (!button) automation::raise(438, kSource);
    button->face = pictureBytes(bitmap);
    // The IDE is told of the command bar change only when the button has a VBE; without one, the
    // face is stored without notice.
    if (auto vbe = button->vbe()) vbe->notify({ide::Change::CommandBars, button});
}

}  // namespace

// Members are built in declaration order. smartSave_ reaches the global collection through this,
// so it sees the collection made on first use, not a copy.
ksMacroHelp::ksMacroHelp()
    : formatter_(std::make_shared<ksformatter::ksCodeLines>()),
      speller_(std::make_shared<ksSpeller>()),
      macroEditor_(std::make_shared<ksMacroEditor>()),
      smartSave_([this] { return GlobalCollection(); }) {
    // Every outcome parseAccess_ reports is stored in parserError_ and parserErrorDescription_,
    // which ParserError and ParserErrorDescription read back.
    parseAccess_.setOutcomeSink([this](int32_t error, const std::string& text) { setParserError(error, text); });
}

ksMacroHelp::~ksMacroHelp() {
    // These two go first, explicitly; the remaining members are then destroyed in reverse
    // declaration order.
    formatter_.reset();
    speller_.reset();
}

// ------------------------------------------------------- inside the add-in

void ksMacroHelp::SetVBInst(ide::VBEPtr root) { vbInst_ = std::move(root); }

// A fresh collection replaces the pointer; Clear is never called on the old one.
void ksMacroHelp::ClearEventArgs() { eventArgs_ = automation::Collection::create(); }

void ksMacroHelp::AddEventArg(const Variant& item, const Variant& key) {
    // EventArgs makes the collection first if none exists yet.
    automation::ignoringErrors([&] { EventArgs()->Add(item, key); });
}

void ksMacroHelp::setEventArgs(CollectionPtr args) {
    eventArgs_ = args ? std::move(args) : automation::Collection::create();
}

void ksMacroHelp::SetCommandArgs(CollectionPtr args) {
    commandArgs_ = args ? std::move(args) : automation::Collection::create();
}

void ksMacroHelp::setParserError(int32_t number, std::string description) {
    // Stored as a 32-bit number; narrowing to 16 bits happens only when it is read.
    parserError_ = number;
    parserErrorDescription_ = std::move(description);
}

int16_t ksMacroHelp::ParserError() const {
    // Raises 6 when the stored number does not fit 16 bits. Example: 40000 raises, while -1 and
    // 32767 come back unchanged.
    if (parserError_ < std::numeric_limits<int16_t>::min() || parserError_ > std::numeric_limits<int16_t>::max())
        automation::raise(6, kSource);
    return static_cast<int16_t>(parserError_);
}

// --------------------------------------------------------- the environment

CollectionPtr ksMacroHelp::CommandArgs() { return madeOnFirstUse(commandArgs_); }

void ksMacroHelp::AddCommandArg(const Variant& item, const Variant& key) {
    // Adding under a key that is already there fails, and the failure is dropped.
    automation::ignoringErrors([&] { CommandArgs()->Add(item, key); });
}

void ksMacroHelp::ReplaceCommandArg(const Variant& item, const Variant& key) { replaceItem(*CommandArgs(), item, key); }

// This replaces the pointer, like ClearEventArgs, so a caller holding the old collection keeps its
// entries.
void ksMacroHelp::ClearCommandArgs() { commandArgs_ = automation::Collection::create(); }

CollectionPtr ksMacroHelp::EventArgs() { return madeOnFirstUse(eventArgs_); }

// The same collection lives until this helper goes, since only this pointer and the objects it was
// handed to keep it.
CollectionPtr ksMacroHelp::GlobalCollection() { return madeOnFirstUse(globalCollection_); }

void ksMacroHelp::ReplaceGlobalItem(const Variant& item, const Variant& key) {
    replaceItem(*GlobalCollection(), item, key);
}

// A separate collection each call, shared with nothing.
CollectionPtr ksMacroHelp::NewCollection() const { return automation::Collection::create(); }

// A new ksAwk each call, so macros do not share awk state through it.
std::shared_ptr<ksAwk> ksMacroHelp::CreateAwk() const { return std::make_shared<ksAwk>(); }

// Read from Settings on every call rather than cached here.
std::string ksMacroHelp::MacroPath() const { return Settings::MacroPath(); }

std::string ksMacroHelp::ToolsetPath() const { return Settings::ToolsetPath(); }

// ---------------------------------------------------- menus and add-in list

std::shared_ptr<ide::CommandBarControl> ksMacroHelp::AddMenuEntry(const ObjectPtr& menu, const std::string& caption,
                                                                  const Variant& bitmap) {
    // A null menu gives null without an error.
    if (!menu) return nullptr;
    // A failing step ends the member with nothing; a control already added
    // stays on the menu.
    std::shared_ptr<ide::CommandBarControl> button;
    automation::ignoringErrors([&] {
        // Controls is fetched from the menu by name, and its Add is called with the single
        // argument 1.
        Args add{Variant(int32_t(1))};
        ObjectPtr control =
            automation::invoke(menu->get("Controls"), "Add", automation::CallKind::Method, add).toObject();
        // When Add returns no object, button stays null.
        if (!control) return;
        // The caption is set before the face, so if putFace raises, a captioned control stays on
        // the menu and null is returned.
        control->let("Caption", Variant(caption));
        if (!bitmap.isMissing()) putFace(control, bitmap);
        // Without a bitmap, a control that is not a CommandBarControl gives null here although it
        // stays added.
        button = std::dynamic_pointer_cast<ide::CommandBarControl>(control);
    });
    return button;
}

void ksMacroHelp::AddBitmapToMenuEntry(const ObjectPtr& menu, const Variant& bitmap) {
    // A null menu does nothing; anything else goes to putFace unguarded.
    if (menu) putFace(menu, bitmap);
}

void ksMacroHelp::AddToVbaddinIni(const std::string& progId, int32_t value) {
    // Example: -1 (Basic True) and 5 both write 1; only 0 writes 0.
    mAddIn::AddToAddinIni(progId, value != 0 ? 1 : 0);
}

void ksMacroHelp::DisconnectAddIn(const std::string& progId) {
    automation::ignoringErrors([&] {
        // The outer guard covers a missing IDE root (91) and a ProgId the IDE's add-in list does
        // not hold.
        auto addin = root()->Addins()->Item(Variant(progId));
        // Each step is guarded on its own, so Update still runs when clearing Connect fails.
        automation::ignoringErrors([&] { addin->setConnect(false); });
        automation::ignoringErrors([&] { addin->Collection()->Update(); });
    });
}

// ------------------------------------------------------------- class table

namespace {

Variant objectOf(const ObjectPtr& p) { return Variant(p); }

template <class T>
std::shared_ptr<T> argOf(const Args& a, std::size_t i) {
    // ide::argAs does the conversion of the argument to T.
    return ide::argAs<T>(a.get(i));
}

// An object argument that may be Nothing.
ObjectPtr objectArg(const Args& a, std::size_t i) { return a.get(i).toObject(); }

// An omitted showMessage means True, matching the C++ default.
bool showMessageArg(const Args& a) { return a.opt(0, Variant(true)).toBool(); }

// Info may be any object; only a collection has anything to write.
void assignMemberInformation(ksMacroHelp& h, const Args& a, const Variant& info) {
    // Both the let and the set of MemberInformation come here. A non-member or non-collection
    // becomes null, and setMemberInformation then returns without writing.
    auto member = std::dynamic_pointer_cast<ide::Member>(objectArg(a, 0));
    h.setMemberInformation(member, std::dynamic_pointer_cast<automation::Collection>(info.toObject()));
}

// A member without arguments of its own applies any given to what it
// returns, as Basic does: Windows("Immediate"), GlobalCollection("key").
std::function<Variant(ksMacroHelp&, Args&)> withoutArguments(std::function<Variant(ksMacroHelp&)> member) {
    // Example: GlobalCollection("key") calls GlobalCollection() and then indexes its result with
    // "key".
    return [member = std::move(member)](ksMacroHelp& h, Args& a) { return automation::applyIndex(member(h), a); };
}

}  // namespace

const automation::ClassInfo& ksMacroHelp::classInfo() const {
    using H = ksMacroHelp;
    // Built once, by this immediately called lambda, on the first call from any instance.
    static const automation::ClassInfo info = [] {
        automation::ClassInfo built =
            automation::ClassBuilder<H>("ksMacroHelp")
                .method("ActivateCodePane",
                        [](H& h, Args& a) {
                            h.ActivateCodePane(argOf<ide::CodePane>(a, 0));
                            return Variant();
                        })
                .property("ActiveCodeModule", [](H& h) { return objectOf(h.ActiveCodeModule()); })
                .method("ActiveCodePane", withoutArguments([](H& h) { return objectOf(h.ActiveCodePane()); }))
                .property("ActiveDesigner", [](H& h) { return objectOf(h.ActiveDesigner()); })
                .property("ActiveForm", [](H& h) { return objectOf(h.ActiveForm()); })
                .indexedProperty(
                    "ActiveMember",
                    [](H& h, Args& a) {
                        int32_t kind = 0;
                        auto member = h.ActiveMember(kind);
                        // When the caller passes argument 0, the procedure kind is written back
                        // into it, so a Basic caller gets it as an out argument.
                        if (a.has(0)) a.ref(0) = Variant(kind);
                        return objectOf(member);
                    },
                    {},
                    [](H& h, Args& a, const Variant& v) {
                        // A missing kind defaults to 0; the assigned value is converted to a
                        // member.
                        h.setActiveMember(a.opt(0, Variant(int32_t(0))).toLong(), ide::argAs<ide::Member>(v));
                    })
                .property("ActiveProcedureName", [](H& h) { return Variant(h.ActiveProcedureName()); })
                .property("ActiveProcedureType", [](H& h) { return Variant(h.ActiveProcedureType()); })
                .method("ActiveVBProject", withoutArguments([](H& h) { return objectOf(h.ActiveVBProject()); }))
                .method("ActiveWindow", withoutArguments([](H& h) { return objectOf(h.ActiveWindow()); }))
                .method("AddAccelerator",
                        [](H&, Args& a) {
                            // The third argument defaults to False.
                            return Variant(MacroStrings::AddAccelerator(a.get(0).toString(), a.get(1).toString(),
                                                                        a.opt(2, Variant(false)).toBool()));
                        })
                .method("AddBitmapToMenuEntry",
                        [](H& h, Args& a) {
                            h.AddBitmapToMenuEntry(objectArg(a, 0), a.get(1));
                            return Variant();
                        })
                .method("AddCommandArg",
                        [](H& h, Args& a) {
                            h.AddCommandArg(a.get(0), a.get(1));
                            return Variant();
                        })
                .method("AddMenuEntry",
                        [](H& h, Args& a) {
                            // An omitted bitmap passes as missing, and AddMenuEntry then puts no
                            // face on the button.
                            return objectOf(
                                h.AddMenuEntry(objectArg(a, 0), a.get(1).toString(), a.opt(2, Variant::missing())));
                        })
                .method("AddToVbaddinIni",
                        [](H& h, Args& a) {
                            // An omitted value passes 0, which writes 0.
                            h.AddToVbaddinIni(a.get(0).toString(), a.opt(1, Variant(int32_t(0))).toLong());
                            return Variant();
                        })
                .method("ArrayToString", [](H&, Args& a) { return Variant(MacroStrings::ArrayToString(a.get(0))); })
                .method("ClearCommandArgs",
                        [](H& h, Args&) {
                            h.ClearCommandArgs();
                            return Variant();
                        })
                .indexedProperty("CodeModuleLocation",
                                 [](H& h, Args& a) {
                                     // memberType defaults to 0 and only matters for methods and
                                     // properties.
                                     return Variant(h.CodeModuleLocation(argOf<ide::Member>(a, 0),
                                                                         a.opt(1, Variant(int32_t(0))).toLong()));
                                 })
                .property("CommandArgs", [](H& h) { return objectOf(h.CommandArgs()); })
                .method("CreateAwk", withoutArguments([](H& h) { return objectOf(h.CreateAwk()); }))
                .property("CurrentEvent", [](H& h) { return Variant(h.CurrentEvent()); })
                .method("DisconnectAddIn",
                        [](H& h, Args& a) {
                            h.DisconnectAddIn(a.get(0).toString());
                            return Variant();
                        })
                .property("EventArgs", [](H& h) { return objectOf(h.EventArgs()); })
                .property("Formatter", [](H& h) { return objectOf(h.Formatter()); })
                .method("GetAccelerator",
                        [](H&, Args& a) { return Variant(MacroStrings::GetAccelerator(a.get(0).toString())); })
                .indexedProperty("GetCodeModule", [](H& h, Args& a) { return objectOf(h.GetCodeModule(a.get(0))); })
                .indexedProperty("GetMember", [](H& h, Args& a) { return objectOf(h.GetMember(a.get(0).toString())); })
                .method("GlobalCollection", withoutArguments([](H& h) { return objectOf(h.GlobalCollection()); }))
                .method("HasActiveCodePane",
                        [](H& h, Args& a) { return Variant(h.HasActiveCodePane(showMessageArg(a))); })
                .method("HasActiveForm", [](H& h, Args& a) { return Variant(h.HasActiveForm(showMessageArg(a))); })
                .method("HasActiveVBProject",
                        [](H& h, Args& a) { return Variant(h.HasActiveVBProject(showMessageArg(a))); })
                .method("HasGet", [](H& h, Args& a) { return Variant(h.HasGet(objectArg(a, 0))); })
                .method("HasLet", [](H& h, Args& a) { return Variant(h.HasLet(objectArg(a, 0))); })
                .method("HasSelectedVBComponent",
                        [](H& h, Args& a) { return Variant(h.HasSelectedVBComponent(showMessageArg(a))); })
                .method("HasSelectedVBControls",
                        [](H& h, Args& a) { return Variant(h.HasSelectedVBControls(showMessageArg(a))); })
                .method("HasSet", [](H& h, Args& a) { return Variant(h.HasSet(objectArg(a, 0))); })
                .property("MacroEditor", [](H& h) { return objectOf(h.MacroEditor()); })
                .method("MacroPath", withoutArguments([](H& h) { return Variant(h.MacroPath()); }))
                .method("MainWindow", withoutArguments([](H& h) { return objectOf(h.MainWindow()); }))
                .indexedProperty(
                    "MemberInformation",
                    [](H& h, Args& a) { return objectOf(h.MemberInformation(argOf<ide::Member>(a, 0))); },
                    [](H& h, Args& a, const Variant& v) { assignMemberInformation(h, a, v); },
                    [](H& h, Args& a, const Variant& v) { assignMemberInformation(h, a, v); })
                .method("NewCollection", withoutArguments([](H& h) { return objectOf(h.NewCollection()); }))
                .method("Quote", [](H&, Args& a) { return Variant(MacroStrings::Quote(a.get(0).toString())); })
                .method("RemoveAccelerator",
                        [](H&, Args& a) { return Variant(MacroStrings::RemoveAccelerator(a.get(0).toString())); })
                .method("ReplaceCommandArg",
                        [](H& h, Args& a) {
                            h.ReplaceCommandArg(a.get(0), a.get(1));
                            return Variant();
                        })
                .method("ReplaceGlobalItem",
                        [](H& h, Args& a) {
                            h.ReplaceGlobalItem(a.get(0), a.get(1));
                            return Variant();
                        })
                .method("SelectedVBComponent", withoutArguments([](H& h) { return objectOf(h.SelectedVBComponent()); }))
                .method("SortText", [](H&, Args& a) { return Variant(MacroStrings::SortText(a.get(0).toString())); })
                .property("Speller", [](H& h) { return objectOf(h.Speller()); })
                .method("StrCount",
                        [](H&, Args& a) {
                            return Variant(MacroStrings::StrCount(a.get(0).toString(), a.get(1).toString()));
                        })
                .method("StringiReplace",
                        [](H&, Args& a) {
                            return Variant(MacroStrings::StringiReplace(a.get(0).toString(), a.get(1).toString(),
                                                                        a.get(2).toString(), a.get(3).toInteger()));
                        })
                .method("StringReplace",
                        [](H&, Args& a) {
                            return Variant(MacroStrings::StringReplace(a.get(0).toString(), a.get(1).toString(),
                                                                       a.get(2).toString(), a.get(3).toInteger()));
                        })
                .method("StringToArray",
                        [](H&, Args& a) {
                            // The result is written into argument 1 by reference; the member
                            // itself returns nothing.
                            MacroStrings::StringToArray(a.get(0).toString(), a.ref(1));
                            return Variant();
                        })
                .method("StripQuotes",
                        [](H&, Args& a) { return Variant(MacroStrings::StripQuotes(a.get(0).toString())); })
                .method("Strnpos",
                        [](H&, Args& a) {
                            return Variant(
                                MacroStrings::Strnpos(a.get(0).toString(), a.get(1).toString(), a.get(2).toInteger()));
                        })
                .method("Strpbrk",
                        [](H&, Args& a) {
                            return Variant(MacroStrings::Strpbrk(a.get(0).toString(), a.get(1).toString()));
                        })
                .method("ToolsetPath", withoutArguments([](H& h) { return Variant(h.ToolsetPath()); }))
                .method("UnQuote", [](H&, Args& a) { return Variant(MacroStrings::UnQuote(a.get(0).toString())); })
                .property("VBInst", [](H& h) { return objectOf(h.VBInst()); })
                .method("VBProjects", withoutArguments([](H& h) { return objectOf(h.VBProjects()); }))
                .method("Windows", withoutArguments([](H& h) { return objectOf(h.Windows()); }))
                .method("HasOpenCodePane",
                        [](H& h, Args& a) { return Variant(h.HasOpenCodePane(argOf<ide::VBComponent>(a, 0))); })
                .build();
        // Code get and set, Smart Save and parse access at their slots.
        macrohelp::insertCodeHelpMembers(built);
        // The code help members are already inserted into the table when it is returned, so it
        // holds them alongside the ones built above.
        return built;
    }();
    return info;
}

void registerMacroHelpClasses() {
    auto& registry = automation::Registry::instance();
    // Each factory call makes a new instance, so two helpers share no global collection, arguments
    // or extension registry.
    registry.registerClass("VBHalvornex5.ksMacroHelp", [] { return std::make_shared<ksMacroHelp>(); });
    registry.registerClass("VBHalvornex5.ksMacroEditor", [] { return std::make_shared<ksMacroEditor>(); });
}
