#include "diagram/DistanceOverlay.h"

#include <cmath>
#include <cstdint>

namespace DistanceOverlay {

namespace {

// A height taken as whole twips (half to even) and halved by integer division.
double halfOf(double height) {
    return double(int64_t(std::nearbyint(height)) / 2);
}

} // namespace

Places Place(const Input& in) {
    Places out;
    const double left = in.analog.Left + in.analog.Margin;
    const double right = in.analog.Left + in.analog.Width - in.analog.Margin;
    const double p31 = in.minRange;
    // The scale never has a zero width.
    const double p32 = in.maxRange == in.minRange ? in.minRange + 1 : in.maxRange;

    out.X = left + (right - left) * (in.distance - p31) / (p32 - p31);
    out.Ymid = in.range.Top + in.range.Height / 2;

    out.vertical.X1 = out.vertical.X2 = out.X;
    out.vertical.Y1 = in.range.Top;
    if (in.switch2Output)
        out.vertical.Y2 = in.switch2.Top + in.switch2.Height;
    else if (in.switch1Output)
        out.vertical.Y2 = in.switch1.Top + in.switch1.Height;
    else if (in.currentOutput || in.voltageOutput)
        out.vertical.Y2 = in.analog.Top + in.analog.Height;
    else
        out.vertical.Y2 = in.analog.Top;

    out.targetHeight = in.range.Height - 2 * in.range.Margin;
    out.targetTop = in.range.Top + in.range.Margin;
    out.targetLeft = in.mirrored ? out.X - in.targetWidth : out.X;

    out.horizontal.Y1 = out.horizontal.Y2 = out.Ymid;
    if (in.mirrored) {
        out.horizontal.X1 = out.X;
        out.horizontal.X2 = in.range.Left + in.range.Width + 200;
    } else {
        out.horizontal.X1 = in.range.Left - 300;
        out.horizontal.X2 = out.X;
    }

    double labelLeft;
    if (in.mirrored) {
        out.glyphLeft = out.X + 15;
        labelLeft = out.X - in.targetWidth - in.labelWidth - 90;
    } else {
        out.glyphLeft = out.X - in.glyphWidth;
        labelLeft = out.X + in.targetWidth + 90;
    }
    out.glyphTop = out.Ymid - halfOf(in.glyphHeight);
    out.labelTop = out.Ymid - halfOf(in.labelHeight);
    // To the nearest whole twip, then down to a multiple of 20 by integer division (which
    // drops the remainder, so a negative place goes toward zero).
    const int64_t whole = int64_t(std::nearbyint(labelLeft));
    out.labelLeft = double(whole / 20 * 20);

    out.refStatusLeft = out.labelLeft + in.labelWidth + 100;
    out.targetStatusLeft = out.refStatusLeft + in.refStatusWidth + 100;
    return out;
}

} // namespace DistanceOverlay
