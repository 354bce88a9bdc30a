// Format and its kin: numbers, dates and text through a pattern, by Basic's
// rules with the US English settings (a point before decimals, commas
// between thousands, "$", month names in English).
#pragma once

#include <string>
#include <string_view>

#include "automation/variant.h"
#include "basic/dates.h"

namespace basic {

using automation::Variant;

// The patterns of the named date formats.
inline constexpr std::string_view kShortDatePattern = "m/d/yyyy";
inline constexpr std::string_view kLongDatePattern = "dddd, mmmm d, yyyy";
inline constexpr std::string_view kLongTimePattern = "h:nn:ss AM/PM";
inline constexpr std::string_view kShortTimePattern = "hh:nn";

// Format(value, pattern): a named format ("Currency", "Short Date", ...) or
// up to four sections of a pattern of digits, date parts or text
// placeholders. Null gives "" unless the pattern has a section for it.
// `weeks` says where the weeks of "w" and "ww" start.
std::string formatValue(const Variant& value, std::string_view pattern, WeekStart weeks = {});

// A date through a pattern of date parts (d, m, y, h, n, s, ...).
std::string formatDatePattern(double serial, std::string_view pattern, WeekStart weeks = {});

// A Double or a Currency (every digit of it) times ten to `tens`, with
// `decimals` digits after the point, halves rounded away from zero,
// thousands grouped when asked; "-" before a negative.
std::string formatFixed(const Variant& number, int decimals, bool grouped, int tens = 0);

}  // namespace basic
