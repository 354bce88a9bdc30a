// The file statements of the evaluator: Open, Close, Write #, Input #,
// Line Input #, Get, Put and Name.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "basic/interp.h"
#include "basic/print.h"
#include "fs/winpath.h"
#include "vbrt/convert.h"

namespace basic {

using automation::raise;

namespace {

// Bytes of a value in a Binary file, as Basic lays them out.
std::string binaryOf(const Variant& v) {
    auto le = [](uint64_t x, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>((x >> (8 * i)) & 0xFF);
        return s;
    };
    switch (v.storage().index()) {
    case 3: return le(static_cast<uint16_t>(std::get<int16_t>(v.storage())), 2);
    case 4: return le(static_cast<uint32_t>(std::get<int32_t>(v.storage())), 4);
    case 5: {
        float f = std::get<float>(v.storage());
        uint32_t x;
        std::memcpy(&x, &f, 4);
        return le(x, 4);
    }
    case 6: {
        double d = std::get<double>(v.storage());
        uint64_t x;
        std::memcpy(&x, &d, 8);
        return le(x, 8);
    }
    case 8: return le(std::get<bool>(v.storage()) ? 0xFFFF : 0, 2);
    case 9: return std::string(1, static_cast<char>(std::get<uint8_t>(v.storage())));
    case 10: return std::get<std::string>(v.storage());
    default: raise(13);
    }
}

Variant valueOfBinary(const Variant& like, const std::string& bytes) {
    auto le = [&](int n) {
        uint64_t x = 0;
        for (int i = 0; i < n && i < static_cast<int>(bytes.size()); ++i)
            x |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)])) << (8 * i);
        return x;
    };
    switch (like.storage().index()) {
    case 3: return Variant(static_cast<int16_t>(le(2)));
    case 4: return Variant(static_cast<int32_t>(le(4)));
    case 5: {
        uint32_t x = static_cast<uint32_t>(le(4));
        float f;
        std::memcpy(&f, &x, 4);
        return Variant(f);
    }
    case 6: {
        uint64_t x = le(8);
        double d;
        std::memcpy(&d, &x, 8);
        return Variant(d);
    }
    case 8: return Variant(le(2) != 0);
    case 9: return Variant(static_cast<uint8_t>(le(1)));
    default: return Variant(bytes);
    }
}

std::size_t binarySize(const Variant& v) {
    switch (v.storage().index()) {
    case 3: case 8: return 2;
    case 4: case 5: return 4;
    case 6: return 8;
    case 9: return 1;
    case 10: return std::get<std::string>(v.storage()).size();
    default: raise(13);
    }
}

}  // namespace

void Interp::fileStatement(const Instr& in, Frame& f) {
    Variant t1, t2, t3;
    switch (in.op) {
    case Op::Open: {
        std::string path = eval(*in.a, f, t1).toString();
        int number = eval(*in.b, f, t2).toLong();
        int length = in.c ? eval(*in.c, f, t3).toLong() : 0;
        files_.open(number, path, static_cast<FileTable::Mode>(in.mode), length);
        return;
    }
    case Op::Close:
        if (in.list.empty()) files_.closeAll();
        for (const ExprPtr& e : in.list) {
            Variant t;
            files_.close(eval(*e, f, t).toLong());
        }
        return;
    case Op::Write: {
        int number = eval(*in.a, f, t1).toLong();
        std::string out;
        for (std::size_t i = 0; i < in.items.size(); ++i) {
            if (i) out += ',';
            if (in.items[i].expr) {
                Variant t;
                out += writeText(eval(*in.items[i].expr, f, t));
            }
        }
        out += "\r\n";
        files_.write(number, out);
        return;
    }
    case Op::Input: {
        int number = eval(*in.a, f, t1).toLong();
        for (const ExprPtr& target : in.list) {
            bool quoted = false;
            std::string field = files_.readField(number, quoted);
            Variant value;
            if (quoted || target->declType == DeclType::String) value = Variant(field);
            else if (field == "#TRUE#" || field == "#FALSE#") value = Variant(field == "#TRUE#");
            else if (field == "#NULL#") value = Variant::null();
            else if (field.empty()) value = Variant();
            else if (auto d = vbrt::textToDouble(field)) {
                if (*d >= -2147483648.0 && *d <= 2147483647.0 && *d == std::trunc(*d) &&
                    field.find_first_of(".eE") == std::string::npos)
                    value = *d >= -32768 && *d <= 32767 ? Variant(static_cast<int16_t>(*d)) : Variant(static_cast<int32_t>(*d));
                else value = Variant(*d);
            } else value = Variant(field);
            assign(*target, f, value, false);
        }
        return;
    }
    case Op::LineInput: {
        int number = eval(*in.a, f, t1).toLong();
        assign(*in.b, f, Variant(files_.readLine(number)), false);
        return;
    }
    case Op::Get: {
        int number = eval(*in.a, f, t1).toLong();
        long long pos = in.b ? eval(*in.b, f, t2).toLong() : 0;
        Variant current = eval(*in.c, f, t3);
        if (current.isEmpty()) raise(13);
        std::string bytes = files_.readBytes(number, pos, binarySize(current));
        assign(*in.c, f, valueOfBinary(current, bytes), false);
        return;
    }
    case Op::Put: {
        int number = eval(*in.a, f, t1).toLong();
        long long pos = in.b ? eval(*in.b, f, t2).toLong() : 0;
        files_.writeBytes(number, pos, binaryOf(eval(*in.c, f, t3)));
        return;
    }
    case Op::NameAs: {
        std::string from = hostPath(eval(*in.a, f, t1).toString());
        std::string to = hostPath(eval(*in.b, f, t2).toString());
        if (!vbfs::fileExists(from) && !vbfs::dirExists(from)) raise(53);
        if (vbfs::fileExists(to) || vbfs::dirExists(to)) raise(58);
        if (std::rename(from.c_str(), to.c_str()) != 0) raise(75);
        return;
    }
    default:
        raise(5);
    }
}

}  // namespace basic
