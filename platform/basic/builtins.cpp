#include "basic/builtins.h"

#include <string>
#include <unordered_map>

#include "automation/error.h"

namespace basic {

namespace {

const std::unordered_map<std::string_view, const BuiltinInfo*>& functionIndex() {
    static const auto index = [] {
        std::unordered_map<std::string_view, const BuiltinInfo*> map;
        for (BuiltinTable t : {stringBuiltins(), conversionBuiltins(), mathBuiltins(), dateBuiltins(), arrayBuiltins(),
                               fileBuiltins(), interactionBuiltins()})
            for (std::size_t i = 0; i < t.count; ++i) map.emplace(t.begin[i].name, &t.begin[i]);
        return map;
    }();
    return index;
}

const std::unordered_map<std::string, Variant>& constantIndex() {
    static const auto index = [] {
        std::unordered_map<std::string, Variant> m;
        auto n = [&](const char* name, int32_t v) {
            m.emplace(name, v >= -32768 && v <= 32767 ? Variant(static_cast<int16_t>(v)) : Variant(v));
        };
        auto s = [&](const char* name, std::string v) { m.emplace(name, Variant(std::move(v))); };
        s("VBCRLF", "\r\n");
        s("VBNEWLINE", "\r\n");
        s("VBCR", "\r");
        s("VBLF", "\n");
        s("VBTAB", "\t");
        s("VBNULLSTRING", "");
        s("VBNULLCHAR", std::string(1, '\0'));
        s("VBBACK", "\b");
        s("VBFORMFEED", "\f");
        s("VBVERTICALTAB", "\v");
        const std::pair<const char*, int32_t> numbers[] = {
            {"VBOKONLY", 0},
            {"VBOKCANCEL", 1},
            {"VBABORTRETRYIGNORE", 2},
            {"VBYESNOCANCEL", 3},
            {"VBYESNO", 4},
            {"VBRETRYCANCEL", 5},
            {"VBCRITICAL", 16},
            {"VBQUESTION", 32},
            {"VBEXCLAMATION", 48},
            {"VBINFORMATION", 64},
            {"VBDEFAULTBUTTON1", 0},
            {"VBDEFAULTBUTTON2", 256},
            {"VBDEFAULTBUTTON3", 512},
            {"VBDEFAULTBUTTON4", 768},
            {"VBAPPLICATIONMODAL", 0},
            {"VBSYSTEMMODAL", 4096},
            {"VBMSGBOXHELPBUTTON", 16384},
            {"VBOK", 1},
            {"VBCANCEL", 2},
            {"VBABORT", 3},
            {"VBRETRY", 4},
            {"VBIGNORE", 5},
            {"VBYES", 6},
            {"VBNO", 7},
            {"VBBINARYCOMPARE", 0},
            {"VBTEXTCOMPARE", 1},
            {"VBUSECOMPAREOPTION", -1},
            {"VBEMPTY", 0},
            {"VBNULL", 1},
            {"VBINTEGER", 2},
            {"VBLONG", 3},
            {"VBSINGLE", 4},
            {"VBDOUBLE", 5},
            {"VBCURRENCY", 6},
            {"VBDATE", 7},
            {"VBSTRING", 8},
            {"VBOBJECT", 9},
            {"VBERROR", 10},
            {"VBBOOLEAN", 11},
            {"VBVARIANT", 12},
            {"VBDATAOBJECT", 13},
            {"VBDECIMAL", 14},
            {"VBBYTE", 17},
            {"VBUSERDEFINEDTYPE", 36},
            {"VBARRAY", 8192},
            {"VBTRUE", -1},
            {"VBFALSE", 0},
            {"VBUSEDEFAULT", -2},
            {"VBUPPERCASE", 1},
            {"VBLOWERCASE", 2},
            {"VBPROPERCASE", 3},
            {"VBSUNDAY", 1},
            {"VBMONDAY", 2},
            {"VBTUESDAY", 3},
            {"VBWEDNESDAY", 4},
            {"VBTHURSDAY", 5},
            {"VBFRIDAY", 6},
            {"VBSATURDAY", 7},
            {"VBUSESYSTEMDAYOFWEEK", 0},
            {"VBOBJECTERROR", automation::kObjectErrorBase},
            {"VBHIDE", 0},
            {"VBNORMALFOCUS", 1},
            {"VBMINIMIZEDFOCUS", 2},
            {"VBMAXIMIZEDFOCUS", 3},
            {"VBNORMALNOFOCUS", 4},
            {"VBMINIMIZEDNOFOCUS", 6},
            {"VBNORMAL", 0},
            {"VBREADONLY", 1},
            {"VBHIDDEN", 2},
            {"VBSYSTEM", 4},
            {"VBVOLUME", 8},
            {"VBDIRECTORY", 16},
            {"VBARCHIVE", 32},
            {"VBGENERALDATE", 0},
            {"VBLONGDATE", 1},
            {"VBSHORTDATE", 2},
            {"VBLONGTIME", 3},
            {"VBSHORTTIME", 4},
            {"VBUSESYSTEM", 0},
            {"VBFIRSTJAN1", 1},
            {"VBFIRSTFOURDAYS", 2},
            {"VBFIRSTFULLWEEK", 3},
            {"VBDATABASECOMPARE", 2},
            {"VBBLACK", 0},
            {"VBRED", 0xFF},
            {"VBGREEN", 0xFF00},
            {"VBYELLOW", 0xFFFF},
            {"VBBLUE", 0xFF0000},
            {"VBMAGENTA", 0xFF00FF},
            {"VBCYAN", 0xFFFF00},
            {"VBWHITE", 0xFFFFFF},
            {"VBMSGBOXSETFOREGROUND", 0x10000},
            {"VBMSGBOXRIGHT", 0x80000},
            {"VBMSGBOXRTLREADING", 0x100000},
            {"VBWIDE", 4},
            {"VBNARROW", 8},
            {"VBKATAKANA", 16},
            {"VBHIRAGANA", 32},
            {"VBUNICODE", 64},
            {"VBFROMUNICODE", 128},
            {"VBALIAS", 64},
            {"VBCALGREG", 0},
            {"VBCALHIJRI", 1},
            {"VBMETHOD", 1},
            {"VBGET", 2},
            {"VBLET", 4},
            {"VBSET", 8},
        };
        for (const auto& [name, value] : numbers) n(name, value);
        // Key codes: the letters and digits are their characters' codes.
        const std::pair<const char*, int32_t> keys[] = {
            {"LBUTTON", 1},    {"RBUTTON", 2},   {"CANCEL", 3},       {"MBUTTON", 4},    {"BACK", 8},
            {"TAB", 9},        {"CLEAR", 12},    {"RETURN", 13},      {"SHIFT", 16},     {"CONTROL", 17},
            {"MENU", 18},      {"PAUSE", 19},    {"CAPITAL", 20},     {"ESCAPE", 27},    {"SPACE", 32},
            {"PAGEUP", 33},    {"PAGEDOWN", 34}, {"END", 35},         {"HOME", 36},      {"LEFT", 37},
            {"UP", 38},        {"RIGHT", 39},    {"DOWN", 40},        {"SELECT", 41},    {"PRINT", 42},
            {"EXECUTE", 43},   {"SNAPSHOT", 44}, {"INSERT", 45},      {"DELETE", 46},    {"HELP", 47},
            {"MULTIPLY", 106}, {"ADD", 107},     {"SEPARATOR", 108},  {"SUBTRACT", 109}, {"DECIMAL", 110},
            {"DIVIDE", 111},   {"NUMLOCK", 144}, {"SCROLLLOCK", 145},
        };
        for (const auto& [name, value] : keys) n((std::string("VBKEY") + name).c_str(), value);
        for (char c = 'A'; c <= 'Z'; ++c) n((std::string("VBKEY") + c).c_str(), c);
        for (int d = 0; d <= 9; ++d) {
            n(("VBKEY" + std::to_string(d)).c_str(), '0' + d);
            n(("VBKEYNUMPAD" + std::to_string(d)).c_str(), 96 + d);
        }
        for (int k = 1; k <= 16; ++k) n(("VBKEYF" + std::to_string(k)).c_str(), 111 + k);
        // The system's colours: the high bit set, the colour's index below.
        const char* const systemColours[] = {
            "VBSCROLLBARS",
            "VBDESKTOP",
            "VBACTIVETITLEBAR",
            "VBINACTIVETITLEBAR",
            "VBMENUBAR",
            "VBWINDOWBACKGROUND",
            "VBWINDOWFRAME",
            "VBMENUTEXT",
            "VBWINDOWTEXT",
            "VBTITLEBARTEXT",
            "VBACTIVEBORDER",
            "VBINACTIVEBORDER",
            "VBAPPLICATIONWORKSPACE",
            "VBHIGHLIGHT",
            "VBHIGHLIGHTTEXT",
            "VBBUTTONFACE",
            "VBBUTTONSHADOW",
            "VBGRAYTEXT",
            "VBBUTTONTEXT",
            "VBINACTIVECAPTIONTEXT",
            "VB3DHIGHLIGHT",
            "VB3DDKSHADOW",
            "VB3DLIGHT",
            "VBINFOTEXT",
            "VBINFOBACKGROUND",
        };
        for (int i = 0; i < static_cast<int>(std::size(systemColours)); ++i)
            n(systemColours[i], static_cast<int32_t>(0x80000000u | static_cast<uint32_t>(i)));
        n("VB3DFACE", static_cast<int32_t>(0x8000000Fu));
        n("VB3DSHADOW", static_cast<int32_t>(0x80000010u));
        return m;
    }();
    return index;
}

// Argument names as the language reference gives them.
const char* const kParams[] = {
    "LEN:Expression",
    "LEFT:String,Length",
    "RIGHT:String,Length",
    "MID:String,Start,Length",
    "LEFTB:String,Length",
    "RIGHTB:String,Length",
    "MIDB:String,Start,Length",
    "LENB:Expression",
    "INSTR:Start,String1,String2,Compare",
    "INSTRB:Start,String1,String2,Compare",
    "INSTRREV:StringCheck,StringMatch,Start,Compare",
    "LCASE:String",
    "UCASE:String",
    "TRIM:String",
    "LTRIM:String",
    "RTRIM:String",
    "SPACE:Number",
    "STRING:Number,Character",
    "REPLACE:Expression,Find,Replace,Start,Count,Compare",
    "SPLIT:Expression,Delimiter,Limit,Compare",
    "JOIN:SourceArray,Delimiter",
    "FILTER:SourceArray,Match,Include,Compare",
    "FORMATNUMBER:Expression,NumDigitsAfterDecimal,IncludeLeadingDigit,UseParensForNegativeNumbers,GroupDigits",
    "FORMATCURRENCY:Expression,NumDigitsAfterDecimal,IncludeLeadingDigit,UseParensForNegativeNumbers,GroupDigits",
    "FORMATPERCENT:Expression,NumDigitsAfterDecimal,IncludeLeadingDigit,UseParensForNegativeNumbers,GroupDigits",
    "FORMATDATETIME:Date,NamedFormat",
    "STRREVERSE:Expression",
    "STRCOMP:String1,String2,Compare",
    "STRCONV:String,Conversion,LocaleID",
    "ASC:String",
    "ASCW:String",
    "ASCB:String",
    "CHR:CharCode",
    "CHRW:CharCode",
    "CHRB:CharCode",
    "FORMAT:Expression,Format,FirstDayOfWeek,FirstWeekOfYear",
    "CSTR:Expression",
    "CINT:Expression",
    "CLNG:Expression",
    "CDBL:Expression",
    "CDEC:Expression",
    "CSNG:Expression",
    "CBOOL:Expression",
    "CBYTE:Expression",
    "CDATE:Expression",
    "CVDATE:Expression",
    "CVAR:Expression",
    "CCUR:Expression",
    "VAL:String",
    "STR:Number",
    "HEX:Number",
    "OCT:Number",
    "ISNUMERIC:Expression",
    "ISDATE:Expression",
    "ISEMPTY:Expression",
    "ISNULL:Expression",
    "ISARRAY:VarName",
    "ISOBJECT:Identifier",
    "ISMISSING:ArgName",
    "ISERROR:Expression",
    "CVERR:Expression",
    "TYPENAME:VarName",
    "VARTYPE:VarName",
    "YEAR:Date",
    "MONTH:Date",
    "DAY:Date",
    "HOUR:Time",
    "MINUTE:Time",
    "SECOND:Time",
    "WEEKDAY:Date,FirstDayOfWeek",
    "DATESERIAL:Year,Month,Day",
    "TIMESERIAL:Hour,Minute,Second",
    "DATEVALUE:Date",
    "TIMEVALUE:Time",
    "DATEADD:Interval,Number,Date",
    "DATEDIFF:Interval,Date1,Date2,FirstDayOfWeek,FirstWeekOfYear",
    "DATEPART:Interval,Date,FirstDayOfWeek,FirstWeekOfYear",
    "MONTHNAME:Month,Abbreviate",
    "WEEKDAYNAME:Weekday,Abbreviate,FirstDayOfWeek",
    "ABS:Number",
    "SGN:Number",
    "INT:Number",
    "FIX:Number",
    "SQR:Number",
    "EXP:Number",
    "LOG:Number",
    "SIN:Number",
    "COS:Number",
    "TAN:Number",
    "ATN:Number",
    "ROUND:Number,NumDigitsAfterDecimal",
    "RND:Number",
    "RANDOMIZE:Number",
    "LBOUND:ArrayName,Dimension",
    "UBOUND:ArrayName,Dimension",
    "IIF:Expression,TruePart,FalsePart",
    "MSGBOX:Prompt,Buttons,Title,HelpFile,Context",
    "INPUTBOX:Prompt,Title,Default,XPos,YPos,HelpFile,Context",
    "SHELL:PathName,WindowStyle",
    "ENVIRON:Expression",
    "CREATEOBJECT:Class,ServerName",
    "CALLBYNAME:Object,ProcName,CallType,Args",
    "GETOBJECT:PathName,Class",
    "ERROR:ErrorNumber",
    "SENDKEYS:String,Wait",
    "APPACTIVATE:Title,Wait",
    "RGB:Red,Green,Blue",
    "QBCOLOR:Color",
    "PARTITION:Number,Start,Stop,Interval",
    "GETSETTING:AppName,Section,Key,Default",
    "SAVESETTING:AppName,Section,Key,Setting",
    "GETALLSETTINGS:AppName,Section",
    "DELETESETTING:AppName,Section,Key",
    "FREEFILE:RangeNumber",
    "EOF:FileNumber",
    "LOF:FileNumber",
    "LOC:FileNumber",
    "SEEK:FileNumber",
    "INPUT:Number,FileNumber",
    "FILELEN:PathName",
    "FILEDATETIME:PathName",
    "GETATTR:PathName",
    "SETATTR:PathName,Attributes",
    "FILEATTR:FileNumber,ReturnType",
    "DIR:PathName,Attributes",
    "KILL:PathName",
    "FILECOPY:Source,Destination",
    "MKDIR:Path",
    "RMDIR:Path",
    "CHDIR:Path",
    "CHDRIVE:Drive",
    "CURDIR:Drive",
    "FV:Rate,NPer,Pmt,PV,Type",
    "PV:Rate,NPer,Pmt,FV,Type",
    "PMT:Rate,NPer,PV,FV,Type",
    "NPER:Rate,Pmt,PV,FV,Type",
    "IPMT:Rate,Per,NPer,PV,FV,Type",
    "PPMT:Rate,Per,NPer,PV,FV,Type",
    "RATE:NPer,Pmt,PV,FV,Type,Guess",
    "NPV:Rate,ValueArray",
    "IRR:ValueArray,Guess",
    "MIRR:ValueArray,Finance_Rate,Reinvest_Rate",
    "DDB:Cost,Salvage,Life,Period,Factor",
    "SLN:Cost,Salvage,Life",
    "SYD:Cost,Salvage,Life,Period",
};

const std::unordered_map<std::string_view, std::vector<std::string>>& paramIndex() {
    static const auto index = [] {
        std::unordered_map<std::string_view, std::vector<std::string>> map;
        for (const char* entry : kParams) {
            std::string_view e(entry);
            auto colon = e.find(':');
            std::vector<std::string> names;
            std::string_view rest = e.substr(colon + 1);
            while (!rest.empty()) {
                auto comma = rest.find(',');
                names.emplace_back(rest.substr(0, comma));
                rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
            map.emplace(e.substr(0, colon), std::move(names));
        }
        return map;
    }();
    return index;
}

}  // namespace

const std::vector<std::string>* builtinParams(std::string_view upperName) {
    const auto& index = paramIndex();
    auto it = index.find(upperName);
    return it == index.end() ? nullptr : &it->second;
}

const BuiltinInfo* findBuiltin(std::string_view upperName) {
    const auto& index = functionIndex();
    auto it = index.find(upperName);
    return it == index.end() ? nullptr : it->second;
}

std::optional<Variant> findConstant(std::string_view upperName) {
    const auto& index = constantIndex();
    auto it = index.find(std::string(upperName));
    if (it == index.end()) return std::nullopt;
    return it->second;
}

}  // namespace basic
