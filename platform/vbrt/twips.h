// Twips, the unit of Basic's forms, printer and settings: 1440 to the inch,
// 15 to a pixel of the 96-dots-per-inch screen the suite's forms are laid
// out for (Screen.TwipsPerPixelX and Y). Qt lays widgets out in pixels of
// that size on every screen (it scales them to the device itself), so this
// is the one rule between twips and a widget's pixels: designs, stored
// window positions and rich text measures all convert here.
#pragma once

namespace vbrt {

inline constexpr int kTwipsPerPixel = 15;

// The whole pixels nearest to a length in twips (halves away from zero):
// 1000 twips are 67 pixels, -300 are -20.
constexpr int pixelsOf(double twips) {
    const double pixels = twips / kTwipsPerPixel;
    return pixels < 0 ? -static_cast<int>(-pixels + 0.5) : static_cast<int>(pixels + 0.5);
}
// Pixels as a fraction, for measures that keep one (rich text's margins).
constexpr double exactPixelsOf(double twips) { return twips / kTwipsPerPixel; }
// The whole twips nearest to a length in pixels.
constexpr long twipsOf(double pixels) {
    const double twips = pixels * kTwipsPerPixel;
    return twips < 0 ? -static_cast<long>(-twips + 0.5) : static_cast<long>(twips + 0.5);
}

}  // namespace vbrt
