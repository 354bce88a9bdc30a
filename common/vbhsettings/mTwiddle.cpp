/*
 * Plain bit operations on flag words: SetFlag changes its argument, and the other two only return
 * a value.
 */
#include "common/vbhsettings/mTwiddle.h"

namespace mTwiddle {

int16_t SetFlag(int16_t& flags, int16_t mask, bool turnOn) {
    // The cast is needed because the operators work in int; clearing 0x8000 from -1 gives 0x7FFF.
    flags = static_cast<int16_t>(turnOn ? (flags | mask) : (flags & ~mask));
    return flags;
}

int32_t SetLongFlag(int32_t value, int32_t mask, bool turnOn) { return turnOn ? (value | mask) : (value & ~mask); }

bool IsSet(int32_t value, int32_t mask) { return (value & mask) != 0; }

}  // namespace mTwiddle
