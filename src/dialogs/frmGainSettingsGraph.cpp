// The gain editor's graph: grid, curve, the three markers and the value labels.
#include "diagram/DiagramGeometry.h"
#include "diagram/MarkerPlacement.h"
#include "diagram/PictureBox.h"
#include "dialogs/GainGraphPicture.h"
#include "dialogs/frmGainSettings.h"
#include "platform/Geometry.h"
#include "platform/Numbers.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/MaskedEdit.h"
#include "ui/MyLabel.h"

#include <QLabel>

namespace {

constexpr long kGridColor = 0x969600;    // RGB(0, 150, 150)
constexpr long kGainMaxColor = 0xFF0000; // RGB(0, 0, 255)
constexpr long kRangeColor = 0x009600;   // RGB(0, 150, 0)
constexpr long kCurveColor = 0;
constexpr double kMarkerGap = 50;

// Positions are kept in twips; widget geometry is in pixels, so each widget coordinate passes
// through this conversion first.
double twipsOf(int pixels) {
    return Geometry::pixelsToTwips(pixels);
}

} // namespace

// Keeps 30 twips clear at the right edge. For example, a width of 6030, xMax of 60 and distance of
// 30 give x = 6000 · 30 / 60 = 3000.
double frmGainSettings::DistanceToX(double graphWidth, double xMax, double distance) {
    return (graphWidth - 30) * distance / xMax;
}

double frmGainSettings::GainToY(double graphHeight, double gain) {
    // Y grows downward: gain 0 maps to height − 30 (the bottom) and GraphTopGain maps to 0 (the
    // top). Half of GraphTopGain in a 3030-high graph gives 1500.
    return (graphHeight - 30) - (graphHeight - 30) * gain / GainProfileModel::GraphTopGain;
}

QString frmGainSettings::GridSpacingCaption(int tick, const QString& unitName) {
    return QStringLiteral("Distance (") + QString::number(tick) + QLatin1Char(' ') + unitName +
           QStringLiteral("/Tick)");
}

double frmGainSettings::DistanceToX(double distance) const {
    return DistanceToX(PicGraph->ScaleWidth(), model_.XMax(), distance);
}

double frmGainSettings::GainToY(double gain) const {
    return GainToY(PicGraph->ScaleHeight(), gain);
}

QString frmGainSettings::UnitName() const {
    // Without the global units or preferences objects the unit name is empty.
    if (!gUnits || !gPreferences)
        return QString();
    return gUnits->DistanceUnits(gPreferences->IntParameter(Pref::DistanceUnits));
}

QString frmGainSettings::DistanceNumber(double distance) const {
    if (!gUnits || !gPreferences)
        return Numbers::shortestText(distance);
    const QString format =
        gUnits->DistanceFormatString(gPreferences->IntParameter(Pref::DistanceUnits));
    // The number of decimals is the count of characters after the format's '.'. For example,
    // "0.00" gives 2 and a format with no point gives 0.
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    return Numbers::fixedText(distance, point < 0 ? 0 : int(format.size() - point - 1));
}

QString frmGainSettings::DistanceText(double distance) const {
    return DistanceNumber(distance) + QLatin1Char(' ') + UnitName();
}

void frmGainSettings::RedrawGainGraph() {
    // Draws nothing before the dialog is ready, so control events fired while loading don't paint
    // a half-set graph.
    if (!ready_)
        return;
    DrawGraphGrid();
    BuildAndDrawGainCurve(false);
    const double cf = cf_;
    // The three value labels show each field's count scaled by cf_ as a distance. The base step
    // and increment are read per step.
    lblRingDown->setText(DistanceText(FieldValue(ringDown_) * cf));
    lblBaseStep->setText(DistanceText(FieldValue(baseStep_) * cf) + QStringLiteral(" / Step"));
    lblStepIncrement->setText(QStringLiteral("+ ") + DistanceText(FieldValue(stepIncrement_) * cf) +
                              QStringLiteral(" / Step"));
}

void frmGainSettings::DrawGraphGrid() {
    GainGraphPicture& g = *PicGraph;
    g.Cls();
    g.setDrawWidth(1);
    const double xMax = model_.XMax();
    const int tick = model_.Tick();
    // Vertical lines every tick from 0 up to xMax truncated. For example, xMax 40.5 with tick 3
    // draws at 0, 3, …, 39.
    for (long x = 0; x <= long(xMax); x += tick) {
        const float px = float(DistanceToX(double(x)));
        g.Line(px, float(GainToY(0)), px, float(GainToY(GainProfileModel::GraphTopGain)),
               kGridColor);
    }
    // Eight horizontal lines at 0, 10, …, 70 dB. Each dB label is moved so its vertical centre
    // sits on its line, measured from the graph's top in twips.
    for (int i = 0; i < 8; ++i) {
        const float py = float(GainToY(10.0 * i));
        g.Line(float(DistanceToX(0)), py, float(DistanceToX(xMax)), py, kGridColor);
        QLabel* l = lblDB[size_t(i)];
        const double top = twipsOf(PicGraph->y()) + GainToY(10.0 * i) - twipsOf(l->height()) / 2;
        l->move(l->x(), Geometry::twipsToPixels(top));
    }
    // The wider pen is left set for the curve drawn after the grid.
    g.setDrawWidth(3);
}

void frmGainSettings::BuildAndDrawGainCurve(bool circles) {
    GainGraphPicture& g = *PicGraph;
    // The model receives the ending list index again, since negEndingIndex_ holds it negated.
    model_.BuildCurve(FieldValue(ringDown_), FieldValue(baseStep_), FieldValue(stepIncrement_), cf_,
                      startGainDb_, int(-negEndingIndex_), maxRange_);

    const float top = float(GainToY(GainProfileModel::GraphTopGain));
    const float bottom = float(GainToY(0));
    // Each vertical marker line is drawn just before its marker is placed, in the order gain max,
    // max range, then min range. The range lines use the single-precision copies of the ranges,
    // while the captions show the double values.
    const float gainMaxX = float(DistanceToX(model_.GainMaxDistance()));
    g.Line(gainMaxX, bottom, gainMaxX, top, kGainMaxColor);
    ShowGainMaxMarker();
    const float maxX = float(DistanceToX(maxRangeSingle_));
    g.Line(maxX, bottom, maxX, top, kRangeColor);
    ShowMaxRangeMarker();
    const float minX = float(DistanceToX(minRangeSingle_));
    g.Line(minX, bottom, minX, top, kRangeColor);
    ShowMinRangeMarker();

    // Circles are 1/300 of the graph's width in radius and drawn only when asked.
    const float radius = g.ScaleWidth() / 300;
    auto at = [&](int i) {
        const GainCurvePoint& p = model_.Point(i);
        return QPointF(DistanceToX(p.Distance), GainToY(p.Gain));
    };
    // Curve points are numbered from 1 to PointCount. The pen starts at point 1 and draws a line
    // to each later point.
    const QPointF first = at(1);
    g.setCurrent(float(first.x()), float(first.y()));
    if (circles)
        g.Circle(float(first.x()), float(first.y()), radius, g.ForeColor());
    for (int i = 2; i <= model_.PointCount(); ++i) {
        const QPointF p = at(i);
        g.LineTo(float(p.x()), float(p.y()), kCurveColor);
        if (circles)
            g.Circle(float(p.x()), float(p.y()), radius, g.ForeColor());
    }
    // When the model says the curve continues, a level segment at the last point's gain runs to
    // the max range line.
    if (model_.ContinuesToMaxRange()) {
        const float y = float(GainToY(model_.Point(model_.PointCount()).Gain));
        g.LineTo(maxX, y, kCurveColor);
        if (circles)
            g.Circle(maxX, y, radius, g.ForeColor());
    }
}

void frmGainSettings::ShowMinRangeMarker() {
    markerMinRange.setVisible(true);
    lblMinRange->setCaption(DistanceText(minRange_));
    markerMinRange.setCenterX(twipsOf(PicGraph->x()) + DistanceToX(minRangeSingle_));
    // The range markers sit above the graph with their lower edge 50 twips above its top.
    markerMinRange.setCenterY(twipsOf(PicGraph->y()) -
                              DiagramGeometry::HalfOf(mrkMinRange->Height()) - kMarkerGap);
    PlaceMarker(markerMinRange);
}

void frmGainSettings::ShowMaxRangeMarker() {
    markerMaxRange.setVisible(true);
    lblMaxRange->setCaption(DistanceText(maxRange_));
    markerMaxRange.setCenterX(twipsOf(PicGraph->x()) + DistanceToX(maxRangeSingle_));
    markerMaxRange.setCenterY(twipsOf(PicGraph->y()) -
                              DiagramGeometry::HalfOf(mrkMaxRange->Height()) - kMarkerGap);
    PlaceMarker(markerMaxRange);
}

void frmGainSettings::ShowGainMaxMarker() {
    markerMaxGain.setVisible(true);
    lblMaxGain->setCaption(DistanceText(model_.GainMaxDistance()));
    markerMaxGain.setCenterX(twipsOf(PicGraph->x()) + DistanceToX(model_.GainMaxDistance()));
    // The gain max marker sits below the graph, its upper edge at the graph's top plus its scale
    // height.
    markerMaxGain.setCenterY(twipsOf(PicGraph->y()) + PicGraph->ScaleHeight() +
                             DiagramGeometry::HalfOf(mrkMaxGain->Height()));
    PlaceMarker(markerMaxGain);
}

void frmGainSettings::PlaceMarker(clsMarker2& marker) {
    // Headers are off when no preferences object exists.
    const bool headers = gPreferences && gPreferences->BoolParameter(Pref::SystemShowHeaders);
    MarkerPlacement::PlaceMarker(marker, headers);
}
