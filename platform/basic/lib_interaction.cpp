// The run-time library's ways out of the macro: MsgBox and InputBox through
// the prompter, Shell through the launcher with an argument vector,
// Environ, DoEvents, CreateObject, Command, Err and Error; and the settings
// functions over the suite's per-user settings store.
#include <algorithm>
#include <cstdlib>

#include "automation/registry.h"
#include "basic/builtin_args.h"
#include "basic/builtins.h"
#include "basic/err_object.h"
#include "vbprofile/settings_store.h"
#include "vbrt/command_line.h"

extern char** environ;

namespace basic {

using automation::raise;

namespace {

Variant fnMsgBox(Interp& in, BuiltinArgs& a) {
    std::string prompt = textArg(a, 0);
    int buttons = optLong(a, 1, 0);
    std::string title = optText(a, 2, "");
    int answer = in.prompter ? in.prompter->msgBox(prompt, buttons, title) : 1;
    return Variant(static_cast<int16_t>(answer));
}

Variant fnInputBox(Interp& in, BuiltinArgs& a) {
    std::string prompt = textArg(a, 0);
    std::string title = optText(a, 1, "");
    std::string fallback = optText(a, 2, "");
    std::optional<std::string> answer = in.prompter ? in.prompter->inputBox(prompt, title, fallback) : std::nullopt;
    return Variant(answer.value_or(std::string()));
}

// Each part held to 0-255; a negative one is an error.
Variant fnRGB(Interp&, BuiltinArgs& a) {
    int32_t rgb = 0;
    for (int i = 0; i < 3; ++i) {
        int32_t c = longArg(a, i);
        if (c < 0) raise(5);
        rgb |= std::min(c, 255) << (8 * i);
    }
    return Variant(rgb);
}

Variant fnQBColor(Interp&, BuiltinArgs& a) {
    static const int32_t colours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    int32_t n = longArg(a, 0);
    if (n < 0 || n > 15) raise(5);
    return Variant(colours[n]);  // blue highest, red lowest, as colour values hold them
}

Variant fnErl(Interp& in, BuiltinArgs&) { return Variant(in.err().erl); }

// The range Number falls in, as "lower:upper" with both padded to the
// width of the largest.
Variant fnPartition(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    int64_t n = longArg(a, 0), start = longArg(a, 1), stop = longArg(a, 2), step = longArg(a, 3);
    if (start < 0 || stop <= start || step < 1) raise(5);
    int width = static_cast<int>(std::max(std::to_string(stop + 1).size(), std::to_string(start - 1).size()));
    auto pad = [&](int64_t v) {
        std::string t = std::to_string(v);
        return std::string(static_cast<std::size_t>(std::max<int>(0, width - static_cast<int>(t.size()))), ' ') + t;
    };
    if (n < start) return Variant(std::string(static_cast<std::size_t>(width), ' ') + ":" + pad(start - 1));
    if (n > stop) return Variant(pad(stop + 1) + ":" + std::string(static_cast<std::size_t>(width), ' '));
    int64_t low = start + (n - start) / step * step;
    int64_t high = std::min(low + step - 1, stop);
    return Variant(pad(low) + ":" + pad(high));
}

Variant fnShell(Interp& in, BuiltinArgs& a) {
    std::vector<std::string> argv = vbrt::splitCommandLine(textArg(a, 0));
    int style = optLong(a, 1, 2);
    if (argv.empty()) raise(5);
    long long pid = in.launcher ? in.launcher->start(argv, style) : 0;
    if (pid == 0) raise(53);
    return Variant(static_cast<double>(pid));
}

Variant fnEnviron(Interp&, BuiltinArgs& a) {
    const Variant& key = a.get(0);
    if (key.isString()) {
        const char* v = std::getenv(key.toString().c_str());
        return Variant(std::string(v ? v : ""));
    }
    int32_t n = key.toLong();
    if (n < 1) raise(5);
    for (int32_t i = 1; environ && environ[i - 1]; ++i)
        if (i == n) return Variant(std::string(environ[i - 1]));
    return Variant(std::string());
}

Variant fnDoEvents(Interp& in, BuiltinArgs&) {
    in.doEvents();
    return Variant(int16_t(0));
}

Variant fnCreateObject(Interp&, BuiltinArgs& a) { return Variant(automation::createObject(textArg(a, 0))); }
// Other programs' running objects and files are no objects here.
Variant fnGetObject(Interp&, BuiltinArgs&) { unsupported("GetObject"); }

// A member named at run time: vbMethod, vbGet, vbLet or vbSet; a Let or Set
// takes its value as the last argument.
Variant fnCallByName(Interp&, BuiltinArgs& a) {
    automation::ObjectPtr target = a.get(0).toObject();
    if (!target) raise(91);
    std::string name = textArg(a, 1);
    automation::CallKind kind;
    switch (longArg(a, 2)) {
    case 1: kind = automation::CallKind::Method; break;
    case 2: kind = automation::CallKind::Get; break;
    case 4: kind = automation::CallKind::Let; break;
    case 8: kind = automation::CallKind::Set; break;
    default: raise(5);
    }
    automation::Args args;
    for (int i = 3; i < a.count(); ++i) args.push(a.v[i] ? *a.v[i] : Variant::missing());
    if ((kind == automation::CallKind::Let || kind == automation::CallKind::Set) && args.size() == 0) raise(449);
    return target->invoke(name, kind, args);
}
Variant fnCommand(Interp& in, BuiltinArgs&) { return Variant(in.commandLine); }
Variant fnErr(Interp& in, BuiltinArgs&) { return Variant(in.errObject()); }
Variant fnError(Interp& in, BuiltinArgs& a) {
    if (!a.has(0)) return Variant(in.err().description);
    return Variant(automation::standardDescription(longArg(a, 0)));
}
Variant fnBeep(Interp&, BuiltinArgs&) { return Variant(); }
Variant fnSendKeys(Interp&, BuiltinArgs&) { unsupported("SendKeys"); }
Variant fnAppActivate(Interp&, BuiltinArgs&) { unsupported("AppActivate"); }

Variant fnGetSetting(Interp&, BuiltinArgs& a) {
    return Variant(profile::GetSetting(textArg(a, 0), textArg(a, 1), textArg(a, 2), optText(a, 3, "")));
}

Variant fnSaveSetting(Interp&, BuiltinArgs& a) {
    if (!profile::SaveSetting(textArg(a, 0), textArg(a, 1), textArg(a, 2), textArg(a, 3))) raise(5);
    return Variant();
}

// The section's keys and values as an array (0 To n - 1, 0 To 1); Empty
// when the section holds nothing.
Variant fnGetAllSettings(Interp&, BuiltinArgs& a) {
    profile::SettingPairs pairs = profile::GetAllSettings(textArg(a, 0), textArg(a, 1));
    if (pairs.empty()) return Variant();
    const auto n = static_cast<int32_t>(pairs.size());
    automation::VariantArray table;
    table.dims = {{0, n - 1}, {0, 1}};
    std::vector<Variant>& items = table.variants();
    items.resize(pairs.size() * 2);
    for (int32_t i = 0; i < n; ++i) {
        items[i] = Variant(std::move(pairs[i].first));
        items[n + i] = Variant(std::move(pairs[i].second));
    }
    return Variant(std::move(table));
}

// Deleting what is not there is error 5.
Variant fnDeleteSetting(Interp&, BuiltinArgs& a) {
    std::optional<std::string> key;
    if (a.has(2)) key = textArg(a, 2);
    if (!profile::DeleteSetting(textArg(a, 0), textArg(a, 1), key)) raise(5);
    return Variant();
}

const BuiltinInfo kTable[] = {
    {"MSGBOX", fnMsgBox, 1, 5},
    {"INPUTBOX", fnInputBox, 1, 7},
    {"SHELL", fnShell, 1, 2},
    {"ENVIRON", fnEnviron, 1, 1},
    {"DOEVENTS", fnDoEvents, 0, 0},
    {"CREATEOBJECT", fnCreateObject, 1, 2},
    {"GETOBJECT", fnGetObject, 0, 2},
    {"COMMAND", fnCommand, 0, 0},
    {"ERR", fnErr, 0, 0},
    {"ERROR", fnError, 0, 1},
    {"BEEP", fnBeep, 0, 0},
    {"SENDKEYS", fnSendKeys, 1, 2},
    {"APPACTIVATE", fnAppActivate, 1, 2},
    {"RGB", fnRGB, 3, 3},
    {"QBCOLOR", fnQBColor, 1, 1},
    {"ERL", fnErl, 0, 0},
    {"PARTITION", fnPartition, 4, 4},
    {"CALLBYNAME", fnCallByName, 3, -1},
    {"GETSETTING", fnGetSetting, 3, 4},
    {"SAVESETTING", fnSaveSetting, 4, 4},
    {"GETALLSETTINGS", fnGetAllSettings, 2, 2},
    {"DELETESETTING", fnDeleteSetting, 2, 3},
};

}  // namespace

KS_TABLE(interactionBuiltins, kTable)

}  // namespace basic
