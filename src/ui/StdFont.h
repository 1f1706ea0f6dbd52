#pragma once
// A font as a window design names it, and the Qt font it becomes here: "MS Sans Serif" and the
// other proportional system faces map to the system UI font, "Courier New" and the other fixed
// faces to the system fixed-pitch font, at the pixel size the design had at 96 DPI
// (8.25 pt -> 11 px, 9 pt -> 12 px).
#include <QFont>
#include <QString>

struct StdFont {
    QString Name = QStringLiteral("MS Sans Serif");
    double Size = 8.25;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    bool operator==(const StdFont&) const = default;
};

namespace DesignFonts {

QFont toQFont(const StdFont& font);
QFont font(const QString& name, double points, bool bold = false, bool italic = false);
bool isFixedFace(const QString& name);

} // namespace DesignFonts
