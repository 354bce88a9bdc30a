// Macro files read in their encoding and written back in it.
#include <gtest/gtest.h>

#include "basic/macro_source.h"

namespace {

using basic::SourceEncoding;

TEST(MacroSource, AFileIsReadInItsEncodingAndWrittenBackByteForByte) {
    const struct {
        const char* what;
        std::string bytes;
        SourceEncoding encoding;
        std::string text;  // suite text
    } cases[] = {
        {"ASCII", "Debug.Print 1\r\n", SourceEncoding::Windows1252, "Debug.Print 1\r\n"},
        {"Windows-1252", "\"A\xF1o \x80\"\r\n", SourceEncoding::Windows1252, "\"A\xF1o \x80\"\r\n"},
        {"Windows-1252 that is no UTF-8 further on", "\"\xC3\xA9\" \"\xE9\"", SourceEncoding::Windows1252,
         "\"\xC3\xA9\" \"\xE9\""},
        {"UTF-8 accents", "\"A\xC3\xB1o \xE2\x82\xAC\"\n", SourceEncoding::Utf8, "\"A\xF1o \x80\"\n"},
        {"UTF-8 Cyrillic and Chinese", "\"\xD0\x9F\xD1\x80\" \"\xE9\xA1\xB9\" \"\xC3\xA9\"", SourceEncoding::Utf8,
         "\"\xD0\x9F\xD1\x80\" \"\xE9\xA1\xB9\" \"\xE9\""},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF\"\xC3\xA9\"", SourceEncoding::Utf8, "\"\xE9\""},
        {"an emoji", "\"\xF0\x9F\x98\x80\"", SourceEncoding::Utf8, "\"\xF0\x9F\x98\x80\""},
        {"a lone surrogate is no UTF-8", "\"\xED\xB2\x80\"", SourceEncoding::Windows1252, "\"\xED\xB2\x80\""},
        {"an overlong form is no UTF-8", "\"\xC0\xAF\"", SourceEncoding::Windows1252, "\"\xC0\xAF\""},
        {"a cut sequence is no UTF-8", "\"\xD0\"", SourceEncoding::Windows1252, "\"\xD0\""},
    };
    for (const auto& c : cases) {
        const basic::MacroSource source = basic::decodeMacroSource(c.bytes);
        EXPECT_EQ(source.encoding, c.encoding) << c.what;
        EXPECT_EQ(source.text, c.text) << c.what;
        EXPECT_EQ(basic::encodeMacroSource(source.text, source.encoding, source.byteOrderMark), c.bytes) << c.what;
    }
}

}  // namespace
