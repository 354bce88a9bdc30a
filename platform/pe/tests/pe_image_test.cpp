/*
 * Tests PeImage on programs and libraries built by the fixture: versions of PE32 and PE32+ files,
 * version-number and flag rules, resource order, and PeError texts that name each fault in a
 * damaged or cut file. Many cases are read twice, once from a buffer through PeImage::parse and
 * once from a file descriptor through PeImage::readFixedFileInfo, and both readings must agree.
 * The last test checks that the file reader reads only what leads to the version, not a whole
 * sparse file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <system_error>

#include "pe/pe_image.h"
#include "pe/tests/pe_fixture.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace pe;
using pe::test::buildPe;
using pe::test::BuiltPe;
using pe::test::FixtureSpec;

// Writes v little-endian at offset at, as PE fields are stored; at + 3 must lie inside s.
void put32(std::string& s, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The version of a file on disk, read from the file itself.
std::optional<FixedFileInfo> versionOfFile(const std::string& path) {
    // A failed open throws a system error rather than a PeError, so versionBothWays does not catch
    // it and the test fails.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), path);
    // The descriptor is closed on both the normal and the throwing path, and the exception is
    // rethrown unchanged.
    try {
        std::optional<FixedFileInfo> info = PeImage::readFixedFileInfo(fd);
        ::close(fd);
        return info;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

// The version of the bytes, read from the buffer and from a file that holds
// them: what both say when they agree (an error's text as "error: ..."),
// else a text that tells them apart.
std::string versionBothWays(const std::string& bytes) {
    // Turns one reading into text: the file version and its valid flags, "none" for no version, or
    // "error: " and the message; any other exception escapes.
    auto said = [](const std::function<std::optional<FixedFileInfo>()>& read) -> std::string {
        try {
            const std::optional<FixedFileInfo> info = read();
            return info ? info->fileVersion().text() + " flags " + std::to_string(info->validFlags()) : "none";
        } catch (const PeError& e) {
            return std::string("error: ") + e.what();
        }
    };
    const testsupport::TempDir dir;
    // The temporary stream is flushed and closed at the end of this statement, before the file is
    // read back.
    std::ofstream(dir / "program.exe", std::ios::binary) << bytes;
    const std::string fromBuffer = said([&] { return PeImage::parse(bytes).fixedFileInfo(); });
    const std::string fromFile = said([&] { return versionOfFile(dir / "program.exe"); });
    return fromBuffer == fromFile ? fromBuffer : "buffer: " + fromBuffer + " / file: " + fromFile;
}

TEST(PeImage, ReadsVersionOfPe32AndPe32Plus) {
    for (bool plus : {false, true}) {
        FixedFileInfo info = pe::test::fileInfo(5, 2, 10, 0, VS_FF_DEBUG | VS_FF_SPECIALBUILD);
        // Only the high product word is set by hand, to 6.1, and the low one stays as fileInfo
        // gave it, so the product version reads 6.1.10.0.
        info.productVersionMS = 0x00060001;
        info.fileDateMS = 0x01BF;
        info.fileDateLS = 0x12345678;
        std::string bytes = pe::test::programWithVersion(info, {}, plus);
        PeImage image = PeImage::parse(bytes);
        EXPECT_EQ(image.isPe32Plus(), plus);
        // 0x14C is the x86 machine type and 0x8664 the x64 one.
        EXPECT_EQ(image.machine(), plus ? 0x8664 : 0x14C);
        ASSERT_EQ(image.sections().size(), 1u);
        EXPECT_EQ(image.sections()[0].name, ".rsrc");
        std::optional<FixedFileInfo> read = image.fixedFileInfo();
        ASSERT_TRUE(read);
        EXPECT_EQ(read->fileVersion().text(), "5.2.10.0");
        EXPECT_EQ(read->productVersion().text(), "6.1.10.0");
        EXPECT_EQ(read->validFlags(), VS_FF_DEBUG | VS_FF_SPECIALBUILD);
        ASSERT_TRUE(read->fileDate());
        // The date joins fileDateMS as its high 32 bits and fileDateLS as its low 32 bits.
        EXPECT_EQ(*read->fileDate(), 0x000001BF12345678ull);
    }
}

TEST(PeImage, VersionPartsAreUnsigned) {
    // Each 32-bit word splits into two 16-bit parts, high part first: 0x8000FFFF gives 32768 and
    // 65535, and 0x00010002 gives 1 and 2.
    VersionNumber v = VersionNumber::fromWords(0x8000FFFF, 0x00010002);
    EXPECT_EQ(v.text(), "32768.65535.1.2");
    EXPECT_EQ(v.mostSignificant(), 0x8000FFFFu);
    // Ordering compares the parts as numbers, so 1.2 comes before 1.3.
    EXPECT_LT(VersionNumber::fromWords(0x00010002, 0), VersionNumber::fromWords(0x00010003, 0));
}

TEST(PeImage, MaskHidesFlagsItDoesNotVouchFor) {
    FixedFileInfo info = pe::test::fileInfo(1, 0, 0, 0, VS_FF_PATCHED | VS_FF_PRERELEASE);
    // The mask vouches only for the patched flag, so the prerelease flag is dropped from
    // validFlags.
    info.fileFlagsMask = VS_FF_PATCHED;
    EXPECT_EQ(info.validFlags(), VS_FF_PATCHED);
    // A FixedFileInfo made by fileInfo alone has no file date.
    EXPECT_FALSE(info.fileDate());
}

TEST(PeImage, ProgramWithoutResourcesHasNoVersion) {
    BuiltPe built = buildPe(FixtureSpec{});
    PeImage image = PeImage::parse(built.bytes);
    // No resources means an empty list and no version, not an error.
    EXPECT_TRUE(image.resources().empty());
    EXPECT_FALSE(image.fixedFileInfo());
}

TEST(PeImage, ResourcesKeepNamesTypesAndLanguagesInDirectoryOrder) {
    FixtureSpec spec;
    spec.dll = true;
    // Type 10 holds names 7 and 3, name 3 comes in two languages, and one resource has both a
    // string type and a string name.
    spec.resources = {{uint16_t{10}, uint16_t{7}, 1033, "seven"},
                      {std::string("CUSTOM"), std::string("DATA"), 1031, "named"},
                      {uint16_t{10}, uint16_t{3}, 1033, "three"},
                      {uint16_t{10}, uint16_t{3}, 1031, "drei"}};
    const std::string bytes = buildPe(spec).bytes;
    PeImage image = PeImage::parse(bytes);
    EXPECT_TRUE(image.isDll());
    std::vector<Resource> all = image.resources();
    // Expected order: the string-typed resource first, then type 10 with name 3 before name 7, and
    // name 3 in language 1033 before 1031.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(std::get<std::string>(all[0].type), "CUSTOM");
    EXPECT_EQ(std::get<std::string>(all[0].name), "DATA");
    EXPECT_EQ(all[0].language, 1031);
    EXPECT_EQ(all[0].data, "named");
    EXPECT_EQ(std::get<uint16_t>(all[1].name), 3);
    EXPECT_EQ(all[1].data, "three");
    EXPECT_EQ(all[2].data, "drei");
    EXPECT_EQ(all[3].data, "seven");
    // resourcesOfType counts every language of every name under the type.
    EXPECT_EQ(image.resourcesOfType(10).size(), 3u);
}

TEST(PeImage, ResourceWithoutVersionSignatureIsNoVersion) {
    FixedFileInfo info = pe::test::fileInfo(1, 0, 0, 0);
    // A wrong signature makes the resource count as no version rather than as damage.
    info.signature = 0x12345678;
    const std::string bytes = pe::test::programWithVersion(info);
    EXPECT_FALSE(PeImage::parse(bytes).fixedFileInfo());
}

// Each damage names what is wrong; none reads outside the buffer.
TEST(PeImage, DamagedFilesGiveClearErrors) {
    const std::string good = pe::test::programWithVersion(pe::test::fileInfo(1, 2, 3, 4));
    // Offsets from this resource-less build are applied to `good`, so both builds must place the
    // headers, the section table and the resource tree at the same file offsets.
    const BuiltPe layout = buildPe(FixtureSpec{});
    // The fields written: 0x3C holds the PE header offset; peHeaderOffset + 6 holds the section
    // count; optionalHeaderOffset + 96 + 16 and + 20 hold the resource directory's RVA and size in
    // a PE32 optional header; sectionTableOffset + 20 holds the first section's raw data offset;
    // resourceOffset + 14 holds the root directory's count of id entries.
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* message;
    } cases[] = {
        {"empty", [](std::string& s) { s.clear(); }, "no MZ header"},
        {"not MZ", [](std::string& s) { s[0] = 'X'; }, "no MZ header"},
        {"PE offset past end", [](std::string& s) { put32(s, 0x3C, 0x7FFFFFF0); }, "PE header lies outside the file"},
        {"no PE signature", [&](std::string& s) { s[layout.peHeaderOffset] = 'Q'; }, "no PE signature"},
        {"unknown optional magic", [&](std::string& s) { s[layout.optionalHeaderOffset] = 0x33; },
         "unknown optional header kind"},
        {"too many sections", [&](std::string& s) { s[layout.peHeaderOffset + 6] = '\xFF'; },
         "section table lies outside"},
        {"resource directory RVA nowhere",
         [&](std::string& s) { put32(s, layout.optionalHeaderOffset + 96 + 16, 0x900000); }, "lies in no section"},
        {"resource size past section",
         [&](std::string& s) { put32(s, layout.optionalHeaderOffset + 96 + 20, 0x100000); },
         "runs past the end of section"},
        {"section raw data past file", [&](std::string& s) { put32(s, layout.sectionTableOffset + 20, 0x7FFFFF00); },
         "lies outside the file"},
        {"cut in the middle of the resources", [&](std::string& s) { s.resize(layout.resourceOffset + 40); },
         "lies outside the file"},
        {"directory count too large", [&](std::string& s) { s[layout.resourceOffset + 14] = '\xFF'; },
         "more than its section holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        // The same from the buffer and from a file read a piece at a time.
        const std::string said = versionBothWays(bytes);
        // rfind at position 0 checks that the text starts with "error: ", which means both
        // readings failed and agreed.
        EXPECT_EQ(said.rfind("error: ", 0), 0u) << said;
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
}

TEST(PeImage, DamagedVersionResourceIsReported) {
    std::string bytes = pe::test::programWithVersion(pe::test::fileInfo(1, 2, 3, 4));
    PeImage image = PeImage::parse(bytes);
    // The resource's data points into bytes, so its file offset is the pointer difference.
    auto offset = static_cast<std::size_t>(image.resourcesOfType(RT_VERSION).front().data.data() - bytes.data());
    bytes[offset] = 10;  // wLength shorter than the fixed information it holds
    bytes[offset + 1] = 0;
    // Either parsing or reading the version must report the damage.
    EXPECT_THROW(PeImage::parse(bytes).fixedFileInfo(), PeError);
}

// Every prefix and thousands of random byte changes: a clear error or a
// result, never a crash or a read outside the buffer (the sanitizer builds
// and the fuzz target run the same function).
TEST(PeImage, SurvivesTruncationAndRandomDamage) {
    const std::string good =
        pe::test::programWithVersion(pe::test::fileInfo(1, 2, 3, 4), {pe::test::solidIcon(16, 0xFF2040A0)});
    // Prefix lengths go up by three: 0, 3, 6 and so on, below the full size.
    for (std::size_t n = 0; n < good.size(); n += 3) {
        std::string cut = good.substr(0, n);
        try {
            PeImage image = PeImage::parse(cut);
            (void)image.resources();
            (void)image.fixedFileInfo();
        } catch (const PeError&) {
        }
    }
    // A fixed seed gives the same damage on every run; each round gives four bytes random values.
    std::mt19937 rng(19);
    std::uniform_int_distribution<std::size_t> at(0, good.size() - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        for (int k = 0; k < 4; ++k) bytes[at(rng)] = static_cast<char>(rng());
        try {
            PeImage image = PeImage::parse(bytes);
            (void)image.resources();
            (void)image.fixedFileInfo();
        } catch (const PeError&) {
        }
    }
}

// A file on disk gives the version its bytes give, for programs and
// libraries of both kinds, with and without a version, and for files that
// are no program.
TEST(PeFile, ReadsTheVersionAsItsBytesGiveIt) {
    FixtureSpec noVersion;
    // The only resource has type 10 and no version resource exists.
    noVersion.resources = {{uint16_t{10}, uint16_t{7}, 1033, "seven"}};
    // The same version with a wrong signature, which reads as no version.
    FixedFileInfo unsigned_ = pe::test::fileInfo(1, 0, 0, 0);
    unsigned_.signature = 0x12345678;
    const struct {
        const char* name;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"program", pe::test::programWithVersion(pe::test::fileInfo(5, 2, 10, 0, VS_FF_DEBUG)), "5.2.10.0 flags 1"},
        {"64-bit library with an icon",
         pe::test::programWithVersion(pe::test::fileInfo(6, 0, 1, 2), {pe::test::solidIcon(16, 0xFF2040A0)}, true),
         "6.0.1.2 flags 0"},
        {"no resources", buildPe(FixtureSpec{}).bytes, "none"},
        {"resources without a version", buildPe(noVersion).bytes, "none"},
        {"a version resource without its signature", pe::test::programWithVersion(unsigned_), "none"},
        {"a text", "caf\xe9 au lait, not a program",
         "error: not a Windows program or library (no MZ header) (at byte 0)"},
        {"empty", "", "error: not a Windows program or library (no MZ header) (at byte 0)"},
    };
    // Each case must read the same from the buffer and from the file, and match the expected text.
    for (const auto& c : cases) EXPECT_EQ(versionBothWays(c.bytes), c.said) << c.name;
}

// A program's version is found by reading its headers, the resource
// directories on the way and the resource itself: a program whose resources
// lie 3 GiB into a sparse file is not read whole, nor is a sparse file of
// 3 GiB that is no program.
TEST(PeFile, ReadsOnlyWhatLeadsToTheVersion) {
    const testsupport::TempDir dir;
    // 3 << 30 is 3 GiB, which still fits in uint32_t.
    const uint32_t far = 3u << 30;
    ASSERT_TRUE(pe::test::writeProgramWithHole(dir / "big.dll", pe::test::fileInfo(7, 1, 0, 3), far));
    { std::ofstream(dir / "big.dat") << "not a program"; }
    // Truncating past the end makes big.dat a 3 GiB file that is mostly a hole.
    ASSERT_EQ(::truncate((dir / "big.dat").c_str(), off_t{far}), 0);
    // The peak resident size is sampled before and after both readings; reading either file whole
    // would raise it far past the limit.
    struct rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    const std::optional<FixedFileInfo> info = versionOfFile(dir / "big.dll");
    EXPECT_THROW(versionOfFile(dir / "big.dat"), PeError);
    struct rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->fileVersion().text(), "7.1.0.3");
    // ru_maxrss is counted in KiB here, so the limit is 64 MiB.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "KiB more at the peak";
}

}  // namespace
