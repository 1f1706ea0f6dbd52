#pragma once
// Laying a marker out: the glyph centred on the marker's centre, the label and the header
// sized to their captions and put beside the glyph by their position codes:
//   0 above, centred          1 below, centred
//   2 left, centred, 2 apart  3 right, centred, 2 apart
//   4 right, tops aligned     5 right, bottoms aligned      (15 twips apart)
//   6 left, tops aligned      7 left, bottoms aligned       (15 apart; a header 40)
// Free of any window: the main window and the gain profile editor use the same rules.
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

class MyLabel;
class clsMarker2;

namespace MarkerPlacement {

// Top-left of a text of size (w, h) placed by `code` beside the glyph (L, T, W, H), all twips;
// `sideGap` is the gap of codes 6 and 7. nullopt for a code outside 0 to 7.
std::optional<QPointF> TextPlace(int code, double L, double T, double W, double H, double w,
                                 double h, double sideGap = 15);

// The size of a caption in a label's own font, twips: the widest line and all lines' height
// (CR LF starts a line).
QSizeF MeasureText(const MyLabel& label, const QString& caption);
// Tests put in fixed sizes; nullptr puts the font measuring back.
using Measure = std::function<QSizeF(const MyLabel& label, const QString& caption)>;
void SetMeasure(Measure measure);

// Lays out glyph, label and header of the marker. With `showHeaders` False the header is
// hidden afterwards; a header is never shown here.
void PlaceMarker(clsMarker2& marker, bool showHeaders);

} // namespace MarkerPlacement
