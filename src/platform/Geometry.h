#pragma once
// Window positions and sizes were laid out in twips: 15 twips to the pixel at 96 DPI.
#include <cmath>

namespace Geometry {

constexpr int kTwipsPerPixel = 15;

// Twips to the nearest whole pixel, a half going to the even neighbour.
inline int twipsToPixels(double twips) {
    return static_cast<int>(std::nearbyint(twips / kTwipsPerPixel));
}
inline double pixelsToTwips(double pixels) {
    return pixels * kTwipsPerPixel;
}

// Points (1/72 inch) to pixels at 96 DPI: 8.25 pt gives 11 px.
inline int pointsToPixels(double points) {
    return static_cast<int>(std::nearbyint(points * 96.0 / 72.0));
}

} // namespace Geometry
