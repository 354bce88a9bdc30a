#include <gtest/gtest.h>

#include <string>

#include "parser_engine/model.h"

namespace {

using ksvb5p::ModelText;

// Texts on both sides of the inline limit keep every byte, including bytes
// from 0x80 up and embedded zeros, through copy and reassignment.
TEST(ModelText, KeepsEveryByteAtEveryLength) {
    for (std::size_t length : {0u, 1u, 14u, 15u, 16u, 17u, 40u}) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>((i * 37 + 0x7E) & 0xFF));
        ModelText t(text);
        EXPECT_EQ(t.view(), text) << length;
        EXPECT_EQ(t.size(), length);
        EXPECT_EQ(t.empty(), length == 0);
        ModelText copy(t);
        EXPECT_EQ(copy.view(), text);
        ModelText other("short");
        other = t;
        EXPECT_EQ(other.view(), text);
        other = std::string(length + 20, 'x');
        EXPECT_EQ(other.view(), std::string(length + 20, 'x'));
        EXPECT_EQ(t.view(), text);
    }
}

// A field assigned a part of its own text, short or long, ends up with that part.
TEST(ModelText, AssignedFromItsOwnText) {
    for (const char* text : {"Integer", "a text longer than the inline limit"}) {
        ModelText t(text);
        t = t.view().substr(2, 4);
        EXPECT_EQ(t, std::string(text).substr(2, 4));
        t.clear();
        EXPECT_TRUE(t.empty());
        EXPECT_EQ(t, "");
    }
}

TEST(ModelText, JoinsWithStrings) {
    ModelText kind("Get");
    EXPECT_EQ("Name(" + kind + ")", "Name(Get)");
    EXPECT_EQ(std::string("A|") + kind, "A|Get");
    std::string converted = kind;
    EXPECT_EQ(converted, "Get");
}

}  // namespace
