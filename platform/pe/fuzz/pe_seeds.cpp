// Seeds of the PE reader: programs and libraries built from the layout,
// 32- and 64-bit, with version resources and icons of 4 and 32 bits.
#include <fstream>
#include <string>

#include "pe/tests/pe_fixture.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string out = argv[1];
    auto save = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(out + "/" + name, std::ios::binary) << bytes;
    };
    using namespace pe::test;
    const pe::FixedFileInfo info = fileInfo(5, 0, 37, 14, pe::VS_FF_DEBUG);
    save("plain.exe", programWithVersion(info));
    save("icons.exe", programWithVersion(info, {solidIcon(16, 0xff2060c0), solidIcon(32, 0xffc02020)}));
    save("icons64.dll", programWithVersion(info, {solidIcon(8, 0xff00a000)}, true));

    FixtureSpec spec;
    spec.dll = true;
    spec.resources.push_back(
        {uint16_t{pe::RT_ICON}, uint16_t{1}, 1033, iconImageResource(solidIcon(16, 0xff808000), 4)});
    spec.resources.push_back(
        {uint16_t{pe::RT_ICON}, uint16_t{2}, 1033, iconImageResource(solidIcon(32, 0xff0000ff), 32)});
    pe::IconEntry small{16, 16, 16, 1, 4, 0, 1}, large{32, 32, 0, 1, 32, 0, 2};
    small.bytes = static_cast<uint32_t>(spec.resources[0].data.size());
    large.bytes = static_cast<uint32_t>(spec.resources[1].data.size());
    spec.resources.push_back(
        {uint16_t{pe::RT_GROUP_ICON}, std::string("MAIN"), 1033, groupIconResource({small, large})});
    spec.resources.push_back({uint16_t{pe::RT_VERSION}, uint16_t{1}, 1033, versionResource(info)});
    save("group.dll", buildPe(spec).bytes);
    return 0;
}
