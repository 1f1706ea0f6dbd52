/*
 * Computes where a marker's glyph, label and header go, in twips, and moves them there.
 * PlaceMarker centres the glyph, then hands each text to placeText, which measures the caption,
 * sizes the label and asks TextPlace for a top-left beside the glyph. Measuring goes through a
 * replaceable function, so tests can supply fixed sizes instead of font metrics.
 */
#include "diagram/MarkerPlacement.h"

#include "diagram/DiagramGeometry.h"
#include "diagram/PictureBox.h"
#include "diagram/clsMarker2.h"
#include "platform/Geometry.h"
#include "ui/MyLabel.h"

#include <QFontMetrics>
#include <QLabel>

namespace MarkerPlacement {

namespace {

// A function-local static, made on first use and shared by every call; while it holds an empty
// function, there is no override.
MarkerPlacement::Measure& measureOverride() {
    static MarkerPlacement::Measure measure;
    return measure;
}

QSizeF measure(const MyLabel& label, const QString& caption) {
    if (measureOverride())
        return measureOverride()(label, caption);
    return MeasureText(label, caption);
}

// Sizes the text to its caption and places it by the code; a code outside the table leaves
// the place as it was.
void placeText(MyLabel* text, int code, double L, double T, double W, double H, double sideGap) {
    // The size is set before placing, so a code outside 0 to 7 still resizes the text while its
    // position stays put.
    const QSizeF size = measure(*text, text->Caption());
    text->setMyHeight(float(size.height()));
    text->setMyWidth(float(size.width()));
    if (const auto at = TextPlace(code, L, T, W, H, size.width(), size.height(), sideGap)) {
        text->setMyTop(float(at->y()));
        text->setMyLeft(float(at->x()));
    }
}

} // namespace

// Example for code 5 with glyph L 1000, T 500, W 300, H 300 and text h 100: x = 1000 + 300 + 15 =
// 1315 and y = 500 + 300 - 100 = 700, so the text's bottom lines up with the glyph's.
std::optional<QPointF> TextPlace(int code, double L, double T, double W, double H, double w,
                                 double h, double sideGap) {
    using DiagramGeometry::HalfOf;
    const double centredLeft = L + HalfOf(W) - HalfOf(w);
    const double centredTop = T + HalfOf(H) - HalfOf(h);
    switch (code) {
    case 0:
        return QPointF(centredLeft, T - h);
    case 1:
        return QPointF(centredLeft, T + H);
    case 2:
        return QPointF(L - w - 2, centredTop);
    case 3:
        return QPointF(L + W + 2, centredTop);
    case 4:
        return QPointF(L + W + 15, T);
    case 5:
        return QPointF(L + W + 15, T + H - h);
    case 6:
        return QPointF(L - w - sideGap, T);
    case 7:
        return QPointF(L - w - sideGap, T + H - h);
    default:
        return std::nullopt;
    }
}

QSizeF MeasureText(const MyLabel& label, const QString& caption) {
    // Measured as the label lays its text out, so a label sized here shows it whole.
    const QFontMetrics fm(label.label()->font());
    // The huge box keeps the layout from wrapping or clipping, so the rectangle is the text's
    // natural extent; its pixel size is then turned into twips.
    const QRect r =
        fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::TextExpandTabs, caption);
    return QSizeF(Geometry::pixelsToTwips(r.width()), Geometry::pixelsToTwips(r.height()));
}

void SetMeasure(Measure m) {
    measureOverride() = std::move(m);
}

void PlaceMarker(clsMarker2& marker, bool showHeaders) {
    using DiagramGeometry::HalfOf;
    PictureBox* glyph = marker.Mark();
    // Without a glyph there is nothing to place text against, so the label and header stay where
    // they were.
    if (!glyph)
        return;
    const double W = glyph->Width();
    const double H = glyph->Height();
    const double L = marker.CenterX() - HalfOf(W);
    const double T = marker.CenterY() - HalfOf(H);
    glyph->setLeft(float(L));
    glyph->setTop(float(T));

    if (MyLabel* label = marker.Label())
        placeText(label, marker.LabelPosition(), L, T, W, H, 15);

    if (marker.HasHeader() && marker.Header()) {
        // The header is sized and placed even when headers are off, so it already has its place if
        // it is shown later.
        placeText(marker.Header(), marker.HeaderPosition(), L, T, W, H, 40);
        if (!showHeaders)
            marker.Header()->setMyVisible(false);
    }
}

} // namespace MarkerPlacement
