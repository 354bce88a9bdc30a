/*
 * Derives an entry's warning-option bits, its date serial and its dotted version from the record's
 * fields. FullDate relies on dateSerial below.
 */
#include "Tarrow/Report/CTarrowFile.h"

#include <chrono>

int32_t CTarrowFile::WarningFlags() const {
    using namespace tarrow;
    int32_t flags = 0;
    if (OlderVersion) flags |= kWarnOlderVersion;
    if (NewerVersion) flags |= kWarnNewerVersion;
    if (SpecialVersion) flags |= kWarnSpecialVersion;
    if (AlwaysCheck) flags |= kWarnAlways;
    if (CompareVersion) flags |= kWarnCompareVersion;
    if (CompareDate) flags |= kWarnCompareDate;
    if (LargerSize) flags |= kWarnLargerSize;
    if (SmallerSize) flags |= kWarnSmallerSize;
    if (Registered) flags |= kWarnRegistered;
    return flags;
}

double CTarrowFile::FullDate() const { return tarrow::dateSerial(Year, Month, Day, Hour, Minute, Second); }

std::string CTarrowFile::Version() const {
    // Cast to unsigned so that >> 16 shifts in zeros. For example, 0x0005000A gives "5.10".
    auto major = static_cast<uint32_t>(MajorVersion), minor = static_cast<uint32_t>(MinorVersion);
    return std::to_string(major >> 16) + "." + std::to_string(major & 0xFFFF) + "." + std::to_string(minor >> 16) +
           "." + std::to_string(minor & 0xFFFF);
}

namespace tarrow {

double dateSerial(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    long months = static_cast<long>(year) * 12 + (month - 1);
    // Floor division lets a negative month total roll back a year. With months -1, y is -1 and m
    // is 12. Month 13 of 2000 gives months 24012, so y is 2001 and m is 1.
    long y = months >= 0 ? months / 12 : (months - 11) / 12;
    long m = months - y * 12 + 1;
    sys_days first = std::chrono::year(static_cast<int>(y)) / std::chrono::month(static_cast<unsigned>(m)) / 1;
    sys_days epoch = std::chrono::year(1899) / December / 30;
    // The day is added to the month's first day so that out-of-range days roll over. Day 0 becomes
    // the previous month's last day.
    double days = static_cast<double>((first - epoch).count()) + (day - 1);
    return days + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

}  // namespace tarrow
