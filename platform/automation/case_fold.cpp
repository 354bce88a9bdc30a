/*
 * Upper-cases text one byte at a time by the Windows-1252 code page, so Basic can compare names
 * and keys without case; bytes with no upper-case partner are left unchanged.
 */
#include "automation/case_fold.h"

namespace automation {

namespace {

unsigned char upperByte(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // à..þ, not ÷
    // Lower-case letters whose upper-case partner lies outside the ranges above are mapped one by
    // one.
    switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
    }
}

}  // namespace

std::string foldCase(std::string_view text) {
    std::string out(text);
    // Casting to unsigned char keeps bytes above 0x7F from turning negative where char is signed.
    for (char& c : out) c = static_cast<char>(upperByte(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace automation
