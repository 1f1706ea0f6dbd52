#pragma once
// The fonts the windows were designed with, mapped to what this desktop has. The dialog font
// ("MS Sans Serif") becomes Liberation Sans, a face of nearly its metrics, and the fixed-pitch
// font ("Courier New") Liberation Mono; where those are not installed, the system's UI font and
// its fixed font stand in. Sizes are the pixel sizes the design had at 96 DPI (8.25 pt -> 11 px),
// so captions laid out in twips keep fitting.
#include <QFont>
#include <QString>

namespace Fonts {

QFont mapFont(const QString& family, double pointSize, bool bold = false);

// The windows' usual font ("MS Sans Serif" 8.25 pt) and the reports' fixed-pitch font
// ("Courier New").
QFont dialogFont(double pointSize = 8.25, bool bold = false);
QFont fixedFont(double pointSize = 8.25, bool bold = false);

// The height a label gives one line of text at the font: its fractional height rounded up.
// QFontMetrics::height() rounds ascent and descent apart and can be a pixel less, and so is
// the height of a label with no text yet.
int lineHeight(const QFont& font);

// Makes the dialog font the application's font: every window and control that does not pick
// one of its own is drawn with it, as the designs were.
void installApplicationFont();

} // namespace Fonts
