// One entry of a component list: the file to check and what its installed
// copy is expected to be (version, date, size) with the warning options.
// Fields in the order of the ".tqx" record.
#pragma once

#include <cstdint>
#include <string>

class CTarrowFile {
public:
    std::string FileName;  // also the entry's key in its list
    std::string ObjectId;  // carried, not interpreted
    int32_t FLAGS = 0;     // carried, not interpreted
    int16_t Reserved = 0;
    int32_t MajorVersion = 0;  // first part in the high word, second in the low word
    int32_t MinorVersion = 0;  // third part in the high word, fourth in the low word
    int32_t FileSize = 0;
    int16_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    bool OlderVersion = false;    // 1
    bool NewerVersion = false;    // 2
    bool SpecialVersion = false;  // 4
    bool AlwaysCheck = false;     // 32
    bool CompareVersion = false;  // 8
    bool CompareDate = false;     // 16
    bool LargerSize = false;      // 64
    bool SmallerSize = false;     // 128
    bool Registered = false;      // 256

    // The nine options as bits (0-511).
    int32_t WarningFlags() const;
    // The expected date as a Basic date serial (days since 30 Dec 1899);
    // months and days out of range roll over as DateSerial rolls them.
    double FullDate() const;
    // "5.2.10.0": the four 16-bit words, unsigned.
    std::string Version() const;
};

namespace tarrow {

enum WarningOption : int32_t {
    kWarnOlderVersion = 1,
    kWarnNewerVersion = 2,
    kWarnSpecialVersion = 4,
    kWarnCompareVersion = 8,
    kWarnCompareDate = 16,
    kWarnAlways = 32,
    kWarnLargerSize = 64,
    kWarnSmallerSize = 128,
    kWarnRegistered = 256,
};

// A Basic date serial from its parts, rolling over out-of-range months,
// days and times as DateSerial and TimeSerial do.
double dateSerial(int year, int month, int day, int hour, int minute, int second);

}  // namespace tarrow
