#pragma once
// A font as a window design names it (face, points, style), and the Qt font it becomes here
// (the face mapped by ui/Fonts.h, the style kept).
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

} // namespace DesignFonts
