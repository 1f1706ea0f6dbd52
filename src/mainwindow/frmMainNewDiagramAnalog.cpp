// The analog section of the diagram: the output levels right of the box, the endpoints below
// and above it, and the transfer line between them clipped to the range, with red pieces on an
// edge where the line goes on beyond the range.
#include "mainwindow/frmMainNew.h"

#include "diagram/DiagramGeometry.h"
#include "diagram/PictureBox.h"
#include "diagram/clsLine.h"
#include "platform/Numbers.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/MyLabel.h"

void frmMainNew::DrawAnalogSection(const clsSensor& shownSetup) {
    using DiagramGeometry::HalfOf;
    clsMarker2* const markers[] = {&markerMinEndpoint, &markerMaxEndpoint, &markerMaxOutput,
                                   &markerMinOutput};
    // 1. Gate.
    if (!currentOutputEnabled && !voltageOutputEnabled) {
        for (clsMarker2* m : markers)
            m->setVisible(false);
        lblAnalog->setMyVisible(false);
        hdrLowValue->setMyVisible(false);
        hdrHighValue->setMyVisible(false);
        return;
    }
    for (clsMarker2* m : markers)
        m->setVisible(true);
    lblAnalog->setMyVisible(true);

    // 2. Output levels: volts above milliamperes when both outputs are in use.
    auto levelText = [&](double volts, double milliamperes) {
        const QString v = Numbers::fixedText(volts, 2) + QStringLiteral(" VDC");
        const QString i = Numbers::fixedText(milliamperes, 2) + QStringLiteral(" mA");
        if (voltageOutputEnabled && currentOutputEnabled)
            return v + QStringLiteral("\r\n") + i;
        return voltageOutputEnabled ? v : i;
    };
    // Counting the shadow offset keeps the output glyphs clear of the shadow strip on the box's
    // right.
    const double rightOfBox = boxAnalog.Left + boxAnalog.Width + boxAnalog.ShadowOffset;
    lblMaxOutput->setCaption(levelText(shownSetup.Parameter(36), shownSetup.Parameter(38)));
    markerMaxOutput.setCenterX(rightOfBox + HalfOf(mrkMaxOutput->Width()) + 15);
    markerMaxOutput.setCenterY(boxAnalog.DrawTop());
    lblMinOutput->setCaption(levelText(shownSetup.Parameter(35), shownSetup.Parameter(37)));
    markerMinOutput.setCenterX(rightOfBox + HalfOf(mrkMinOutput->Width()) + 15);
    markerMinOutput.setCenterY(boxAnalog.DrawBottom());

    // 3. Endpoints: Low Value below the box, High Value above it.
    const double low = shownSetup.Parameter(33);
    const double high = shownSetup.Parameter(34);
    lblMinEndpoint->setCaption(DistanceText(low));
    const double XL = DistanceToX(shownSetup, boxAnalog, low);
    markerMinEndpoint.setCenterX(XL);
    markerMinEndpoint.setCenterY(boxAnalog.Top + boxAnalog.Height +
                                 HalfOf(mrkMinEndpoint->Height()) + 15);
    lblMaxEndpoint->setCaption(DistanceText(high));
    const double XH = DistanceToX(shownSetup, boxAnalog, high);
    markerMaxEndpoint.setCenterX(XH);
    // The 60 matches the shadow offset set in BuildDiagramBoxes, so the High Value glyph clears
    // the shadow above the box.
    markerMaxEndpoint.setCenterY(boxAnalog.Top - (HalfOf(mrkMaxEndpoint->Height()) + 60));

    // 4. Box.
    DrawBox(boxAnalog);

    // 5. Orientation: the line rises left to right, or falls when the endpoints are reversed
    // or equal.
    const double L = boxAnalog.DrawLeft(), R = boxAnalog.DrawRight();
    const double T = boxAnalog.DrawTop(), Bot = boxAnalog.DrawBottom();
    clsPoint A, B, C, D;
    clsMarker2* bMarker = &markerMinEndpoint;
    clsMarker2* cMarker = &markerMaxEndpoint;
    // If the low endpoint maps left of the high one, the line rises from bottom to top. Otherwise
    // A to D fall, and the markers swap, so bMarker always belongs to point B.
    if (XL < XH) {
        A.InitPoint(L, Bot);
        B.InitPoint(XL, Bot);
        C.InitPoint(XH, T);
        D.InitPoint(R, T);
    } else {
        A.InitPoint(L, T);
        B.InitPoint(XH, T);
        C.InitPoint(XL, Bot);
        D.InitPoint(R, Bot);
        std::swap(bMarker, cMarker);
    }

    // 6. Case.
    int kase;
    // B.X never exceeds C.X, which gives six cases. 1: both in range. 2: C past the right edge. 3:
    // B before the left edge. 4: both past the right. 5: B before the left and C past the right.
    // 6: both before the left. For example, endpoints inside parameters 31 to 32 give case 1.
    if (IsBetweenX(B, A, D))
        kase = IsBetweenX(C, A, D) ? 1 : 2;
    else if (IsBetweenX(C, A, D))
        kase = 3;
    else if (IsRightOf(C, D))
        kase = IsRightOf(B, D) ? 4 : 5;
    else
        kase = 6;

    // 7. Guides, then the line; markers beyond an edge stand on that range marker.
    const long data = boxAnalog.DataColor, error = boxAnalog.ErrorColor;
    // Dashed vertical guides from top to bottom, drawn only at endpoints that fall inside the box.
    auto guide = [&](double x) {
        clsPoint top, bottom;
        top.InitPoint(x, T);
        bottom.InitPoint(x, Bot);
        DrawLine(top, bottom, boxAnalog.LineColor, 1, 2);
    };
    // SolveY gives the y at a given x on the line through B and C, which cuts the line where it
    // crosses an edge.
    const clsLine line;
    clsPoint E, F;
    const double minX = markerMinRange.CenterX(), maxX = markerMaxRange.CenterX();
    switch (kase) {
    // The pieces chain: DrawLine starts at A, and each DrawLineC continues from the previous end.
    // Data colour marks the part inside the range, error colour the part outside it.
    case 1:
        guide(B.X);
        guide(C.X);
        DrawLine(A, B, data, 4, 0);
        DrawLineC(C, data, 4, 0);
        DrawLineC(D, data, 4, 0);
        break;
    case 2:
        guide(B.X);
        E.InitPoint(D.X, line.SolveY(B, C, D.X));
        DrawLine(A, B, data, 4, 0);
        DrawLineC(E, data, 4, 0);
        DrawLineC(D, error, 4, 0);
        // An endpoint past an edge has its marker pinned to that edge's range marker.
        cMarker->setCenterX(maxX);
        break;
    case 3:
        guide(C.X);
        E.InitPoint(A.X, line.SolveY(B, C, A.X));
        DrawLine(A, E, error, 4, 0);
        DrawLineC(C, data, 4, 0);
        DrawLineC(D, data, 4, 0);
        bMarker->setCenterX(minX);
        break;
    case 4:
        // Both endpoints lie beyond the right edge, so the data runs flat along A's edge and a red
        // riser closes at D.
        E.InitPoint(D.X, A.Y);
        DrawLine(A, E, data, 4, 0);
        DrawLineC(D, error, 4, 0);
        bMarker->setCenterX(maxX);
        cMarker->setCenterX(maxX);
        break;
    case 5:
        E.InitPoint(A.X, line.SolveY(B, C, A.X));
        F.InitPoint(D.X, line.SolveY(B, C, D.X));
        DrawLine(A, E, error, 4, 0);
        DrawLineC(F, data, 4, 0);
        DrawLineC(D, error, 4, 0);
        bMarker->setCenterX(minX);
        cMarker->setCenterX(maxX);
        break;
    default:
        E.InitPoint(A.X, D.Y);
        DrawLine(A, E, error, 4, 0);
        DrawLineC(D, data, 4, 0);
        bMarker->setCenterX(minX);
        cMarker->setCenterX(minX);
        break;
    }

    // 8. Layout.
    PlaceMarker(markerMaxOutput);
    PlaceMarker(markerMinOutput);
    PlaceMarker(markerMaxEndpoint);
    PlaceMarker(markerMinEndpoint);

    // 9. Headers.
    MyLabel* const headers[] = {hdrDescription, hdrLowValue,    hdrHighValue, hdrMaxEndpoint,
                                hdrMaxRange,    hdrMinEndpoint, hdrMinRange};
    // This is the same header setting that showHeaders reads.
    if (gPreferences && gPreferences->BoolParameter(Pref::SystemShowHeaders)) {
        const long back = gPreferences->LongParameter(Pref::SystemHeaderBackground);
        const long fore = gPreferences->LongParameter(Pref::SystemHeaderForeground);
        for (MyLabel* h : headers) {
            h->setMyVisible(true);
            h->setBackStyle(1);
            h->setBackColor(back);
            h->setForeColor(fore);
        }
        // Both value headers between the two output labels, centred over glyph and label.
        const double left =
            mrkMinOutput->Left() +
            (mrkMinOutput->Width() + lblMinOutput->MyWidth() - hdrLowValue->MyWidth()) / 2.0;
        hdrLowValue->setMyLeft(float(left));
        hdrLowValue->setMyTop(lblMinOutput->MyTop() - hdrLowValue->MyHeight() - 30);
        hdrHighValue->setMyLeft(float(left));
        hdrHighValue->setMyTop(lblMaxOutput->MyTop() + lblMaxOutput->MyHeight() + 30);
    } else {
        for (MyLabel* h : headers)
            h->setMyVisible(false);
    }
}
