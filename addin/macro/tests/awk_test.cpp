/*
 * Tests ksAwk, which splits the record L at every occurrence of the separator FS and exposes the
 * pieces as f(1) to f(NF); f(0) and Text give the whole record. The tables show that the separator
 * matches as a whole string, scanned left to right. They also show that empty pieces are dropped
 * rather than counted, and that a new separator re-splits the current record. The last test
 * reaches the same members by name through the automation registry.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "automation/registry.h"
#include "addin/macro/ksAwk.h"
#include "addin/macro/macro_classes.h"

using automation::Args;
using automation::CallKind;
using automation::Variant;

namespace {

// Gathers f(1) through f(NF) so a whole split can be compared in one expectation.
std::vector<std::string> fieldsOf(const ksAwk& awk) {
    std::vector<std::string> fields;
    for (int32_t i = 1; i <= awk.NF(); ++i) fields.push_back(awk.f(i));
    return fields;
}

TEST(ksAwk, NewSplitterHasEqualsSeparatorAndNoRecord) {
    ksAwk awk;
    EXPECT_EQ(awk.FS(), "=");
    EXPECT_EQ(awk.L(), "");
    EXPECT_EQ(awk.NF(), 0);
    EXPECT_EQ(awk.f(0), "");
    EXPECT_EQ(awk.f(1), "");
}

struct SplitCase {
    const char* separator;  // nullptr: the default
    const char* record;
    std::vector<std::string> fields;
};

// With ", " as separator only the exact pair splits, so "b,c" stays one field. In "a::=b" the
// first ':' stays with "a". In "xabababy" the back-to-back "ab" matches leave only empty pieces
// between them, which are dropped.
TEST(ksAwk, SplitsRecordsIntoNonEmptyFields) {
    const SplitCase cases[] = {
        {nullptr, "a==b", {"a", "b"}},
        {nullptr, "=a=", {"a"}},
        {nullptr, " a = b ", {" a ", " b "}},
        {nullptr, "", {}},
        {nullptr, "===", {}},
        {nullptr, "abc", {"abc"}},
        {", ", "a, b,c", {"a", "b,c"}},
        {":=", "a:=b:=c", {"a", "b", "c"}},
        {":=", "a::=b", {"a:", "b"}},
        {"ab", "xabababy", {"x", "y"}},
        {",", "1,2,,3,", {"1", "2", "3"}},
    };
    for (const SplitCase& c : cases) {
        ksAwk awk;
        if (c.separator) awk.setFS(c.separator);
        awk.setL(c.record);
        EXPECT_EQ(fieldsOf(awk), c.fields) << "record '" << c.record << "'";
        EXPECT_EQ(awk.f(0), c.record);
        EXPECT_EQ(awk.Text(), c.record);
    }
}

TEST(ksAwk, IndexOutsideTheFieldsGivesEmptyText) {
    ksAwk awk;
    awk.setText("a=b");
    EXPECT_EQ(awk.f(-1), "");
    EXPECT_EQ(awk.f(awk.NF() + 1), "");
    EXPECT_EQ(awk.f(2), "b");
}

// An empty separator is refused: FS stays "=" and the record keeps its two fields.
TEST(ksAwk, SeparatorChangeSplitsTheRecordAgainAndEmptyOneIsIgnored) {
    ksAwk awk;
    awk.setL("a;b=c");
    EXPECT_EQ(fieldsOf(awk), (std::vector<std::string>{"a;b", "c"}));
    awk.setFS("");
    EXPECT_EQ(awk.FS(), "=");
    EXPECT_EQ(awk.NF(), 2);
    awk.setFS(";");
    EXPECT_EQ(fieldsOf(awk), (std::vector<std::string>{"a", "b=c"}));
}

// 40000 fields pass the 32767 limit of a 16-bit count, so NF and the field index must be wider.
TEST(ksAwk, LongRecordOfManyFieldsSplitsWithoutOverflow) {
    std::string record;
    for (int i = 0; i < 40000; ++i) record += "x=";
    ksAwk awk;
    awk.setL(record);
    EXPECT_EQ(awk.NF(), 40000);
    EXPECT_EQ(awk.f(40000), "x");
}

TEST(ksAwk, CreatableByProgIdAndReachedByName) {
    registerMacroClasses();
    auto awk = automation::createObject("VBHalvornex5.ksAwk");
    EXPECT_EQ(awk->className(), "ksAwk");
    EXPECT_EQ(awk->classInfo().memberNames(), (std::vector<std::string>{"f", "FS", "L", "NF", "Text"}));
    awk->let("", Variant("k = v"));  // the default member is Text
    // Member names match regardless of case, so "l", "F" and "fs" reach L, f and FS.
    EXPECT_EQ(awk->get("l").toString(), "k = v");
    EXPECT_EQ(awk->get("NF").type(), automation::VarType::Long);
    Args index{Variant(int16_t(2))};
    // Split at "=", "k = v" gives "k " and " v"; after FS becomes " = " it still has two fields,
    // "k" and "v".
    EXPECT_EQ(awk->invoke("F", CallKind::Get, index).toString(), " v");
    awk->let("fs", Variant(" = "));
    EXPECT_EQ(awk->get("NF").toLong(), 2);
    EXPECT_EQ(awk->get("").toString(), "k = v");
}

}  // namespace
