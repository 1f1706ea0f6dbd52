#pragma once
// The fonts the windows were designed with, mapped to what this desktop has: the dialog font
// becomes the system's UI font and the fixed-pitch font its fixed font, both at the pixel size
// the design had at 96 DPI (8.25 pt -> 11 px), so layouts in pixels keep fitting.
#include <QFont>
#include <QString>

namespace Fonts {

QFont mapFont(const QString& family, double pointSize, bool bold = false);

// The windows' usual font ("MS Sans Serif" 8.25 pt) and the reports' fixed-pitch font
// ("Courier New").
QFont dialogFont(double pointSize = 8.25, bool bold = false);
QFont fixedFont(double pointSize = 8.25, bool bold = false);

} // namespace Fonts
