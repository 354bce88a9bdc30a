#include <gtest/gtest.h>

#include <functional>

#include "vbrt/records.h"

namespace {

using vbrt::RecordError;
using vbrt::RecordReader;
using vbrt::RecordWriter;

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

TEST(RecordWriter, WritesExactBytes) {
    RecordWriter w;
    w.writeInt16(-2);
    w.writeInt32(0x01020304);
    w.writeBool(true);
    w.writeBool(false);
    w.writeByte(0xAB);
    w.writeString("Hi\xE9");
    w.writeString("");
    w.writeArrayHeader(2, 1);
    w.writeEmptyArray();
    EXPECT_EQ(w.data(),
              bytes({0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0xAB, 0x03, 0x00, 'H',  'i',
                     0xE9, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST(RecordWriter, OverlongStringIsCutAtTheLargestLength) {
    RecordWriter w;
    std::string big(vbrt::kMaxRecordString + 10, 'x');
    EXPECT_FALSE(RecordWriter::fits(big));
    w.writeString(big);
    RecordReader r(w.data());
    EXPECT_EQ(r.readString().size(), vbrt::kMaxRecordString);
    EXPECT_TRUE(r.atEnd());
}

// Many fields past every growth of the buffer, then a copy, a cleared reuse
// and take(): each holds exactly the bytes written to it.
TEST(RecordWriter, KeepsEveryByteAcrossGrowthCopyClearAndTake) {
    RecordWriter w;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        std::string text(static_cast<std::size_t>(i % 37), static_cast<char>('a' + i % 26));
        w.writeString(text);
        w.writeInt32(i);
        expected +=
            bytes({static_cast<int>(text.size()), 0}) + text + bytes({i & 0xFF, (i >> 8) & 0xFF, (i >> 16) & 0xFF, 0});
    }
    ASSERT_EQ(w.size(), expected.size());
    EXPECT_TRUE(w.data() == expected);
    RecordWriter copy(w);
    w.clear();
    w.writeByte(7);
    EXPECT_EQ(w.data(), bytes({7}));
    EXPECT_TRUE(copy.data() == expected);
    EXPECT_EQ(copy.take(), expected);
    EXPECT_EQ(copy.size(), 0u);
    EXPECT_EQ(w.take(), bytes({7}));
}

TEST(RecordReader, ReadsBackWhatTheWriterWrote) {
    RecordWriter w;
    w.writeInt16(-32768);
    w.writeInt32(-1);
    w.writeBool(true);
    w.writeString("abc");
    w.writeArrayHeader(3, 0);
    for (int i = 0; i < 3; ++i) w.writeInt16(static_cast<int16_t>(i));
    RecordReader r(w.data());
    EXPECT_EQ(r.readInt16(), -32768);
    EXPECT_EQ(r.readInt32(), -1);
    EXPECT_TRUE(r.readBool());
    EXPECT_EQ(r.readString(), "abc");
    auto h = r.readArrayHeader(2);
    EXPECT_EQ(h.dimensions, 1);
    EXPECT_EQ(h.count, 3);
    EXPECT_EQ(h.lowerBound, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.readInt16(), i);
    EXPECT_TRUE(r.atEnd());
}

TEST(RecordReader, NonZeroBooleanIsTrue) {
    std::string data = bytes({0x01, 0x00, 0x00, 0x00});
    RecordReader r(data);
    EXPECT_TRUE(r.readBool());
    EXPECT_FALSE(r.readBool());
}

struct DamagedCase {
    const char* name;
    std::string data;
    std::function<void(RecordReader&)> read;
    std::size_t errorOffset;
};

TEST(RecordReader, DamagedInputRaisesRecordErrorAtTheField) {
    const DamagedCase cases[] = {
        {"empty int16", "", [](RecordReader& r) { r.readInt16(); }, 0},
        {"half int16", bytes({0x01}), [](RecordReader& r) { r.readInt16(); }, 0},
        {"short int32", bytes({1, 2, 3}), [](RecordReader& r) { r.readInt32(); }, 0},
        {"string length beyond end", bytes({0x05, 0x00, 'a', 'b'}), [](RecordReader& r) { r.readString(); }, 2},
        {"negative string length", bytes({0xFF, 0xFF, 'a'}), [](RecordReader& r) { r.readString(); }, 0},
        {"string after good field", bytes({0x01, 0x00, 0x02, 0x00, 'x'}),
         [](RecordReader& r) {
             r.readInt16();
             r.readString();
         },
         4},
        {"array count beyond bytes left", bytes({0x01, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0, 0}),
         [](RecordReader& r) { r.readArrayHeader(2); }, 10},
        {"huge array count", bytes({0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x00}),
         [](RecordReader& r) { r.readArrayHeader(1); }, 10},
        {"negative array count", bytes({0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}),
         [](RecordReader& r) { r.readArrayHeader(1); }, 10},
        {"two-dimensional array", bytes({0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
         [](RecordReader& r) { r.readArrayHeader(1); }, 0},
        {"array header cut short", bytes({0x01, 0x00, 0x01, 0x00}), [](RecordReader& r) { r.readArrayHeader(1); }, 2},
        {"skip past end", bytes({1, 2}), [](RecordReader& r) { r.skip(3); }, 0},
        {"count check", bytes({1, 2, 3}), [](RecordReader& r) { r.requireItems(2, 2); }, 0},
    };
    for (const auto& c : cases) {
        RecordReader r(c.data);
        try {
            c.read(r);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const RecordError& e) {
            EXPECT_EQ(e.offset(), c.errorOffset) << c.name << ": " << e.what();
        }
    }
}

TEST(RecordReader, ExactCountFitsAndEmptyArrayStopsAtItsHeader) {
    std::string data = bytes({0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 7, 0, 8, 0});
    RecordReader r(data);
    EXPECT_EQ(r.readArrayHeader(2).count, 2);
    EXPECT_EQ(r.remaining(), 4u);

    std::string empty = bytes({0x00, 0x00, 0x2A});
    RecordReader e(empty);
    EXPECT_EQ(e.readArrayHeader(4).dimensions, 0);
    EXPECT_EQ(e.readByte(), 0x2A);
}

}  // namespace
