/*
 * Turns a design font into a QFont. Fonts::mapFont chooses the face from the name, size and
 * boldness, and italic, underline and strike-out are then set on top; font() builds a StdFont from
 * parts, with underline and strike-out off.
 */
#include "ui/StdFont.h"

#include "ui/Fonts.h"

namespace DesignFonts {

QFont toQFont(const StdFont& f) {
    QFont q = Fonts::mapFont(f.Name, f.Size, f.Bold);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    q.setStrikeOut(f.Strikethrough);
    return q;
}

QFont font(const QString& name, double points, bool bold, bool italic) {
    StdFont f;
    f.Name = name;
    f.Size = points;
    f.Bold = bold;
    f.Italic = italic;
    return toQFont(f);
}

} // namespace DesignFonts
