// Twips, the unit of Basic's forms, printer and settings: 1440 to the inch,
// 15 to a pixel of the 96-dots-per-inch screen the suite's forms are laid
// out for (Screen.TwipsPerPixelX and Y).
#pragma once

namespace vbrt {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int pixelsOf(int twips) { return twips / kTwipsPerPixel; }
inline constexpr int twipsOf(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace vbrt
