/*
 * Picks fonts by design role. Names of fixed-pitch and dialog faces from the designs are
 * recognised case-insensitively and replaced with a chosen face, or with the system's font of that
 * role. Any other family is used by its own name. Every result gets its size as a pixel size from
 * Geometry::pointsToPixels.
 */
#include "ui/Fonts.h"

#include "platform/Geometry.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <cmath>

namespace Fonts {

namespace {

const QString kDialogFace = QStringLiteral("Liberation Sans");
const QString kFixedFace = QStringLiteral("Liberation Mono");

QFont sized(QFont font, double pointSize, bool bold) {
    font.setPixelSize(Geometry::pointsToPixels(pointSize));
    font.setBold(bold);
    return font;
}

// The face when it is installed, else the system's font of that role.
QFont face(const QString& family, QFontDatabase::SystemFont fallback) {
    if (!QFontDatabase::hasFamily(family))
        return QFontDatabase::systemFont(fallback);
    QFont font(family);
    // The style hint tells Qt's font matching which kind of face to prefer if the named family
    // cannot be used as is.
    font.setStyleHint(fallback == QFontDatabase::FixedFont ? QFont::TypeWriter : QFont::SansSerif);
    return font;
}

bool isFixedPitchDesign(const QString& family) {
    // The name is trimmed and lower-cased first, so " Courier New " matches too.
    const QString f = family.trimmed().toLower();
    return f == QLatin1String("courier new") || f == QLatin1String("courier") ||
           f == QLatin1String("fixedsys") || f == QLatin1String("lucida console");
}

bool isDialogDesign(const QString& family) {
    const QString f = family.trimmed().toLower();
    // An empty family counts as the dialog font, so a control with no stored family gets it.
    return f.isEmpty() || f == QLatin1String("ms sans serif") ||
           f == QLatin1String("microsoft sans serif") || f == QLatin1String("tahoma") ||
           f == QLatin1String("arial") || f == QLatin1String("segoe ui");
}

} // namespace

QFont dialogFont(double pointSize, bool bold) {
    return sized(face(kDialogFace, QFontDatabase::GeneralFont), pointSize, bold);
}

QFont fixedFont(double pointSize, bool bold) {
    return sized(face(kFixedFace, QFontDatabase::FixedFont), pointSize, bold);
}

QFont mapFont(const QString& family, double pointSize, bool bold) {
    // Fixed-pitch names are checked first. An unrecognised family keeps its own name, at the
    // mapped size and weight.
    if (isFixedPitchDesign(family))
        return fixedFont(pointSize, bold);
    if (isDialogDesign(family))
        return dialogFont(pointSize, bold);
    return sized(QFont(family), pointSize, bold);
}

int lineHeight(const QFont& font) {
    // A fractional height of 13.2 px gives 14.
    return int(std::ceil(QFontMetricsF(font).height()));
}

void installApplicationFont() {
    QApplication::setFont(dialogFont());
}

} // namespace Fonts
