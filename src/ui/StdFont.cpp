#include "ui/StdFont.h"

#include <QFontDatabase>
#include <cmath>

namespace DesignFonts {

namespace {
int pixelSize(double points) {
    const int p = static_cast<int>(std::lround(points * 96.0 / 72.0));
    return p < 1 ? 1 : p;
}

bool isSystemFace(const QString& name) {
    const QString n = name.trimmed().toLower();
    return n.isEmpty() || n == QLatin1String("ms sans serif") ||
           n == QLatin1String("microsoft sans serif") || n == QLatin1String("ms shell dlg") ||
           n == QLatin1String("ms shell dlg 2") || n == QLatin1String("tahoma") ||
           n == QLatin1String("arial") || n == QLatin1String("segoe ui");
}
} // namespace

bool isFixedFace(const QString& name) {
    const QString n = name.trimmed().toLower();
    return n == QLatin1String("courier new") || n == QLatin1String("courier") ||
           n == QLatin1String("lucida console") || n == QLatin1String("fixedsys") ||
           n == QLatin1String("terminal") || n == QLatin1String("consolas");
}

QFont toQFont(const StdFont& f) {
    QFont q;
    if (isFixedFace(f.Name)) {
        q = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        q.setStyleHint(QFont::Monospace);
    } else {
        q = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        if (!isSystemFace(f.Name))
            q.setFamily(f.Name);
    }
    q.setPixelSize(pixelSize(f.Size));
    q.setBold(f.Bold);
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
