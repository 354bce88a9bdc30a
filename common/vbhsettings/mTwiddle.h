// mTwiddle: set, clear and test bits of a flag word, such as a tool set's
// FLAGS or a tool's access options.
#pragma once

#include <cstdint>

namespace mTwiddle {

// Sets (turnOn) or clears the mask bits of flags in place; returns the new
// value.
int16_t SetFlag(int16_t& flags, int16_t mask, bool turnOn);
// value Or mask, or value And Not mask.
int32_t SetLongFlag(int32_t value, int32_t mask, bool turnOn);
// (value And mask) <> 0; takes 16-bit and 32-bit words alike.
bool IsSet(int32_t value, int32_t mask);

}  // namespace mTwiddle
