#include <gtest/gtest.h>

#include <string>

#include "parser_engine/name_index.h"

namespace {

using ksvb5p::HashedName;
using ksvb5p::NameIndex;
using ksvb5p::UpperChar;

// Every byte, at every place of names short and long (the hash takes eight
// bytes at a time), is found in its other case, and a name differing in any
// one byte is not.
TEST(NameIndex, EveryByteFoundInEitherCaseAtEveryPlace) {
    for (std::size_t length : {1u, 7u, 8u, 9u, 16u, 21u}) {
        for (std::size_t at = 0; at < length; ++at) {
            NameIndex<int> index;
            for (int c = 1; c < 256; ++c) {
                std::string name(length, 'q');
                name[at] = static_cast<char>(c);
                index.findOrAssign(name, [c] { return c; });
            }
            for (int c = 1; c < 256; ++c) {
                std::string name(length, 'Q');
                name[at] = UpperChar(static_cast<char>(c));
                const int* found = index.find(name);
                ASSERT_NE(found, nullptr) << "length " << length << " place " << at << " byte " << c;
                EXPECT_EQ(UpperChar(static_cast<char>(*found)), UpperChar(static_cast<char>(c)));
            }
            std::string other(length, 'q');
            other[at] = '\0';
            EXPECT_EQ(index.find(other), nullptr);
        }
    }
}

TEST(NameIndex, NameWithTailHashesAsTheWholeName) {
    const char* cases[][2] = {
        {"Form", "1"}, {"frmVenta", "Cliente_Click"}, {"\xe9t\xe9", "Mod\xe8le"}, {"abcdefgh", "x"}};
    for (const auto& c : cases) {
        NameIndex<int> index;
        index.assign(std::string(c[0]) + c[1], 7);
        HashedName head(c[0]);
        const int* found = index.find(head, c[1]);
        ASSERT_NE(found, nullptr) << c[0] << c[1];
        EXPECT_EQ(*found, 7);
        EXPECT_EQ(head.hash(c[1]), HashedName(std::string(c[0]) + c[1]).hash());
    }
}

}  // namespace
