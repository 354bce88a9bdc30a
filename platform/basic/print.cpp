#include "basic/print.h"

#include <cmath>

#include "automation/number_text.h"
#include "basic/dates.h"
#include "basic/interp.h"
#include "vbrt/textcase.h"

namespace basic {

namespace {
constexpr int kZone = 14;  // width of a Print zone
}  // namespace

std::string errorValueText(const Variant& v) {
    int32_t code = std::get<automation::MissingTag>(v.storage()).code;
    return "Error " + std::to_string(code == automation::MissingTag::kMissing ? 448 : code);
}

void dropLeadingZero(std::string& number) {
    const std::size_t at = number[0] == '-' ? 1 : 0;
    if (number.compare(at, 2, "0.") == 0) number.erase(at, 1);
}

std::string printText(const Variant& v) {
    if (v.isNull()) return "Null";
    if (v.isError()) return errorValueText(v);
    const automation::VarType type = v.type();
    switch (type) {
    case automation::VarType::Integer:
    case automation::VarType::Long:
    case automation::VarType::Byte:
    case automation::VarType::Single:
    case automation::VarType::Double:
    case automation::VarType::Currency: {
        std::string s = v.toString();
        if (type >= automation::VarType::Single && type <= automation::VarType::Currency) dropLeadingZero(s);
        if (s[0] != '-') s.insert(s.begin(), ' ');
        s += ' ';
        return s;
    }
    default: return v.toString();
    }
}

std::string writeText(const Variant& v) {
    if (v.isEmpty()) return "";
    if (v.isNull()) return "#NULL#";
    if (v.isError()) return "#" + vbrt::UCase(errorValueText(v)) + "#";
    switch (v.type()) {
    case automation::VarType::Boolean: return v.toBool() ? "#TRUE#" : "#FALSE#";
    case automation::VarType::String: return "\"" + v.toString() + "\"";
    case automation::VarType::Single:
    case automation::VarType::Double:
    case automation::VarType::Currency: {
        std::string s = v.toString();
        dropLeadingZero(s);
        return s;
    }
    case automation::VarType::Date: {
        // A date without a time of day is written without it, a time
        // without a date likewise.
        double serial = std::get<automation::DateTag>(v.storage()).serial;
        DateParts p = dateParts(serial);
        char buf[64];
        if (serial == std::trunc(serial))
            std::snprintf(buf, sizeof buf, "#%04d-%02d-%02d#", p.year, p.month, p.day);
        else if (std::trunc(serial) == 0)
            std::snprintf(buf, sizeof buf, "#%02d:%02d:%02d#", p.hour, p.minute, p.second);
        else
            std::snprintf(buf, sizeof buf, "#%04d-%02d-%02d %02d:%02d:%02d#", p.year, p.month, p.day, p.hour, p.minute,
                          p.second);
        return buf;
    }
    default: return v.toString();
    }
}

void Interp::printItems(const Instr& in, Frame& f, std::string& out, int column, const char* lineEnd) {
    auto col = [&] {
        auto nl = out.find_last_of('\n');
        return nl == std::string::npos ? column + static_cast<int>(out.size()) : static_cast<int>(out.size() - nl - 1);
    };
    bool newline = true;
    for (const PrintItem& item : in.items) {
        if (item.expr) {
            Variant t;
            const Variant& v = eval(*item.expr, f, t);
            if (item.spc)
                out.append(static_cast<std::size_t>(std::max(0, v.toLong())), ' ');
            else if (item.tab) {
                int target = std::max(1, v.toLong()) - 1;
                if (col() > target) out += lineEnd;
                out.append(static_cast<std::size_t>(std::max(0, target - col())), ' ');
            } else
                out += printText(v);
        }
        const auto nextZone = [&] { out.append(static_cast<std::size_t>(kZone - col() % kZone), ' '); };
        if (item.tab && !item.expr) nextZone();
        newline = item.separator == 0;
        if (item.separator == ',') nextZone();
    }
    if (newline) out += lineEnd;
}

void Interp::print(const Instr& in, Frame& f) {
    std::string out;
    if (!in.a) {
        printItems(in, f, out, debugColumn_, "\n");
        auto nl = out.find_last_of('\n');
        debugColumn_ = nl == std::string::npos ? debugColumn_ + static_cast<int>(out.size())
                                               : static_cast<int>(out.size() - nl - 1);
        if (debugSink) debugSink(out);
        return;
    }
    Variant t;
    int number = eval(*in.a, f, t).toLong();
    // The line ends Print # adds are CR LF; the values' own bytes go as
    // they are.
    printItems(in, f, out, files_.column(number), "\r\n");
    files_.write(number, out);
}

}  // namespace basic
