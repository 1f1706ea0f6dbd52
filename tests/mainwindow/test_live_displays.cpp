// The live displays on the real main window (offscreen): the distance overlay of a reading with
// its colours, places, echo-strength bars and status indicators, and the meters, transistors
// and LED legends set up for the shown set-up.
#include "MainWindowFixture.h"
#include "diagram/AmpMeter.h"
#include "diagram/LightweightControl.h"
#include "diagram/PictureBox.h"
#include "diagram/ProgressBar.h"
#include "diagram/Transistor.h"
#include "diagram/Voltmeter.h"
#include "diagram/XferProgress.h"
#include "platform/Numbers.h"
#include "sensor/modModelModule.h"
#include "support/LayoutCheck.h"
#include "support/SimBus.h"
#include "ui/MyLabel.h"
#include "ui/clsToolBarItem.h"

#include <QImage>
#include <QLabel>
#include <initializer_list>
#include <utility>

namespace {

// Packs the channels into one long with red in the low byte, the form the ForeColor, BackColor and
// BorderColor getters are compared in: rgb(200, 0, 0) is 200, rgb(0, 200, 0) is 51200 and rgb(0,
// 0, 200) is 13107200.
constexpr long rgb(int r, int g, int b) {
    return r + 256L * g + 65536L * b;
}

// Twips to pixels at 15 twips a pixel, rounded by nearbyint in the default ties-to-even mode:
// 6247.5 twips is 416.5 and gives 416, and 6112.5 is 407.5 and gives 408.
int px(double twips) {
    return int(std::nearbyint(twips / 15.0));
}

// Sets parameters of a set-up; Ok for each.
void set(clsSensor* setup, std::initializer_list<std::pair<short, double>> values) {
    // ASSERT_EQ inside a void helper ends only this helper, so a refused parameter skips the rest
    // of the list while the calling test runs on.
    for (const auto& [n, v] : values)
        ASSERT_EQ(setup->Parameter(n, v), ParameterStatus::Ok) << "parameter " << n;
}

// The status of the model write is thrown away. DefaultData runs after it, and every caller writes
// its own parameters with set afterwards, so those values are the ones left in place.
void model(clsSensor* setup, int index) {
    (void)setup->Parameter(99, index);
    setup->DefaultData();
}

// The reference-target (88) and target (89) status bits of the live block.
void liveStatus(bool reference, bool target) {
    // The whole register is overwritten, so any bit other than these two ends up zero. Reference
    // alone gives 0x400 and both give 0xC00. The decode then turns the register image into the
    // live fields the display reads.
    gSensorSetup->RegisterImage[521] = int16_t((reference ? 0x400 : 0) | (target ? 0x800 : 0));
    gSensorSetup->DecodeLiveFields();
}

// lblLargeDistance is a plain QLabel, so its colour comes from the palette as a QColor and not as
// the packed long of the MyLabel getters.
QColor textColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// Each test starts from a loaded form showing model 0 over 10 to 50 inches in view 1, with the
// overlay on and the last good distance at 30.
class Live : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        // load builds the form; the assertion stops the test before any set-up is touched on a
        // form that did not load.
        load();
        ASSERT_TRUE(form->IsLoaded());
        // The Sensor: model index 0, range 10 to 50 inches, firmware with echo strength; shown
        // in the Sensor view with the overlay on, as after a connect.
        model(gSensorSetup, 0);
        set(gSensorSetup, {{31, 10}, {32, 50}, {98, 47}, {91, 2}, {90, 2}});
        // The redraw runs after the parameters are written, so it draws for this set-up.
        showView(1);
        // This is where the overlay stands until a reading with a target comes in, as the first
        // test shows with xOf(30).
        form->lastGoodDistance = 30;
        form->ShowDistanceIndicator(true);
    }
    void TearDown() override {
        // gCurrentView is a global that showView changes, so it goes back to 0 before the base
        // teardown.
        gCurrentView = 0;
        MainWindow::TearDown();
    }

    void showView(short view) {
        gCurrentView = view;
        // RedrawScreen reads the global just set, so the order of these two lines matters.
        form->RedrawScreen();
    }
    // The live fields are written first and only then shown. The tests treat an unfiltered
    // distance of 0 as no target: reading(42, 0) brings up "No Target Detected".
    void reading(double distance, double unfiltered, int echo1 = 100, int echo2 = 0) {
        form->liveDistance = distance;
        form->liveUnfilteredDistance = unfiltered;
        form->echoStrength1 = echo1;
        form->echoStrength2 = echo2;
        form->ShowLiveDistance();
    }
    // Where a distance of the range 10 to 50 stands: the analog box's draw area, 2190 to 10305.
    static double xOf(double distance) { return 2190 + 8115 * (distance - 10) / 40; }
};

TEST_F(Live, TargetColoursAndTheLastGoodDistance) {
    // No target right after connecting: the middle of the range, in red.
    reading(42, 0);
    // The 42 of the reading is not used: the line stands at xOf(30) = 2190 + 8115 * 20 / 40 =
    // 6247.5, the last good distance from SetUp.
    EXPECT_FLOAT_EQ(form->linSensorVert->X1(), float(xOf(30)));
    EXPECT_EQ(form->linSensorVert->BorderColor(), rgb(200, 0, 0));
    EXPECT_EQ(form->linSensorHorz->BorderColor(), rgb(200, 0, 0));
    EXPECT_EQ(form->lblDistance->ForeColor(), rgb(255, 255, 255));
    EXPECT_EQ(form->lblDistance->BackColor(), rgb(200, 0, 0));
    EXPECT_EQ(textColour(form->lblLargeDistance), QColor(200, 0, 0));
    // The caption is also taken from the last good distance, with two decimals, and not from the
    // 42.
    EXPECT_EQ(form->lblDistance->Caption(), "30.00");
    EXPECT_EQ(form->lblNoCommunications->text(), "No Target Detected");
    EXPECT_FALSE(form->lblNoCommunications->isHidden());
    EXPECT_EQ(form->lastGoodDistance, 30);

    // A good reading: green and blue, the value in blue on the form's colour.
    form->lblNoCommunications->hide(); // as the status timer's next tick would
    // The filtered 40 is what counts, not the unfiltered 40.02: it becomes the caption "40.00" and
    // the new last good distance.
    reading(40, 40.02);
    EXPECT_FLOAT_EQ(form->linSensorVert->X1(), float(xOf(40)));
    EXPECT_EQ(form->linSensorVert->BorderColor(), rgb(0, 200, 0));
    EXPECT_EQ(form->linSensorHorz->BorderColor(), rgb(0, 0, 200));
    EXPECT_EQ(form->lblDistance->ForeColor(), rgb(0, 0, 200));
    // On a good reading the label's background is the form's colour, taken from the gFormBackColor
    // global.
    EXPECT_EQ(form->lblDistance->BackColor(), gFormBackColor);
    EXPECT_EQ(textColour(form->lblLargeDistance), QColor(0, 0, 0));
    EXPECT_EQ(form->lblDistance->Caption(), "40.00");
    EXPECT_EQ(form->lastGoodDistance, 40);
    EXPECT_TRUE(form->lblNoCommunications->isHidden()) << "only the status timer hides it";

    // No target after good ones: the overlay stays where it was, only the colours change.
    reading(20, 0);
    // Still xOf(40) = 8276.25, although this reading carries 20.
    EXPECT_FLOAT_EQ(form->linSensorVert->X1(), float(xOf(40)));
    EXPECT_EQ(form->linSensorVert->BorderColor(), rgb(200, 0, 0));
    EXPECT_EQ(form->lblDistance->Caption(), "40.00");
    EXPECT_EQ(form->lastGoodDistance, 40);
    EXPECT_FALSE(form->lblNoCommunications->isHidden());
}

TEST_F(Live, OverlayPlacesOnTheWindow) {
    reading(30, 30);
    const double x = xOf(30); // 6247.5
    // Each place below is in twips, and xOf(30) = 6247.5 fixes the horizontal ones.
    EXPECT_FLOAT_EQ(form->linSensorVert->Y1(), 1440);
    // The target bar keeps its design rectangle, moved right by px(6247.5) = 416 pixels.
    EXPECT_EQ(form->picTarget->geometry(), twips(0, 1590, 135, 555).translated(px(x), 0));
    // The horizontal line starts 300 twips left of 2040, at 1740, and ends at the vertical line.
    EXPECT_FLOAT_EQ(form->linSensorHorz->X1(), 2040 - 300);
    EXPECT_FLOAT_EQ(form->linSensorHorz->X2(), float(x));
    EXPECT_FLOAT_EQ(form->linSensorHorz->Y1(), 1867.5);
    EXPECT_EQ(form->markerDistance.Mark(), form->mrkDistance);
    // The glyph sits 300 twips left of the line, at 5947.5, and 97 above the horizontal line, at
    // 1770.5.
    EXPECT_FLOAT_EQ(form->mrkDistance->Left(), float(x - 300));
    EXPECT_FLOAT_EQ(form->mrkDistance->Top(), 1867.5f - 97);
    EXPECT_FLOAT_EQ(form->lblDistance->MyLeft(), 6460); // 6472.5 -> 6472 -> 6460
    // The value label's top is 127 above the horizontal line: 1740.5.
    EXPECT_FLOAT_EQ(form->lblDistance->MyTop(), 1867.5f - 127);

    // A sensor with a user curve: the glyph right of the line, bar and label left of it.
    set(gSensorSetup, {{115, 1}});
    reading(30, 30);
    EXPECT_EQ(form->markerDistance.Mark(), form->mrkDistancev);
    EXPECT_FALSE(form->mrkDistancev->isHidden());
    EXPECT_TRUE(form->mrkDistance->isHidden());
    // The mirrored glyph starts 15 twips right of the line: 6262.5.
    EXPECT_FLOAT_EQ(form->mrkDistancev->Left(), float(x + 15));
    // The 135-twip target bar now ends at the line: 6112.5 twips is 407.5 pixels, and px rounds it
    // to 408.
    EXPECT_EQ(form->picTarget->x(), px(x - 135));
    EXPECT_FLOAT_EQ(form->linSensorHorz->X1(), float(x));
    // The horizontal line now runs right from the vertical line to 2040 + 8415 + 200 = 10655.
    EXPECT_FLOAT_EQ(form->linSensorHorz->X2(), 2040 + 8415 + 200);
    EXPECT_FLOAT_EQ(form->lblDistance->MyLeft(), 5160); // 6247.5 - 1080 -> 5168 -> 5160

    set(gSensorSetup, {{115, 0}});
    // Setting 115 back to 0 swaps the glyphs back, each one hidden or shown in turn.
    reading(30, 30);
    EXPECT_EQ(form->markerDistance.Mark(), form->mrkDistance);
    EXPECT_FALSE(form->mrkDistance->isHidden());
    EXPECT_TRUE(form->mrkDistancev->isHidden());
}

// Each case writes a model and two output types, redraws, then reads once. Y2 is the bottom in
// twips of the lowest output that redraw placed, e.g. 2640 + 2325 = 4965 for a 4-20 mA output
// alone.
TEST_F(Live, VerticalLineEndsAtTheLowestOutputOfTheLastRedraw) {
    const struct {
        int model, out1, out2;
        double bottom;
    } cases[] = {
        {0, 1, 0, 2640 + 2325}, // 4-20 mA alone: the analog box
        {0, 2, 0, 5640 + 855},  // switch 1
        {0, 0, 3, 7200 + 855},  // switch 2 without switch 1
        {9, 2, 2, 2640},        // a remote model: no output, the analog box's top
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.out1 << "/" << c.out2);
        // The same range and firmware as SetUp are written again after the model, so only the
        // model and the outputs differ between cases.
        model(gSensorSetup, c.model);
        set(gSensorSetup,
            {{31, 10}, {32, 50}, {98, 47}, {91, double(c.out1)}, {90, double(c.out2)}});
        // The redraw has to come before the reading, because the line ends at the outputs of the
        // last redraw.
        showView(1);
        reading(30, 30);
        EXPECT_FLOAT_EQ(form->linSensorVert->Y2(), float(c.bottom));
    }
    // The remote model's large label: value and unit on two lines, in black.
    EXPECT_FALSE(form->lblLargeDistance->isHidden());
    // The loop ends on the remote model 9, so this is that model's label: value and unit joined by
    // "\r\n".
    EXPECT_EQ(form->lblLargeDistance->text(), "30.00\r\nInches");
    EXPECT_EQ(textColour(form->lblLargeDistance), QColor(0, 0, 0));
}

TEST_F(Live, ShowDistanceIndicatorSwitchesTheOverlayAndTheGlyphInUse) {
    // Visibility in the order vertical line, horizontal line, target bar, value label.
    auto overlayShown = [&] {
        return QList<bool>{form->linSensorVert->Visible(), form->linSensorHorz->Visible(),
                           !form->picTarget->isHidden(), !form->lblDistance->isHidden()};
    };
    EXPECT_TRUE(form->distanceIndicatorOn);
    EXPECT_EQ(overlayShown(), QList<bool>({true, true, true, true}));
    EXPECT_FALSE(form->mrkDistance->isHidden());
    EXPECT_TRUE(form->mrkDistancev->isHidden());

    set(gSensorSetup, {{115, 1}});
    // Without this reading the normal glyph would still be the one in use, and the checks below
    // would be about it.
    reading(30, 30); // the mirrored glyph is the one in use now
    // Switching off hides the four overlay parts and the glyph in use only.
    form->ShowDistanceIndicator(false);
    EXPECT_FALSE(form->distanceIndicatorOn);
    EXPECT_EQ(overlayShown(), QList<bool>({false, false, false, false}));
    EXPECT_TRUE(form->mrkDistancev->isHidden());
    // mrkDistance is shown by hand to prove that switching off leaves the glyph not in use as it
    // is.
    form->mrkDistance->show(); // the glyph not in use keeps whatever it has
    form->ShowDistanceIndicator(false);
    EXPECT_FALSE(form->mrkDistance->isHidden());
    form->mrkDistance->hide();
    // Switching on shows the glyph in use again and leaves the other one hidden.
    form->ShowDistanceIndicator(true);
    EXPECT_EQ(overlayShown(), QList<bool>({true, true, true, true}));
    EXPECT_FALSE(form->mrkDistancev->isHidden());
    EXPECT_TRUE(form->mrkDistance->isHidden());
}

TEST_F(Live, EchoStrengthBars) {
    // pbPulseWidth1 is the right-hand bar and pbPulseWidth2 the left-hand one.
    ProgressBar* right = form->pbPulseWidth1;
    ProgressBar* left = form->pbPulseWidth2;
    constexpr uint32_t red = 0x0000FF, blue = 0xF00000, green = 0x00F000;
    EXPECT_EQ(right->BarColor(), blue) << "the first colours from Load";
    EXPECT_EQ(left->BarColor(), green);

    // The steps run in order, each one reading the bars as the step before left them. After 300
    // the right bar keeps the 50 of the step before. With two bars echo 1 goes left and echo 2
    // right, so 70/120 gives left 70 and right 120. A value under 50 is red, so 49 is red and 50
    // is not. With firmware 46 the 120/30 of step seven stays, and so do the left bar's colour and
    // visibility.
    const struct {
        const char* what;
        int firmware;
        bool twoBars; // parameters 13 and 1 both enabled
        int echo1, echo2;
        int rightValue, leftValue;
        bool leftShown;
        uint32_t rightColour, leftColour;
    } steps[] = {
        {"one bar", 47, false, 100, 0, 100, 0, false, blue, red},
        {"below 50 is red", 47, false, 49, 0, 49, 0, false, red, red},
        {"50 is not", 47, false, 50, 0, 50, 0, false, blue, red},
        {"out of range keeps the value", 47, false, 300, 0, 50, 0, false, blue, red},
        {"two bars, echo 2 zero", 47, true, 80, 0, 80, 0, true, blue, red},
        {"two bars: left echo 1, right echo 2", 47, true, 70, 120, 120, 70, true, blue, green},
        {"echo 2 out of range", 47, true, 30, 400, 120, 30, true, blue, red},
        {"firmware 46 leaves the bars", 46, true, 200, 200, 120, 30, true, blue, red},
        {"firmware 46, one bar", 46, false, 200, 0, 120, 30, true, blue, red},
    };
    // The steps depend on one another, so they cannot be reordered or run on their own.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        set(gSensorSetup,
            {{98, double(s.firmware)}, {13, s.twoBars ? 1.0 : 0.0}, {1, s.twoBars ? 1.0 : 0.0}});
        reading(30, 30, s.echo1, s.echo2);
        EXPECT_EQ(right->Value(), s.rightValue);
        EXPECT_EQ(left->Value(), s.leftValue);
        EXPECT_EQ(!left->isHidden(), s.leftShown);
        EXPECT_EQ(right->BarColor(), s.rightColour);
        EXPECT_EQ(left->BarColor(), s.leftColour);
    }
}

TEST_F(Live, StatusIndicatorsBesideTheValueLabel) {
    // With only the set-up of SetUp, both indicators stay hidden.
    reading(30, 30);
    EXPECT_TRUE(form->lblRefStatus->isHidden());
    EXPECT_TRUE(form->lblTargetStatus->isHidden());

    const long good = rgb(0, 255, 0), bad = rgb(255, 0, 0);
    const struct {
        int firmware;
        bool reference, target;
    } cases[] = {{47, true, false}, {47, false, true}, {46, true, true}};
    set(gSensorSetup, {{13, 1}, {1, 1}});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firmware << c.reference << c.target);
        set(gSensorSetup, {{98, double(c.firmware)}});
        // The status bits are decoded before the reading, so the labels are coloured from this
        // case's bits. Firmware 46 still shows and colours them.
        liveStatus(c.reference, c.target);
        reading(30, 30);
        EXPECT_FALSE(form->lblRefStatus->isHidden());
        EXPECT_FALSE(form->lblTargetStatus->isHidden());
        EXPECT_EQ(form->lblRefStatus->BackColor(), c.reference ? good : bad);
        EXPECT_EQ(form->lblTargetStatus->BackColor(), c.target ? good : bad);
        EXPECT_FLOAT_EQ(form->lblRefStatus->MyTop(), form->lblDistance->MyTop());
        EXPECT_FLOAT_EQ(form->lblTargetStatus->MyTop(), form->lblDistance->MyTop());
        // Both indicators share the value label's top. They stand to the right of its left edge:
        // 6460 + 855 + 100 = 7415 for the reference, and 7415 + 255 + 100 = 7770 for the target.
        EXPECT_FLOAT_EQ(form->lblRefStatus->MyLeft(), 6460 + 855 + 100);
        EXPECT_FLOAT_EQ(form->lblTargetStatus->MyLeft(), 6460 + 855 + 100 + 255 + 100);
    }
}

// The texts of the Sensor view with live readings, which the check over every window (no sensor
// there) never sees: the description, the value label and the reference-target and target
// indicators beside it.
TEST_F(Live, EveryTextWholeWithTheValueAndItsIndicators) {
    set(gSensorSetup, {{13, 1}, {1, 1}});
    gSensorSetup->Description("Tank 3, glycol: keep the gauge clear");
    // The set-up counts as connected and the Sensor toolbar item is enabled and pressed, the state
    // in which the description and the indicators are drawn.
    gSensorSetup->SensorConnected(true);
    form->tbrSensor->setEnabled(true);
    form->tbrSensor->setState(true);
    liveStatus(true, false);
    // textsWhole checks what is on screen, so the window is shown and exposed before the reading.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    reading(30, 30);
    // Each label is asserted visible first, so the text check really covers the value and both
    // indicators.
    for (MyLabel* shown :
         {form->lblDescription, form->lblDistance, form->lblRefStatus, form->lblTargetStatus})
        ASSERT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    EXPECT_TRUE(LayoutCheck::textsWhole(form));
}

TEST_F(Live, HeadlessRenderShowsTheOverlay) {
    form->show();
    reading(30, 30);
    // The grab is of clientArea, so the pixel coordinates are counted from its top-left corner.
    const QImage shot = form->clientArea->grab().toImage();
    // px(6247.5) = 416. The line is probed at y px(3000) = 200, and the bar 4 pixels further right
    // at y px(1800) = 120, inside its 9-pixel width.
    const int x = px(xOf(30));
    EXPECT_EQ(shot.pixelColor(x, px(3000)), QColor(0, 200, 0)) << "the vertical line";
    EXPECT_EQ(shot.pixelColor(x + 4, px(1800)), QColor(0, 0, 0)) << "the target bar";

    // The horizontal line, dash-dot-dot: runs of its colour with gaps between them.
    const int y = px(1867.5);
    int runs = 0;
    bool inRun = false;
    // The scan runs from 4 pixels right of px(2040) = 136 up to px(5947.5) = 396, where the glyph
    // starts. It stays on row 124 and counts each step from another colour into the line's blue.
    for (int i = px(2040) + 4; i < px(xOf(30) - 300); ++i) {
        const bool on = shot.pixelColor(i, y) == QColor(0, 0, 200);
        runs += on && !inRun;
        inRun = on;
    }
    // A solid line would give one run, so six or more stand for the dash-dot-dot pattern.
    EXPECT_GE(runs, 6) << "dashes and dots, not a solid line";
}

// ---- Meters, switch transistors and LED legends ----------------------------------------------

class MetersAndSwitches : public Live {
protected:
    // Live values the redraw must clear.
    void liven() {
        // Values the Workspace redraw has to undo: both meters set, both transistors at state 0,
        // and "ON" in both state labels.
        form->AmpMeter->setValue(12);
        form->Voltmeter->setValue(6);
        for (Transistor* t : {form->Transistor1, form->Transistor2})
            t->setState(0);
        form->lblTrans1State->setText("ON");
        form->lblTrans2State->setText("ON");
    }
    // The redraw is expected to hide both meter needles, put both transistors back to state 1 and
    // clear both texts.
    void expectCleared() {
        EXPECT_FALSE(form->AmpMeter->Line1().Visible);
        EXPECT_FALSE(form->Voltmeter->Line1().Visible);
        EXPECT_EQ(form->Transistor1->State(), 1);
        EXPECT_EQ(form->Transistor2->State(), 1);
        EXPECT_EQ(form->lblTrans1State->text(), "");
        EXPECT_EQ(form->lblTrans2State->text(), "");
    }
};

// These cases use the Workspace set-up and view 0. Each one chooses a model and two output types,
// and from them which meters and switches appear, and each switch's TranType.
TEST_F(MetersAndSwitches, MetersAndTransistorsByModelAndOutputTypes) {
    const struct {
        int model, out1, out2;
        bool amp, volt, t1, t2;
        int t1Type, t2Type; // 0 PNP, 1 NPN (when shown)
    } cases[] = {
        {9, 2, 2, false, false, false, false, 0, 0}, // remote: nothing
        {2, 1, 0, true, true, false, false, 0, 0},   // 9-wire: both meters, no transistor 1
        {0, 1, 2, true, false, false, true, 0, 1},   // mA meter and an NPN switch 2
        {0, 3, 1, false, true, true, false, 0, 0},   // a PNP switch 1 and the VDC meter
        {4, 2, 3, true, true, true, true, 1, 0},     // 9-wire without indicators
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " " << c.out1 << "/" << c.out2);
        model(gWorkspaceSetup, c.model);
        set(gWorkspaceSetup, {{91, double(c.out1)}, {90, double(c.out2)}});
        // The values are set live before the redraw, so expectCleared shows that the redraw itself
        // cleared them.
        liven();
        showView(0);
        expectCleared();
        EXPECT_EQ(!form->AmpMeter->isHidden(), c.amp);
        EXPECT_EQ(form->shpAmpMeterShadow->Visible(), c.amp);
        EXPECT_EQ(!form->Voltmeter->isHidden(), c.volt);
        EXPECT_EQ(form->shpVoltMeterShadow->Visible(), c.volt);
        const struct {
            Transistor* t;
            QLabel* state;
            ShapeControl* shadow;
            bool shown;
            int type;
        } switches[] = {
            {form->Transistor1, form->lblTrans1State, form->shpSwitch1Shadow, c.t1, c.t1Type},
            {form->Transistor2, form->lblTrans2State, form->shpSwitch2Shadow, c.t2, c.t2Type},
        };
        for (const auto& s : switches) {
            SCOPED_TRACE(s.t->objectName().toStdString());
            EXPECT_EQ(!s.t->isHidden(), s.shown);
            // A switch is enabled exactly when it is shown, together with its state label and
            // shadow.
            EXPECT_EQ(s.t->Enabled(), s.shown);
            EXPECT_EQ(!s.state->isHidden(), s.shown);
            EXPECT_EQ(s.shadow->Visible(), s.shown);
            // TranType is checked only for a switch that is shown.
            if (s.shown) {
                EXPECT_EQ(s.t->TranType(), s.type);
            }
        }
    }
}

TEST_F(MetersAndSwitches, LedIndicatorsStandAtTheLegendOfTheirFunction) {
    model(gWorkspaceSetup, 0); // a model with indicators; no output in use
    set(gWorkspaceSetup, {{91, 0}, {90, 0}});
    // Parameters 96 and 97 place the square and the rectangle at legend tops in twips. When both
    // share a top, the rectangle moves left to 232.5, beside the square at 435; otherwise it
    // stands at 487.5. The last row keeps the square where the row before left it, at 8400.
    const struct {
        double p96, p97;
        bool square;
        float squareLeft, squareTop;
        bool rect;
        float rectLeft, rectTop;
        bool rx, tx, refTarg;
    } cases[] = {
        // Both on Analog: side by side, the legend shown though the analog section is not drawn.
        {1, 1, true, 435, 2520, true, 232.5, 2520, false, false, false},
        {0, 1, false, 435, 2520, true, 487.5, 2520, false, false, false},
        {2, 2, true, 435, 5520, true, 487.5, 7080, false, false, false},
        {3, 4, true, 435, 7600, true, 487.5, 8000, true, true, false},
        {5, 5, true, 435, 8400, true, 232.5, 8400, false, false, true},
        // Out of the table: the square keeps its place and visibility.
        {9, 0, true, 435, 8400, false, 232.5, 8400, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p96 << "/" << c.p97);
        set(gWorkspaceSetup, {{96, c.p96}, {97, c.p97}});
        liven();
        showView(0);
        expectCleared();
        EXPECT_EQ(form->shpSquare->Visible(), c.square);
        EXPECT_FLOAT_EQ(form->shpSquare->Left(), c.squareLeft);
        EXPECT_FLOAT_EQ(form->shpSquare->Top(), c.squareTop);
        EXPECT_EQ(form->shpRect->Visible(), c.rect);
        EXPECT_FLOAT_EQ(form->shpRect->Left(), c.rectLeft);
        EXPECT_FLOAT_EQ(form->shpRect->Top(), c.rectTop);
        EXPECT_EQ(!form->lblRXData->isHidden(), c.rx);
        EXPECT_EQ(!form->lblTXData->isHidden(), c.tx);
        EXPECT_EQ(!form->lblRefTarg->isHidden(), c.refTarg);
        // Only for 96 = 1 is the analog legend checked: it is shown even though no analog output
        // is in use.
        if (c.p96 == 1) {
            EXPECT_FALSE(form->lblAnalog->isHidden());
        }
    }

    // A model without indicators: no LED, no extra legend, whatever 96 and 97 say.
    model(gWorkspaceSetup, 4);
    set(gWorkspaceSetup, {{96, 3}, {97, 4}});
    // No liven here: this redraw is checked only for the LEDs and the legends.
    showView(0);
    EXPECT_FALSE(form->shpSquare->Visible());
    EXPECT_FALSE(form->shpRect->Visible());
    EXPECT_TRUE(form->lblRXData->isHidden());
    EXPECT_TRUE(form->lblTXData->isHidden());
    EXPECT_TRUE(form->lblRefTarg->isHidden());
}

// The widgets are compared as pixel rectangles built by twips(). The shapes are read back in twips
// as floats, and each one has a fill colour of 0.
TEST_F(MetersAndSwitches, DesignPlaces) {
    const struct {
        QWidget* w;
        QRect place;
    } places[] = {
        {form->AmpMeter, twips(11760, 2760, 2250, 945)},
        {form->Voltmeter, twips(11760, 3960, 2250, 945)},
        {form->Transistor1, twips(11760, 5520, 600, 1155)},
        {form->Transistor2, twips(11760, 7080, 600, 1155)},
        {form->lblTrans1State, twips(12480, 6000, 615, 255)},
        {form->lblTrans2State, twips(12480, 7560, 615, 255)},
        {form->lblRXData, twips(840, 7600, 1095, 375)},
        {form->lblTXData, twips(840, 8000, 1095, 375)},
        {form->lblRefTarg, twips(840, 8400, 2415, 375)},
        {form->XferProgress, twips(0, 0, 15135, 855)},
    };
    for (const auto& p : places)
        EXPECT_EQ(p.w->geometry(), p.place) << p.w->objectName().toStdString();
    const struct {
        ShapeControl* s;
        float left, top, width, height;
    } shadows[] = {
        {form->shpAmpMeterShadow, 11820, 2700, 2250, 945},
        {form->shpVoltMeterShadow, 11820, 3900, 2250, 945},
        {form->shpSwitch1Shadow, 11790, 5460, 630, 1185},
        {form->shpSwitch2Shadow, 11790, 7020, 630, 1185},
    };
    for (const auto& s : shadows) {
        SCOPED_TRACE(s.s->objectName().toStdString());
        EXPECT_EQ(QRectF(s.s->Left(), s.s->Top(), s.s->Width(), s.s->Height()),
                  QRectF(s.left, s.top, s.width, s.height));
        EXPECT_EQ(s.s->FillColor(), 0);
    }
    EXPECT_TRUE(form->XferProgress->isHidden());
}

// ---- End to end: the simulated sensor over TCP loopback --------------------------------------

TEST_F(MainWindow, LiveReadingsOfTheSimulatedSensorReachTheDiagram) {
    // The simulator listens on a TCP port; the test fails at once if it did not start.
    auto simulator = startSimOnFourDigitPort();
    ASSERT_TRUE(simulator);
    sim::SimulatedSensor& sensor = *simulator;
    const int port = sensor.tcpPort();
    load(QStringLiteral("AUTO IP1,127.0.0.1,%1").arg(port));
    showAndActivate();
    // Up to 15 seconds for the connection. On failure, the message boxes shown so far are printed.
    ASSERT_TRUE(Wait::until([] { return gSensorSetup && gSensorSetup->SensorConnected(); }, 15000))
        << boxes.texts().join(" | ").toStdString();
    ASSERT_EQ(gCurrentView, 1);
    ASSERT_TRUE(form->distanceIndicatorOn);

    // A target held by the simulator: the overlay stands at its distance, in green and blue.
    const int counts = 9000;
    // The expected inches are the simulator's counts times the factor ModelID2CF gives for 1000.
    const double inches = counts * modModelModule::ModelID2CF(1000);
    sensor.setTargetDistance(1, counts);
    ASSERT_TRUE(Wait::until(
        [&] {
            // Both conditions are tested in one poll, so the wait ends only once the distance and
            // the green colour are on screen together.
            return std::abs(form->lastGoodDistance - inches) < 0.01 &&
                   form->linSensorVert->BorderColor() == rgb(0, 200, 0);
        },
        10000))
        << form->lastGoodDistance << " for " << inches;
    const double p31 = gSensorSetup->Parameter(31), p32 = gSensorSetup->Parameter(32);
    const clsBox& a = form->boxAnalog;
    const double d = form->lastGoodDistance;
    // The expected x is worked out from the analog box and the range as read back from the set-up:
    // the box's inner width, scaled by where d falls between parameters 31 and 32.
    const double x = a.Left + a.Margin + (a.Width - 2 * a.Margin) * (d - p31) / (p32 - p31);
    EXPECT_NEAR(form->linSensorVert->X1(), x, 0.01);
    // The caption is the last good distance with two decimals, as Numbers::fixedText formats it.
    EXPECT_EQ(form->lblDistance->Caption(), Numbers::fixedText(d, 2));
    EXPECT_TRUE(form->AmpMeter->Line1().Visible) << "the needles move with the readings";
    // The needles follow the set-up's parameters 82 and 81, for the current and the voltage meter.
    EXPECT_DOUBLE_EQ(form->AmpMeter->Value(), gSensorSetup->Parameter(82));
    EXPECT_DOUBLE_EQ(form->Voltmeter->Value(), gSensorSetup->Parameter(81));

    // No target: red, the notice, the overlay where the target was.
    sensor.setNoTarget(1, true);
    ASSERT_TRUE(Wait::until(
        [&] {
            return form->linSensorVert->BorderColor() == rgb(200, 0, 0) &&
                   form->lblNoCommunications->text() == "No Target Detected";
        },
        10000));
    // With no target, the line keeps the x of the last good distance.
    EXPECT_NEAR(form->linSensorVert->X1(), x, 0.01);
    EXPECT_EQ(form->lblDistance->BackColor(), rgb(200, 0, 0));

    // The Workspace view hides the overlay, and readings leave it hidden.
    sensor.setNoTarget(1, false);
    // Pressing the Workspace item turns the overlay off at once.
    form->tbrWorkspace->setState(true);
    EXPECT_FALSE(form->distanceIndicatorOn);
    const int seen = sensor.requestCount();
    // Two more requests have to reach the simulator after the switch, so that readings come in
    // while the overlay is off. processEvents then lets their updates run before the checks.
    ASSERT_TRUE(Wait::until([&] { return sensor.requestCount() >= seen + 2; }, 10000));
    QApplication::processEvents();
    EXPECT_FALSE(form->linSensorVert->Visible());
    EXPECT_FALSE(form->linSensorHorz->Visible());
    EXPECT_TRUE(form->picTarget->isHidden());
    EXPECT_TRUE(form->lblDistance->isHidden());
    EXPECT_TRUE(form->mrkDistance->isHidden());
}
