#include <gtest/gtest.h>

#include <cmath>

#include "automation/variant.h"
#include "automation/tests/raised.h"

using automation::Variant;
using automation::VariantArray;
using automation::VarType;

namespace {

struct TextCase {
    Variant value;
    const char* text;
};

TEST(VariantText, NumbersDatesAndBooleansPrintAsBasicPrintsThem) {
    const TextCase cases[] = {
        {0.5, "0.5"},
        {-0.5, "-0.5"},
        {1e20, "1E+20"},
        {1.5e-5, "0.000015"},
        {1e-15, "0.000000000000001"},
        {1.5e-16, "1.5E-16"},
        {0.0123456789012345, "1.23456789012345E-02"},
        {0.0001, "0.0001"},
        {-3.0, "-3"},
        {100.0, "100"},
        {-0.0, "0"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.2345678901234567e17, "1.23456789012346E+17"},
        {0.1f, "0.1"},
        {1.0f / 3, "0.3333333"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.001f, "0.001"},
        {0.00012345f, "1.2345E-04"},
        {int16_t(-32768), "-32768"},
        {int32_t(2147483647), "2147483647"},
        {uint8_t(255), "255"},
        {true, "True"},
        {false, "False"},
        {Variant(), ""},
        {"as is ", "as is "},
        {Variant::date(36527), "1/2/2000"},
        {Variant::date(36527.5), "1/2/2000 12:00:00 PM"},
        {Variant::date(0.75 + 5.0 / 86400), "6:00:05 PM"},
        {Variant::date(0), "12:00:00 AM"},
        {Variant::date(1), "12/31/1899"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.toString(), c.text) << c.text;
}

struct ReadCase {
    const char* text;
    double value;
};

TEST(VariantText, TextReadsAsNumberWithBlanksSignExponentAndRadix) {
    const ReadCase cases[] = {
        // clang-format off
        {" 12 ", 12},
        {"-3.5", -3.5},
        {"+4", 4},
        {"1E3", 1000},
        {"1.5D-2", 0.015},
        {".5", 0.5},
        {"&H10", 16},
        {"&HFFFF", -1},
        {"&H10000", 65536},
        {"&O17", 15},
        {"&17", 15},
        {"\t7\t", 7},
        {"$5", 5},
        {"1,000", 1000},
        {"($1,234.5)", -1234.5},
        {"1.5,", 1.5},
        {"1.,5", 1.5},
        {"1.000,5", 1.0005},
        {"12,34.5,6", 1234.56},
        {"6-", -6},
        // clang-format on
    };
    for (const auto& c : cases) {
        Variant v(c.text);
        EXPECT_DOUBLE_EQ(v.toDouble(), c.value) << c.text;
        EXPECT_TRUE(v.isNumeric()) << c.text;
    }
}

TEST(VariantText, NonNumericTextIsATypeMismatch) {
    for (const char* text :
         {"", " ", "abc", "12abc", "1 2", "&HG", "--1", "1e", ".", "$$5", "(-5)", ",1.5", "1.5.2", "-6-", "(6-)"}) {
        Variant v(text);
        EXPECT_EQ(raisedNumber([&] { v.toDouble(); }), 13) << '"' << text << '"';
        EXPECT_EQ(raisedNumber([&] { v.toInteger(); }), 13) << '"' << text << '"';
        EXPECT_FALSE(v.isNumeric()) << '"' << text << '"';
    }
    EXPECT_EQ(raisedNumber([] { Variant("1E400").toDouble(); }), 6);
}

enum class Target { Integer, Long, Byte, Single, Boolean };

struct CoercionCase {
    const char* name;
    Variant value;
    Target target;
    double expected;  // when error is 0
    int error;
};

double coerce(const Variant& v, Target t) {
    switch (t) {
    case Target::Integer: return v.toInteger();
    case Target::Long: return v.toLong();
    case Target::Byte: return v.toByte();
    case Target::Single: return v.toSingle();
    case Target::Boolean: return v.toBool() ? 1 : 0;
    }
    return NAN;
}

TEST(VariantCoercion, RoundsHalfToEvenAndRaisesOverflowNullAndMismatch) {
    const CoercionCase cases[] = {
        {"2.5 rounds down to even", 2.5, Target::Integer, 2, 0},
        {"3.5 rounds up to even", 3.5, Target::Integer, 4, 0},
        {"-2.5", -2.5, Target::Integer, -2, 0},
        {"2.6", 2.6, Target::Integer, 3, 0},
        {"text 2.5", "2.5", Target::Integer, 2, 0},
        {"40000 overflows Integer", int32_t(40000), Target::Integer, 0, 6},
        {"32767.5 rounds past Integer", 32767.5, Target::Integer, 0, 6},
        {"-32768.5 rounds to -32768", -32768.5, Target::Integer, -32768, 0},
        {"True is -1", true, Target::Integer, -1, 0},
        {"Empty is 0", Variant(), Target::Integer, 0, 0},
        {"Null", Variant::null(), Target::Integer, 0, 94},
        {"Missing", Variant::missing(), Target::Integer, 0, 13},
        {"array", Variant(VariantArray{}), Target::Integer, 0, 13},
        {"Long max", 2147483647.0, Target::Long, 2147483647, 0},
        {"Long overflow", 2147483648.0, Target::Long, 0, 6},
        {"Long from hex text", "&HFFFFFFFF", Target::Long, -1, 0},
        {"Byte 254.5", 254.5, Target::Byte, 254, 0},
        {"Byte 255.5 rounds to 256", 255.5, Target::Byte, 0, 6},
        {"Byte -1", int16_t(-1), Target::Byte, 0, 6},
        {"Single overflow", 1e39, Target::Single, 0, 6},
        {"Single of text", " 0.25 ", Target::Single, 0.25, 0},
        {"text True any case", "tRUE", Target::Boolean, 1, 0},
        {"text False", "False", Target::Boolean, 0, 0},
        {"text zero", "0", Target::Boolean, 0, 0},
        {"text -1", "-1", Target::Boolean, 1, 0},
        {"fraction is nonzero", 0.5, Target::Boolean, 1, 0},
        {"zero Double", 0.0, Target::Boolean, 0, 0},
        {"Empty is False", Variant(), Target::Boolean, 0, 0},
        {"text yes", "yes", Target::Boolean, 0, 13},
        {"Null Boolean", Variant::null(), Target::Boolean, 0, 94},
    };
    for (const auto& c : cases) {
        double got = NAN;
        int error = raisedNumber([&] { got = coerce(c.value, c.target); });
        EXPECT_EQ(error, c.error) << c.name;
        if (c.error == 0) {
            EXPECT_EQ(got, c.expected) << c.name;
        }
    }
}

TEST(VariantCoercion, NullAndMissingRefuseText) {
    EXPECT_EQ(raisedNumber([] { Variant::null().toString(); }), 94);
    EXPECT_EQ(raisedNumber([] { Variant::missing().toString(); }), 13);
    EXPECT_EQ(raisedNumber([] { Variant(1.5).toObject(); }), 13);
    EXPECT_EQ(Variant::nothing().toObject(), nullptr);
}

TEST(VariantKinds, TypeAndPredicatesFollowTheStoredValue) {
    struct Case {
        Variant value;
        VarType type;
        bool numeric;
    };
    const Case cases[] = {
        {Variant(), VarType::Empty, true},
        {Variant::null(), VarType::Null, false},
        {Variant::missing(), VarType::Error, false},
        {int16_t(1), VarType::Integer, true},
        {int32_t(1), VarType::Long, true},
        {1.0f, VarType::Single, true},
        {1.0, VarType::Double, true},
        {Variant::date(1), VarType::Date, false},
        {true, VarType::Boolean, true},
        {uint8_t(1), VarType::Byte, true},
        {"12", VarType::String, true},
        {"x", VarType::String, false},
        {Variant::nothing(), VarType::Object, false},
        {Variant(VariantArray{}), static_cast<VarType>(0x200C), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.type(), c.type) << static_cast<int>(c.type);
        EXPECT_EQ(c.value.isNumeric(), c.numeric) << static_cast<int>(c.type);
    }
    EXPECT_TRUE(Variant::nothing().isNothing());
    EXPECT_TRUE(Variant::nothing().isObject());
    EXPECT_FALSE(Variant().isNothing());
}

TEST(VariantArrayAccess, BoundsAndCopiesAreValues) {
    Variant v(VariantArray{{"a", "b", "c"}, 1});
    EXPECT_EQ(v.lbound(), 1);
    EXPECT_EQ(v.ubound(), 3);
    EXPECT_EQ(v.at(1).toString(), "a");
    EXPECT_EQ(v.at(3).toString(), "c");
    for (int32_t bad : {0, 4, -2147483647 - 1}) EXPECT_EQ(raisedNumber([&] { v.at(bad); }), 9) << bad;
    EXPECT_EQ(raisedNumber([] { Variant(1).lbound(); }), 13);

    Variant copy = v;
    copy.setAt(2, "changed");
    EXPECT_EQ(copy.at(2).toString(), "changed");
    EXPECT_EQ(v.at(2).toString(), "b");

    Variant empty(VariantArray{});
    EXPECT_EQ(empty.lbound(), 0);
    EXPECT_EQ(empty.ubound(), -1);
}

// Arrays of a numeric type keep their items in their own width: what goes
// in is converted to the items' type, what comes out is of that type.
TEST(VariantArrayAccess, TypedStoresConvertAndKeepTheirType) {
    struct Case {
        VarType type;
        Variant in;
        Variant out;  // compared by type and text
        int error;    // raised by the store instead
    };
    const Case cases[] = {
        {VarType::Long, 2.5, int32_t(2), 0},
        {VarType::Long, 3.5, int32_t(4), 0},
        {VarType::Long, "12", int32_t(12), 0},
        {VarType::Long, 3e9, {}, 6},
        {VarType::Long, "x", {}, 13},
        {VarType::Integer, int32_t(-32768), int16_t(-32768), 0},
        {VarType::Integer, int32_t(32768), {}, 6},
        {VarType::Byte, int16_t(255), uint8_t(255), 0},
        {VarType::Byte, int16_t(-1), {}, 6},
        {VarType::Boolean, int16_t(5), true, 0},
        {VarType::Single, 1.25, 1.25f, 0},
        {VarType::Double, int16_t(7), 7.0, 0},
        {VarType::Date, Variant::date(2.5), Variant::date(2.5), 0},
        {VarType::Currency, 1.23456, Variant::currency(12346), 0},
        {VarType::Currency, Variant::currency(-5), Variant::currency(-5), 0},
    };
    for (const Case& c : cases) {
        Variant v(VariantArray::typed(c.type, 3));
        EXPECT_EQ(v.type(), static_cast<VarType>(0x2000 | static_cast<int>(c.type)));
        EXPECT_EQ(v.at(1).type(), c.type) << "a fresh item is a zero of the type";
        if (c.error) {
            EXPECT_EQ(raisedNumber([&] { v.setAt(1, c.in); }), c.error) << c.in.toString();
            continue;
        }
        v.setAt(1, c.in);
        EXPECT_EQ(v.at(1).type(), c.out.type()) << c.in.toString();
        EXPECT_EQ(v.at(1).toString(), c.out.toString()) << c.in.toString();
        EXPECT_EQ(raisedNumber([&] { v.setAt(3, c.in); }), 9);
    }
}

TEST(VariantArrayAccess, TypedStoresGrowCopyAndTurnIntoVariants) {
    VariantArray a = VariantArray::typed(VarType::Long, 2);
    a.put(0, int32_t(7));
    a.put(1, int32_t(-9));
    a.resize(1000, Variant());
    EXPECT_EQ(a.size(), 1000u);
    EXPECT_EQ(a.get(0).toLong(), 7);
    EXPECT_EQ(a.get(1).toLong(), -9);
    EXPECT_EQ(a.get(999).toLong(), 0);
    a.put(999, int32_t(5));
    a.resize(3, Variant());
    a.resize(1000, Variant());
    EXPECT_EQ(a.get(999).toLong(), 0) << "items dropped by a shrink come back as zero";

    Variant shared(a);
    Variant copy = shared;
    copy.setAt(0, int32_t(1));
    EXPECT_EQ(shared.at(0).toLong(), 7) << "a copy is a value";

    VariantArray moved = std::move(a);
    std::vector<Variant>& items = moved.variants();
    EXPECT_FALSE(moved.typedStore());
    ASSERT_EQ(items.size(), 1000u);
    EXPECT_EQ(items[1].type(), VarType::Long);
    EXPECT_EQ(items[1].toLong(), -9);
    items[5] = "text";  // a Variant store takes any value
    EXPECT_EQ(moved.get(5).toString(), "text");

    VariantArray into = VariantArray::typed(VarType::Double, 3);
    into.takeItems(moved);
    EXPECT_EQ(into.get(1).type(), VarType::Double);
    EXPECT_EQ(into.get(1).toDouble(), -9.0);
    VariantArray bytes = VariantArray::typed(VarType::Byte, 2);
    bytes.put(0, int16_t(200));
    bytes.reset(Variant());
    EXPECT_EQ(bytes.get(0).toLong(), 0);
}

TEST(VariantEquals, ComparesAsBasicsEqualSign) {
    struct Case {
        Variant a, b;
        bool equal;
    };
    const Case cases[] = {
        {"abc", "abc", true},
        {"abc", "ABC", false},
        {int16_t(1), 1.0, true},
        {int16_t(7), int32_t(7), true},
        {"1", int16_t(1), true},
        {1.5, " 1.5 ", true},
        {"x", 0.0, false},
        {Variant(), 0.0, true},
        {Variant(), "", true},
        {Variant(), Variant(), true},
        {true, int16_t(-1), true},
        {0.1f, 0.1, false},
        {Variant::null(), Variant::null(), false},
        {Variant::null(), 0.0, false},
        {Variant::nothing(), Variant::nothing(), true},
        {Variant::date(2), 2.0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.equals(c.b), c.equal) << static_cast<int>(c.a.type()) << " " << static_cast<int>(c.b.type());
        EXPECT_EQ(c.b.equals(c.a), c.equal) << static_cast<int>(c.b.type()) << " " << static_cast<int>(c.a.type());
    }
}

}  // namespace
