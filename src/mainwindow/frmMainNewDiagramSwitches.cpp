// The two switch sections of the diagram: one routine over the members of each switch. The
// characteristic runs at the On level (top of the draw area) or the Off level (bottom) and
// changes at the setpoint (setpoint mode) or at both edges of the window (window mode).
#include "mainwindow/frmMainNew.h"

#include "diagram/DiagramGeometry.h"
#include "diagram/PictureBox.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/MyLabel.h"

void frmMainNew::DrawSwitch1Section(const clsSensor& shownSetup) {
    DrawSwitchSection(shownSetup, 1);
}

void frmMainNew::DrawSwitch2Section(const clsSensor& shownSetup) {
    DrawSwitchSection(shownSetup, 2);
}

void frmMainNew::DrawSwitchSection(const clsSensor& shownSetup, int switchNumber) {
    using DiagramGeometry::HalfOf;
    const bool one = switchNumber == 1;
    // The members of this switch.
    const bool drawFlag = one ? switch1OutputEnabled : switch2OutputEnabled;
    bool& setpointModeFlag = one ? switch1SetpointMode : switch2SetpointMode;
    const clsBox& box = one ? boxSwitch1 : boxSwitch2;
    MyLabel* title = one ? lblSwitch1 : lblSwitch2;
    clsMarker2& on = one ? markerSwitch1On : markerSwitch2On;
    clsMarker2& off = one ? markerSwitch1Off : markerSwitch2Off;
    clsMarker2& setpoint = one ? markerSwitch1Setpoint : markerSwitch2Setpoint;
    clsMarker2& second = one ? markerSwitch1Setpoint2 : markerSwitch2Setpoint2;
    const short modeParameter = one ? 42 : 52;
    const short polarityParameter = one ? 43 : 53;
    const short setpointParameter = one ? 45 : 55;
    const short widthParameter = one ? 46 : 56;

    // 1. Not in use: nothing drawn, markers and title hidden.
    if (!drawFlag) {
        setpointModeFlag = false;
        for (clsMarker2* m : {&on, &off, &setpoint, &second})
            m->setVisible(false);
        title->setMyVisible(false);
        return;
    }
    // 2.
    for (clsMarker2* m : {&on, &off, &setpoint, &second})
        m->setVisible(true);
    title->setMyVisible(true);

    // 3. Mode: 0 setpoint, anything else window.
    const bool setpointMode = shownSetup.Parameter(modeParameter) == 0;
    setpoint.Header()->setCaption(setpointMode ? QStringLiteral("Setpoint")
                                               : QStringLiteral("Window Near"));
    setpointModeFlag = setpointMode;

    // 4. On and Off levels right of the box, 15 twips from its shadow.
    const double rightOfShadow = box.Left + box.Width + box.ShadowOffset + 15;
    on.setCenterX(rightOfShadow + HalfOf(on.Mark()->Width()));
    on.setCenterY(box.DrawTop());
    off.setCenterX(rightOfShadow + HalfOf(off.Mark()->Width()));
    off.setCenterY(box.DrawBottom());

    // 5. and 6. Setpoint below the box, the window's far edge above it.
    const double sp = shownSetup.Parameter(setpointParameter);
    const double far = sp + shownSetup.Parameter(widthParameter);
    setpoint.Label()->setCaption(DistanceText(sp));
    setpoint.setCenterX(DistanceToX(shownSetup, box, sp));
    setpoint.setCenterY(box.Top + box.Height + 15 + HalfOf(setpoint.Mark()->Height()));
    second.Label()->setCaption(DistanceText(far));
    second.setCenterX(DistanceToX(shownSetup, box, far));
    second.setCenterY(box.Top - 60 - HalfOf(second.Mark()->Height()));

    // 7.
    DrawBox(box);

    // 8.
    const double L = box.DrawLeft(), R = box.DrawRight();
    const double T = box.DrawTop(), B = box.DrawBottom();
    const double xs = setpoint.CenterX(), xw = second.CenterX();
    const bool closerInside = shownSetup.Parameter(polarityParameter) == 0;
    const long data = box.DataColor, error = box.ErrorColor;
    const double minX = markerMinRange.CenterX(), maxX = markerMaxRange.CenterX();
    auto pt = [](double x, double y) {
        clsPoint p;
        p.InitPoint(x, y);
        return p;
    };
    // One line through the points: the first segment drawn, the others continued from it.
    auto polyline = [&](long colour, std::initializer_list<clsPoint> points) {
        auto it = points.begin();
        const clsPoint& first = *it++;
        DrawLine(first, *it++, colour, 4, 0);
        for (; it != points.end(); ++it)
            DrawLineC(*it, colour, 4, 0);
    };

    // 9.
    if (setpointMode) {
        second.setVisible(false);
        // Near level for targets nearer than the setpoint, far level beyond it.
        const double N = closerInside ? T : B;
        const double F = closerInside ? B : T;
        if (xs > R) {
            polyline(data, {pt(L, N), pt(R, N)});
            polyline(error, {pt(R, N), pt(R, F)});
            setpoint.setCenterX(maxX);
        } else if (xs >= L) {
            polyline(data, {pt(L, N), pt(xs, N), pt(xs, F), pt(R, F)});
        } else {
            polyline(data, {pt(L, F), pt(R, F)});
            polyline(error, {pt(L, N), pt(L, F)});
            setpoint.setCenterX(minX);
        }
    } else {
        // Inside level between the window's edges, outside level elsewhere.
        const double I = closerInside ? T : B;
        const double O = closerInside ? B : T;
        const clsPoint left = pt(L, 0), right = pt(R, 0);
        const bool xsIn = IsBetweenX(pt(xs, 0), left, right);
        const bool xwIn = IsBetweenX(pt(xw, 0), left, right);
        const bool xsRight = IsRightOf(pt(xs, 0), right);
        const bool xwRight = IsRightOf(pt(xw, 0), right);
        int kase;
        if (xsIn)
            kase = xwIn ? 1 : 2;
        else if (xwIn)
            kase = 4;
        else if (xsRight)
            kase = 3;
        else if (xwRight)
            kase = 6;
        else
            kase = 5;
        switch (kase) {
        case 1:
            polyline(data, {pt(L, O), pt(xs, O), pt(xs, I), pt(xw, I), pt(xw, O), pt(R, O)});
            break;
        case 2:
            polyline(data, {pt(L, O), pt(xs, O), pt(xs, I), pt(R, I)});
            polyline(error, {pt(R, I), pt(R, O)});
            second.setCenterX(maxX);
            break;
        case 3:
            polyline(data, {pt(L, O), pt(R, O)});
            polyline(error, {pt(R, O), pt(R, I)});
            setpoint.setCenterX(maxX);
            second.setCenterX(maxX);
            break;
        case 4:
            polyline(data, {pt(L, I), pt(xw, I), pt(xw, O), pt(R, O)});
            polyline(error, {pt(L, O), pt(L, I)});
            setpoint.setCenterX(minX);
            break;
        case 5:
            polyline(data, {pt(L, O), pt(R, O)});
            polyline(error, {pt(L, I), pt(L, O)});
            setpoint.setCenterX(minX);
            second.setCenterX(minX);
            break;
        default:
            polyline(data, {pt(L, I), pt(R, I)});
            polyline(error, {pt(L, O), pt(L, I)});
            polyline(error, {pt(R, I), pt(R, O)});
            setpoint.setCenterX(minX);
            second.setCenterX(maxX);
            break;
        }
    }

    // 10. Layout after parking: a parked glyph stands on the range marker, its label keeps
    // the real value.
    PlaceMarker(off);
    PlaceMarker(on);
    PlaceMarker(setpoint);
    PlaceMarker(second);

    // 11. Headers.
    if (gPreferences && gPreferences->BoolParameter(Pref::SystemShowHeaders)) {
        const long back = gPreferences->LongParameter(Pref::SystemHeaderBackground);
        const long fore = gPreferences->LongParameter(Pref::SystemHeaderForeground);
        auto style = [&](MyLabel* h) {
            h->setMyVisible(true);
            h->setBackStyle(1);
            h->setBackColor(back);
            h->setForeColor(fore);
        };
        style(setpoint.Header());
        if (setpointMode)
            second.Header()->setMyVisible(false);
        else
            style(second.Header());
    } else {
        setpoint.Header()->setMyVisible(false);
        second.Header()->setMyVisible(false);
    }
}
