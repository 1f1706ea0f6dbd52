// The redraw as a whole: output flags and guide lines by model, the echo-strength controls,
// the model picture, the text backgrounds, the range captions, the drawing primitives, the
// hidden gesture, and a random sweep over set-ups that checks the drawing's invariants.
#include "DiagramFixture.h"
#include "diagram/PictureBox.h"
#include "diagram/ProgressBar.h"
#include "diagram/SensorPicture.h"
#include "sensor/modModelModule.h"
#include "startup/ProgramWindows.h"
#include "ui/BalloonToolTip.h"
#include "ui/MyLabel.h"
#include "ui/WindowTable.h"
#include "ui/modSetControlStyles.h"

#include <QLabel>
#include <random>

namespace {

// Colour of the range guides: the only lines drawn 2 pixels wide, which is how rangeGuides tells
// them apart.
const long kTeal = rgb(0, 128, 128);

// The two range guides: where they end.
std::vector<Op> rangeGuides(const std::vector<Op>& ops) {
    std::vector<Op> out;
    for (const Op& op : ops)
        if (op.kind == Op::Line && op.width == 2)
            out.push_back(op);
    return out;
}

} // namespace

TEST_F(Diagram, OutputFlagsAndGuideEndsByModelGroup) {
    // One row per model and pair of output parameters. Each row gives the four output flags the
    // redraw must set and the Y where both range guides must stop. The stop is the bottom of the
    // lowest box drawn: analog 4965, switch 1 6495 (5640 + 855), switch 2 8055. Remote models stop
    // at the analog box top, 2640. With no output at all, the guides still run to 4965.
    const struct {
        int model;
        double out2, out1; // parameters 90 and 91
        bool current, voltage, switch1, switch2;
        double guideEnd;
    } cases[] = {
        {9, 1, 2, false, false, false, false, 2640},  // remote: top of the analog box
        {23, 3, 3, false, false, false, false, 2640}, // remote
        {0, 1, 1, true, true, false, false, 4965},    // no 9-wire cable: by the two values
        {0, 1, 3, false, true, true, false, 6495},
        {12, 2, 0, false, false, false, true, 8055}, // switch 2 alone: past the switch 1 box
        {1, 0, 0, false, false, false, false, 4965},
        {2, 0, 0, true, true, false, false, 4965}, // 9-wire: both analog outputs always
        {24, 2, 3, true, true, true, true, 8055},
        {20, 0, 1, true, true, true, false, 6495},
    };
    for (const auto& c : cases) {
        // The set-up is reset per row, so flags from the previous row can't leak into this one.
        model(c.model);
        set({{90, c.out2}, {91, c.out1}});
        redraw();
        const std::string what = "model " + std::to_string(c.model);
        EXPECT_EQ(form->currentOutputEnabled, c.current) << what;
        EXPECT_EQ(form->voltageOutputEnabled, c.voltage) << what;
        EXPECT_EQ(form->switch1OutputEnabled, c.switch1) << what;
        EXPECT_EQ(form->switch2OutputEnabled, c.switch2) << what;
        const std::vector<Op> guides = rangeGuides(ops());
        // ASSERT rather than EXPECT: indexing guides[1] below needs both guides present.
        ASSERT_EQ(guides.size(), 2u) << what;
        EXPECT_EQ(guides[0], line(2190, 1440, 2190, c.guideEnd, kTeal, 2, 0)) << what;
        EXPECT_EQ(guides[1], line(10305, 1440, 10305, c.guideEnd, kTeal, 2, 0)) << what;
        // The large distance: placed for remote models, shown only in the Sensor view.
        EXPECT_TRUE(form->lblLargeDistance->isHidden()) << what;
        // The label's geometry is only placed for remote models; for the others it is left
        // wherever it was, so nothing is checked.
        if (modModelModule::IsREMOTE(short(c.model))) {
            EXPECT_EQ(form->lblLargeDistance->geometry(), twips(1440, 2640, 9615, 4650));
        }
    }
    // A remote set-up in the Sensor view shows the large distance over the boxes' area.
    model(9, gSensorSetup);
    // The large distance appears only in view 1 with the sensor set-up. The view is reset to 0 at
    // the end so later tests start in the default view.
    gCurrentView = 1;
    redraw();
    EXPECT_FALSE(form->lblLargeDistance->isHidden());
    // 100 points at 96 dpi is 133.3 pixels; the font keeps the whole 133.
    EXPECT_EQ(form->lblLargeDistance->font().pixelSize(), 133); // 100 points
    gCurrentView = 0;
}

// Parameter 98 is the firmware value the echo-strength controls depend on. Only view 1 shows them;
// views 0 and 2 hide all five.
TEST_F(Diagram, EchoStrengthControlsByViewAndFirmware) {
    QWidget* const five[] = {form->lblPWText, form->pbPulseWidth1, form->pbPulseWidth2,
                             form->lblRefStatus, form->lblTargetStatus};
    model(0, gSensorSetup);
    gCurrentView = 1;
    set({{98, 46}}, gSensorSetup);
    redraw();
    // At firmware 46 the redraw leaves the label's visibility exactly as it found it. Hidden stays
    // hidden here; shown stays shown just below.
    EXPECT_TRUE(form->lblPWText->isHidden()); // 46: nothing changes
    form->lblPWText->show();
    redraw();
    EXPECT_FALSE(form->lblPWText->isHidden());
    // Hidden again so the firmware 47 step starts from hidden and really proves the redraw shows
    // it.
    form->lblPWText->hide();
    set({{98, 47}}, gSensorSetup);
    redraw();
    EXPECT_FALSE(form->lblPWText->isHidden());
    EXPECT_FALSE(form->pbPulseWidth1->isHidden());
    // Only the first bar is shown at 47; the second is not brought up.
    EXPECT_TRUE(form->pbPulseWidth2->isHidden());
    for (short view : {0, 2}) {
        // Every control is shown first, so a pass proves the redraw hid it in this view.
        for (QWidget* w : five)
            w->show();
        gCurrentView = view;
        redraw();
        for (QWidget* w : five)
            EXPECT_TRUE(w->isHidden()) << "view " << view << " " << w->objectName().toStdString();
    }
}

TEST_F(Diagram, ModelPictureByModelAndUserCurve) {
    // Each row sets a model and parameter 115, the user-curve switch. A curve value of 1 picks the
    // picture whose name carries the v suffix; exactly one picture must end up visible.
    const struct {
        int model;
        double curve;
        const char* picture;
    } cases[] = {
        {0, 0, "imgQN64"},    {14, 1, "imgQN64v"},  {24, 0, "imgQN53"},    {11, 0, "imgQN53"},
        {3, 1, "imgQN53v"},   {20, 0, "imgTrevoE"}, {21, 1, "imgTrevoEv"}, {8, 0, "imgDX3000"},
        {18, 1, "imgHMX20v"}, {23, 0, "imgHMX12"},  {15, 0, "imgQN47"},    {16, 1, "imgHMX15v"},
    };
    for (const auto& c : cases) {
        model(c.model);
        set({{115, c.curve}});
        redraw();
        // Counting the visible pictures also catches a redraw that leaves the previous row's
        // picture showing.
        int shown = 0;
        for (SensorPicture* p : form->sensorPictures) {
            if (!p->isHidden()) {
                ++shown;
                EXPECT_EQ(p->objectName(), c.picture) << "model " << c.model;
            }
        }
        EXPECT_EQ(shown, 1) << "model " << c.model;
    }
    // Plain pictures centred in the strip left of the range box, variants 200 right of it,
    // both centred on its height.
    auto* plain = form->findChild<SensorPicture*>("imgTrevoE");
    auto* variant = form->findChild<SensorPicture*>("imgQN64v");
    // Integer division gives 855/2 = 427 and 915/2 = 457, so the top is 1440 + 427 - 457 = 1410
    // twips.
    EXPECT_EQ(plain->geometry(), twips(300, 1440 + 855 / 2 - 915 / 2, 1440, 915));
    // In pixels, at 15 twips each: 10655/15 and 1477.5/15 both truncate, to 710 and 98.
    EXPECT_EQ(variant->geometry(), QRect(710, 98, 95, 52)); // 10655, 1477.5, 1425 x 780
}

TEST_F(Diagram, TextBackgroundsBehindVisibleMarkersOnlyWithHeadersOn) {
    // Headers must be on, or the text backgrounds are not drawn at all; the second half of the
    // test shows that.
    gPreferences->BoolParameter(Pref::SystemShowHeaders, true);
    model(0);
    set({{90, 1}, {91, 2}}); // voltage output and switch 1; switch 2 not drawn
    redraw();
    const long headerBack = gPreferences->LongParameter(Pref::SystemHeaderBackground);
    // The fill expected behind a label, made from its own left, top, width and height. Only the
    // corners and colour are compared later.
    auto fillOf = [&](const MyLabel* l) {
        return Op{Op::FilledBox,
                  l->MyLeft(),
                  l->MyTop(),
                  l->MyLeft() + l->MyWidth(),
                  l->MyTop() + l->MyHeight(),
                  0,
                  1,
                  0};
    };
    // Looks for a filled box with exactly the label's corners. When a colour is given it must
    // match as well; std::nullopt accepts any colour.
    auto hasFill = [&](const MyLabel* l, std::optional<long> colour) {
        Op want = fillOf(l);
        for (const Op& op : ops())
            if (op.kind == Op::FilledBox && op.x1 == want.x1 && op.y1 == want.y1 &&
                op.x2 == want.x2 && op.y2 == want.y2 && (!colour || op.color == *colour))
                return true;
        return false;
    };
    EXPECT_TRUE(hasFill(form->hdrMinRange, headerBack));
    EXPECT_TRUE(hasFill(form->lblMinRange, std::nullopt));
    EXPECT_TRUE(hasFill(form->hdrSwitch1Setpoint, headerBack));
    EXPECT_TRUE(hasFill(form->lblMaxOutput, std::nullopt));        // no header: the label only
    // Switch 2 is not drawn with these outputs, so its label is hidden and gets no fill.
    EXPECT_FALSE(hasFill(form->lblSwitch2Setpoint, std::nullopt)); // not visible: none
    EXPECT_EQ(form->hdrMinRange->ForeColor(),
              gPreferences->LongParameter(Pref::SystemHeaderForeground));
    // They come last, over every line.
    ASSERT_FALSE(ops().empty());
    // Backgrounds are drawn after every line, so the last recorded op must be a fill.
    EXPECT_EQ(ops().back().kind, Op::FilledBox);

    gPreferences->BoolParameter(Pref::SystemShowHeaders, false);
    redraw();
    // Only the shadows and bodies of the drawn boxes are filled.
    EXPECT_EQ(ops([](const Op& op) { return op.kind == Op::FilledBox; }).size(), 4u);
}

TEST_F(Diagram, RangeCaptionsFollowTheUnit) {
    // The unit preference sets both the suffix and the decimals: inches take 2 places, millimetres
    // 1, feet 3.
    const struct {
        short units;
        double min, max;
        const char* minText;
        const char* maxText;
    } cases[] = {
        {0, 24, 100, "24.00 Inches", "100.00 Inches"},
        {3, 609.6, 2540, "609.6 mm", "2540.0 mm"},
        {1, 2, 8, "2.000 Feet", "8.000 Feet"},
    };
    for (const auto& c : cases) {
        // The unit preference is changed before the redraw; the captions are rebuilt from it on
        // each redraw.
        gPreferences->IntParameter(Pref::DistanceUnits, c.units);
        set({{31, c.min}, {32, c.max}});
        redraw();
        EXPECT_EQ(form->lblMinRange->Caption(), c.minText);
        EXPECT_EQ(form->lblMaxRange->Caption(), c.maxText);
    }
    EXPECT_EQ(form->hdrMinRange->Caption(), "Range MIN");
    EXPECT_EQ(form->hdrMaxRange->Caption(), "Range MAX");
    // Glyphs above the range box: centre Y = 1440 - 150 - 60.
    EXPECT_EQ(form->markerMinRange.CenterY(), 1230);
    // The glyph's top sits 150 twips above that 1230 centre.
    EXPECT_FLOAT_EQ(form->mrkMaxRange->Top(), 1080);
}

TEST_F(Diagram, DrawLinePenWidthsStylesAndContinuation) {
    // Clears the canvas so ops().back() can only be a line drawn in this test.
    form->canvas->Cls();
    clsPoint a, b, c;
    a.InitPoint(100, 200);
    b.InitPoint(300, 400);
    c.InitPoint(500, 100);
    // Requested width against recorded pixel width. Half-way widths are pinned: 2.5 records 2 and
    // 3.5 records 4.
    const struct {
        double width;
        short style;
        int pixels;
    } widths[] = {{2.5, 0, 2}, {3.5, 2, 4}, {1, 0, 1}, {4, 0, 4}};
    for (const auto& w : widths) {
        form->DrawLine(a, b, rgb(1, 2, 3), w.width, w.style);
        ASSERT_FALSE(ops().empty());
        EXPECT_EQ(ops().back().width, w.pixels) << w.width;
        EXPECT_EQ(ops().back().style, w.style);
        // Each draw puts the canvas pen back to width 1 and style 0, so later drawing isn't
        // affected by the width or style used here.
        EXPECT_EQ(form->canvas->DrawWidth(), 1);
        EXPECT_EQ(form->canvas->DrawStyle(), 0);
        // DrawLineC takes its start from the end of the last line, b here. So it records 300,400
        // to 500,100 with the same width and style rules.
        form->DrawLineC(c, rgb(1, 2, 3), w.width, w.style);
        ASSERT_FALSE(ops().empty());
        EXPECT_EQ(ops().back(), line(300, 400, 500, 100, rgb(1, 2, 3), w.pixels, w.style));
        EXPECT_EQ(form->canvas->DrawWidth(), 1);
        EXPECT_EQ(form->canvas->DrawStyle(), 0);
    }
    // The last end is now c, from the previous DrawLineC, so this line runs from 500,100 back to
    // a.
    form->DrawLineC(a, 0, 1, 0); // on from the last end
    ASSERT_FALSE(ops().empty());
    EXPECT_EQ(ops().back(), line(500, 100, 100, 200, 0, 1, 0));
}

TEST_F(Diagram, HiddenGestureAsksForTheCustomDefaultsWindow) {
    int opened = 0;
    // Stands in for the custom-defaults window: it counts each request and creates no window.
    WindowTable::add("frmActive2Default", [&](QWidget*) -> QWidget* {
        ++opened;
        return nullptr;
    });
    form->show();
    redraw();
    SensorPicture* picture = nullptr;
    // Picks up whichever sensor picture the redraw left visible; the gesture is sent to that
    // picture.
    for (SensorPicture* p : form->sensorPictures)
        if (!p->isHidden())
            picture = p;
    ASSERT_NE(picture, nullptr);
    // Only a right click with Alt held, on a connected sensor, opens the window; extra Shift or
    // Control does not stop it. Without Alt, with the left button, or when not connected, nothing
    // opens.
    const struct {
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
        bool connected;
        bool opens;
    } cases[] = {
        {Qt::RightButton, Qt::AltModifier, true, true},
        {Qt::RightButton, Qt::AltModifier | Qt::ShiftModifier, true, true},
        {Qt::RightButton, Qt::AltModifier | Qt::ControlModifier, true, true},
        {Qt::RightButton, Qt::NoModifier, true, false},
        {Qt::LeftButton, Qt::AltModifier, true, false},
        {Qt::RightButton, Qt::AltModifier, false, false},
    };
    for (const auto& c : cases) {
        gSensorSetup->SensorConnected(c.connected);
        opened = 0;
        // Sent to the picture directly: window managers may take Alt with a mouse button.
        QTest::mousePress(picture, c.button, c.keys, QPoint(5, 5));
        QTest::mouseRelease(picture, c.button, c.keys, QPoint(5, 5));
        EXPECT_EQ(opened, c.opens ? 1 : 0) << int(c.button) << " " << int(c.keys);
    }
    // Restores shared state for later tests: disconnected, and the window table filled with the
    // program's real windows again.
    gSensorSetup->SensorConnected(false);
    WindowTable::clear();
    ProgramWindows::Register();
}

TEST_F(Diagram, RandomSweepKeepsTheDrawingInsideItsBoxes) {
    // A fixed seed makes each of the 300 rounds the same on every run, so a failing round number
    // can be replayed.
    std::mt19937 gen(20240613);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    // Distances run from -40 to 260, so ranges, endpoints and setpoints often fall outside each
    // other. This exercises the parking and the red edge pieces.
    auto distance = [&] { return std::uniform_real_distribution<double>(-40, 260)(gen); };
    // Indexed by view: view 0 draws from the workspace set-up, 1 from the sensor set-up, 2 from
    // the file set-up.
    clsSensor* const spaces[] = {gWorkspaceSetup, gSensorSetup, gFileSetup};
    for (int round = 0; round < 300; ++round) {
        const short view = short(pick(0, 2));
        gCurrentView = view;
        gPreferences->IntParameter(Pref::DistanceUnits, short(pick(0, 6)));
        gPreferences->BoolParameter(Pref::SystemShowHeaders, pick(0, 1) == 1);
        clsSensor* s = spaces[view];
        model(pick(0, 24), s);
        for (short n : {31, 32, 33, 34, 45, 46, 55, 56})
            (void)s->Parameter(n, distance());
        // About one round in five sets Range MAX equal to Range MIN, a zero-width span.
        if (pick(0, 4) == 0) // Range MIN = MAX now and then
            (void)s->Parameter(32, s->Parameter(31));
        for (short n : {42, 43, 52, 53, 115})
            (void)s->Parameter(n, pick(0, 1));
        for (short n : {90, 91})
            (void)s->Parameter(n, pick(0, 3));
        redraw();
        const std::string what = "round " + std::to_string(round);

        // Curve segments and endpoint guides lie in a drawn box's draw area, edges included.
        std::vector<const clsBox*> drawn;
        // A box counts as drawn only when its output flag is set; the analog box needs either
        // analog output.
        if (form->currentOutputEnabled || form->voltageOutputEnabled)
            drawn.push_back(&form->boxAnalog);
        if (form->switch1OutputEnabled)
            drawn.push_back(&form->boxSwitch1);
        if (form->switch2OutputEnabled)
            drawn.push_back(&form->boxSwitch2);
        // A 0.01 twip tolerance allows for float rounding on the box edges.
        auto inside = [](const clsBox* b, float x, float y) {
            return x >= float(b->DrawLeft()) - 0.01f && x <= float(b->DrawRight()) + 0.01f &&
                   y >= float(b->DrawTop()) - 0.01f && y <= float(b->DrawBottom()) + 0.01f;
        };
        for (const Op& op : ops([](const Op& op) {
                 // Width-4 lines are the curve segments and style-2 lines the dotted guides; each
                 // must fit wholly inside one drawn box.
                 return op.kind == Op::Line && (op.width == 4 || op.style == 2);
             })) {
            bool ok = false;
            for (const clsBox* b : drawn)
                ok = ok || (inside(b, op.x1, op.y1) && inside(b, op.x2, op.y2));
            EXPECT_TRUE(ok) << what << ": " << op.x1 << "," << op.y1 << " " << op.x2 << ","
                            << op.y2;
        }
        // Whatever the round drew, the canvas pen must be back at width 1, style 0.
        EXPECT_EQ(form->canvas->DrawWidth(), 1) << what;
        EXPECT_EQ(form->canvas->DrawStyle(), 0) << what;

        // Visible endpoint and set-point markers stand within the span: on their own X, or
        // parked on a range marker's X.
        const double minX = form->markerMinRange.CenterX(), maxX = form->markerMaxRange.CenterX();
        // Each marker is paired with the box whose scale places it and the distance it shows. The
        // second setpoint marker shows setpoint + hysteresis, or setpoint + width.
        const struct {
            const clsMarker2& marker;
            const clsBox& box;
            double value;
        } markers[] = {
            {form->markerMinEndpoint, form->boxAnalog, s->Parameter(33)},
            {form->markerMaxEndpoint, form->boxAnalog, s->Parameter(34)},
            {form->markerSwitch1Setpoint, form->boxSwitch1, s->Parameter(45)},
            {form->markerSwitch1Setpoint2, form->boxSwitch1, s->Parameter(45) + s->Parameter(46)},
            {form->markerSwitch2Setpoint, form->boxSwitch2, s->Parameter(55)},
            {form->markerSwitch2Setpoint2, form->boxSwitch2, s->Parameter(55) + s->Parameter(56)},
        };
        for (const auto& m : markers) {
            if (!m.marker.Visible())
                continue;
            const double x = m.marker.CenterX();
            EXPECT_TRUE(x >= minX && x <= maxX) << what << " x " << x;
            // A marker outside the range is parked on the range marker's exact X. Otherwise it
            // must sit exactly on the X computed from its own distance.
            const bool parked = x == minX || x == maxX;
            EXPECT_TRUE(parked || x == form->DistanceToX(*s, m.box, m.value)) << what;
            // The glyph's left is 97 twips before the marker's centre.
            EXPECT_NEAR(m.marker.Mark()->Left() + 97, x, 0.01) << what; // the glyph on it
        }
    }
    // Resets the view for later tests; the set-ups and preferences changed in the sweep are left
    // as they are.
    gCurrentView = 0;
}

TEST_F(Diagram, DiagramControlsHaveTheirTips) {
    // Controls with a balloon tip are registered on the form's BalloonToolTip; the lookup by name
    // finds each one.
    BalloonToolTip* tips = modSetControlStyles::BalloonTTT(form);
    ASSERT_NE(tips, nullptr);
    for (const char* name :
         {"lblMinRange", "mrkMinRange", "hdrMaxRange", "lblMaxOutput", "mrkMinOutput",
          "hdrMinEndpoint", "lblMaxEndpoint", "lblSwitch1On", "mrkSwitch2Off",
          "lblSwitch1Setpoint2", "hdrSwitch2Setpoint", "lblAnalog", "lblSwitch2", "hdrLowValue",
          "lblRefStatus", "lblTargetStatus", "lblDistance"}) {
        auto* w = form->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(tips->tipFor(w)) << name;
    }
    // Plain labels and images carry their text as their own tip.
    for (const char* name : {"lblPWText", "lblLargeDistance", "imgQN64", "imgHMX12v"})
        EXPECT_FALSE(form->findChild<QWidget*>(name)->toolTip().isEmpty()) << name;
}
