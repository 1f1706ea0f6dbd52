#pragma once
// Where the live distance overlay stands on the main window's diagram: the vertical and
// horizontal lines, the target bar, the distance glyph, the value label and the two status
// indicators, from the diagram's boxes and one distance. Pure arithmetic in twips; nothing is
// clamped, so a distance outside the range is placed outside the draw area.
namespace DistanceOverlay {

struct Box {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    double Margin = 0;
};

struct Input {
    Box range, analog, switch1, switch2;
    double minRange = 0; // the Sensor's parameters 31 and 32
    double maxRange = 0;
    double distance = 0;
    bool mirrored = false; // the sensor has a user curve: glyph right of the line
    // The output flags of the last redraw: where the vertical line ends.
    bool currentOutput = false;
    bool voltageOutput = false;
    bool switch1Output = false;
    bool switch2Output = false;
    double targetWidth = 135; // the target bar
    double glyphWidth = 300;  // the distance glyph
    double glyphHeight = 195;
    double labelWidth = 855; // the value label
    double labelHeight = 255;
    double refStatusWidth = 255; // the "R" indicator
};

struct Line {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct Places {
    double X = 0;    // the distance on the scale
    double Ymid = 0; // middle of the range box
    Line vertical;
    Line horizontal;
    double targetLeft = 0, targetTop = 0, targetHeight = 0;
    double glyphLeft = 0, glyphTop = 0;
    double labelLeft = 0; // always a multiple of 20 twips
    double labelTop = 0;
    double refStatusLeft = 0, targetStatusLeft = 0; // at labelTop
};

Places Place(const Input& in);

} // namespace DistanceOverlay
