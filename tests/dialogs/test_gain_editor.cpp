// The gain editor: loading and Init, the hidden gestures, the caption timer, the base-step
// minimum, bad box texts, OK, Cancel, Esc and close requests, "Restore Entry Values", the
// graph's geometry and drawing, and the markers.
#include "GainEditorFixture.h"
#include "diagram/MarkerPlacement.h"
#include "diagram/PictureBox.h"
#include "dialogs/GainGraphPicture.h"
#include "platform/Numbers.h"
#include "sensor/clsParameterDB.h"
#include "support/LayoutCheck.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"
#include "ui/MyLabel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

namespace {

using M = GainProfileModel;

// Colour the tests expect for grid lines; the drawing test counts line ops of this colour and
// expects only they are one pixel wide.
constexpr long kGrid = 0x969600;

// A right click with Shift and Alt held together, at (5, 5) inside w, is the gesture that shows a
// hidden control; the tests show that Shift alone or Alt alone leaves the control hidden.
void shiftAltRightPress(QWidget* w) {
    QTest::mouseClick(w, Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier, QPoint(5, 5));
}

// Counts the recorded ops of the given kind. The default colour of -1, or any negative colour,
// counts every colour; otherwise only ops of exactly that colour are counted. It gives 0 when
// nothing has been drawn.
int opsOf(const GainGraphPicture& g, GainGraphPicture::Op::Kind kind, long color = -1) {
    int count = 0;
    for (const auto& op : g.Ops())
        count += op.kind == kind && (color < 0 || op.color == color) ? 1 : 0;
    return count;
}

// Drags the slider's handle with the mouse by dx pixels and lets it go there.
void dragHandle(QScrollBar* s, int dx) {
    // The option copies the scrollbar's range, steps and position so that the style reports the
    // handle's rect where it is actually drawn; pressing anywhere else on the track would page the
    // value instead of grabbing the handle.
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    opt.pageStep = s->pageStep();
    opt.singleStep = s->singleStep();
    const QPoint from =
        s->style()
            ->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, s)
            .center();
    const QPoint to = from + QPoint(dx, 0);
    QTest::mousePress(s, Qt::LeftButton, {}, from);
    // One move with the left button held carries the handle dx pixels. The release at the same
    // point ends the drag there, so the value changes by dragging rather than by a step or page
    // action.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), s->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &move);
    QTest::mouseRelease(s, Qt::LeftButton, {}, to);
}

// Waits up to 20 seconds for w to be hidden and returns false if it is still visible then; the
// close tests show the window is first disabled and is hidden only later.
bool waitClosed(QWidget* w) {
    return QTest::qWaitFor([w] { return !w->isVisible(); }, 20000);
}

} // namespace

TEST_F(GainEditorTest, InitShowsTheEntryValuesAndTheHiddenControlsWaitForTheirGestures) {
    setModel(24, 5); // 63 dB, metres
    // Each pass opens the editor on a preset with Limit Max Gain at 0 and then at 1; the combo for
    // it is visible on opening only when the value is 1.
    for (short limitMaxGain : {0, 1}) {
        SCOPED_TRACE(limitMaxGain);
        const GainProfileValues v = preset(1, limitMaxGain);
        frmGainSettings& e = open(v);
        EXPECT_EQ(e.windowTitle(), "Gain Settings");
        EXPECT_EQ(e.cboStartingGain->ListIndex(), v.StartingGain);
        EXPECT_EQ(e.cboEndingGainLimit->ListIndex(), v.EndingGain);
        // Six entries running from 63 dB down to 48 dB, that is 3 dB apart: 63, 60, 57, 54, 51,
        // 48.
        ASSERT_EQ(e.cboEndingGainLimit->ListCount(), 6);
        EXPECT_EQ(e.cboEndingGainLimit->List(0), "63 dB");
        EXPECT_EQ(e.cboEndingGainLimit->List(5), "48 dB");
        EXPECT_EQ(e.numRingDownDelay->Text(), QString::number(v.Ringdown));
        EXPECT_EQ(e.numBaseStep->Text(), QString::number(v.BaseStep));
        EXPECT_EQ(e.numStepIncrement->Text(), QString::number(v.Increment));
        EXPECT_EQ(e.hscBaseStep->value(), M::ValueToSlider(M::BaseStepSlider, v.BaseStep));
        EXPECT_EQ(e.hscStepIncrement->value(),
                  M::ValueToSlider(M::StepIncrementSlider, v.Increment));
        EXPECT_EQ(e.hscRingDown->value(), M::ValueToSlider(M::RingDownSlider, v.Ringdown));
        // The masks hold each box's allowed range; the base step's lower bound of 37 is the
        // parameter minimum that the later tests check.
        EXPECT_EQ(e.numBaseStep->Mask(), "$I4(37,8191)");
        EXPECT_EQ(e.numRingDownDelay->Mask(), "$I5(0,65535)");
        EXPECT_EQ(e.lblGridSpacing->text(), "Distance (2 Meters/Tick)");
        EXPECT_EQ(e.CurrentValues(), v);
        // Opened without the reference-target flag, so the standard-profile button shows;
        // cmdAdvanced stays hidden either way.
        EXPECT_TRUE(e.cmdLoadPreset->isVisible());
        EXPECT_FALSE(e.cmdAdvanced->isVisible());

        EXPECT_EQ(e.cboLimitMaxGain->isVisible(), limitMaxGain == 1);
        // Shift alone, without Alt, changes nothing.
        QTest::mouseClick(e.cboEndingGainLimit->combo(), Qt::RightButton, Qt::ShiftModifier,
                          QPoint(5, 5));
        EXPECT_EQ(e.cboLimitMaxGain->isVisible(), limitMaxGain == 1);
        shiftAltRightPress(e.cboEndingGainLimit->combo());
        EXPECT_TRUE(e.cboLimitMaxGain->isVisible());

        // Each frame's gesture shows its own number box only.
        EXPECT_FALSE(e.numBaseStep->isVisible());
        // Alt alone, without Shift, changes nothing.
        QTest::mouseClick(e.FraSlope, Qt::RightButton, Qt::AltModifier, QPoint(5, 5));
        EXPECT_FALSE(e.numBaseStep->isVisible());
        shiftAltRightPress(e.FraSlope);
        EXPECT_TRUE(e.numBaseStep->isVisible());
        EXPECT_FALSE(e.numRingDownDelay->isVisible());
        EXPECT_FALSE(e.numStepIncrement->isVisible());
        shiftAltRightPress(e.fraRingDown);
        shiftAltRightPress(e.fraLinearity);
        EXPECT_TRUE(e.numRingDownDelay->isVisible());
        EXPECT_TRUE(e.numStepIncrement->isVisible());
        // The layout is checked with every hidden control now showing.
        EXPECT_TRUE(LayoutCheck::textsWhole(&e));
    }
    // No message box is requested in either pass.
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(GainEditorTest, ReferenceTargetLeavesOutTheStandardProfileButton) {
    // The second argument opens the editor for a reference target. After a page step on the
    // slider, OK must still return the changed base step.
    frmGainSettings& e = open(preset(0), true);
    EXPECT_FALSE(e.cmdLoadPreset->isVisible());
    e.hscBaseStep->triggerAction(QAbstractSlider::SliderPageStepAdd);
    e.cmdOK->click();
    ASSERT_TRUE(e.Result());
    EXPECT_EQ(e.Result()->BaseStep, e.CurrentValues().BaseStep);
}

TEST_F(GainEditorTest, CaptionNamesTheRecognisedProfileAtEachTick) {
    frmGainSettings& e = open(preset(2));
    // The timer runs every 500 ms, but the title changes only when timSetCaption_Timer runs, so
    // the test calls it directly instead of waiting.
    EXPECT_TRUE(e.timSetCaption->isActive());
    EXPECT_EQ(e.timSetCaption->interval(), 500);
    EXPECT_EQ(e.windowTitle(), "Gain Settings");
    e.timSetCaption_Timer();
    EXPECT_EQ(e.windowTitle(), "Gain Settings - Free Air High");

    // One single step on the increment stops the values from matching a standard profile, so the
    // next tick names them "Custom".
    e.hscStepIncrement->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(e.windowTitle(), "Gain Settings - Free Air High"); // until the next tick
    e.timSetCaption_Timer();
    EXPECT_EQ(e.windowTitle(), "Gain Settings - Custom");

    // Limit max gain takes no part.
    e.cmdRestoreEntry->click();
    shiftAltRightPress(e.cboEndingGainLimit->combo());
    e.cboLimitMaxGain->combo()->setCurrentIndex(1);
    e.timSetCaption_Timer();
    EXPECT_EQ(e.windowTitle(), "Gain Settings - Free Air High");
}

TEST_F(GainEditorTest, BaseStepBelowTheMinimumSnapsWithAMessageUnlessDragged) {
    // Parameter 66 holds the base step, as setGains in the Measure tests shows.
    const int32_t minimum = int32_t(gParameterDB->MinValue(66));
    ASSERT_EQ(minimum, 37);
    const int16_t minimumPosition = M::ValueToSlider(M::BaseStepSlider, minimum);
    const QString message = "Base Step Value < Minimum, Set to Minimum Value!";

    // Four ways of going below the minimum. Each one snaps to the minimum, and only a drag does so
    // without a message.
    enum class Way { Drag, Arrow, Track, FocusOut };
    const struct {
        Way way;
        bool message;
    } cases[] = {{Way::Drag, false}, {Way::Arrow, true}, {Way::Track, true}, {Way::FocusOut, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.way));
        boxes.clear();
        frmGainSettings& e = open(preset(0));
        // The caption is read after one tick because the error box must carry the window title as
        // it stands at that moment.
        e.timSetCaption_Timer();
        const QString caption = e.windowTitle();
        // The box that takes the focus marks itself when its focus-in has run.
        long nextBoxColour = 0;
        // Runs when a box is requested. It records the focus colour of the step-increment box, to
        // show whether that box's focus-in had already run when the message came.
        boxes.onShow = [&](const MessageService::Request&) {
            nextBoxColour = e.numStepIncrement->BackColorFocus();
        };
        // Both frames are opened so that numBaseStep and numStepIncrement are visible and can take
        // the focus.
        shiftAltRightPress(e.FraSlope);
        shiftAltRightPress(e.fraLinearity);
        QScrollBar* s = e.hscBaseStep;
        switch (c.way) {
        case Way::Drag:
            // Starting from position 300, a 200-pixel drag to the left carries the value below the
            // minimum position.
            s->setValue(300);
            dragHandle(s, -200);
            break;
        case Way::Arrow:
            // From exactly the minimum position, one single step down falls below it.
            s->setValue(minimumPosition);
            s->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case Way::Track:
            // From five positions above the minimum, one page step down goes past it.
            s->setValue(minimumPosition + 5);
            s->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case Way::FocusOut:
            // The text "5" is checked only when the box loses the focus to the next box.
            e.numBaseStep->edit()->setFocus();
            e.numBaseStep->setText("5");
            e.numStepIncrement->edit()->setFocus();
            break;
        }
        // The message is posted, so events must run before the results are checked.
        QApplication::processEvents();
        EXPECT_EQ(e.numBaseStep->Text(), QString::number(minimum));
        EXPECT_EQ(s->value(), minimumPosition);
        if (c.message) {
            ASSERT_EQ(boxes.requests.size(), 1u);
            EXPECT_EQ(boxes.requests[0].boxType, BoxError);
            EXPECT_EQ(boxes.requests[0].caption, caption);
            EXPECT_EQ(boxes.requests[0].text, message);
        } else {
            EXPECT_TRUE(boxes.requests.empty());
        }
        if (c.way == Way::FocusOut) {
            // Shown once the focus change has completed.
            EXPECT_EQ(nextBoxColour, 0xB8E2D3);
        }
        // Cleared so that a later case does not call a callback that still holds this pass's
        // editor.
        boxes.onShow = nullptr;
    }
}

// The minimum itself is a good base step: only a value below it is corrected, with the message;
// typed into the box or set by the slider, at, one below and one above the minimum.
TEST_F(GainEditorTest, BaseStepAtTheMinimumIsKeptWithoutAMessage) {
    const int32_t minimum = int32_t(gParameterDB->MinValue(66));
    ASSERT_EQ(minimum, 37);
    // Slider positions that give the minimum and its neighbours.
    const int atPosition = M::ValueToSlider(M::BaseStepSlider, minimum);
    ASSERT_EQ(M::SliderToValue(M::BaseStepSlider, atPosition), minimum);
    const int belowPosition = atPosition - 1;
    const int abovePosition = atPosition + 1;
    ASSERT_LT(M::SliderToValue(M::BaseStepSlider, belowPosition), minimum);
    ASSERT_GT(M::SliderToValue(M::BaseStepSlider, abovePosition), minimum);

    const struct {
        const char* name;
        bool typed;    // else the slider
        int32_t value; // typed, or the slider position
        bool corrected;
    } cases[] = {
        {"typed below", true, minimum - 1, true},  {"typed at", true, minimum, false},
        {"typed above", true, minimum + 1, false}, {"slider below", false, belowPosition, true},
        {"slider at", false, atPosition, false},   {"slider above", false, abovePosition, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        frmGainSettings& e = open(preset(0));
        // Preset 0's base step is above minimum + 1, so even the "typed above" case changes the
        // value.
        ASSERT_GT(e.CurrentValues().BaseStep, minimum + 1); // every case is a change
        shiftAltRightPress(e.FraSlope);
        shiftAltRightPress(e.fraLinearity);
        int32_t expected = 0;
        if (c.typed) {
            e.numBaseStep->edit()->setFocus();
            e.numBaseStep->setText(QString::number(c.value));
            e.numStepIncrement->edit()->setFocus();
            // A typed value is kept as typed. A slider value goes through SliderToValue. A
            // corrected value becomes the minimum.
            expected = c.corrected ? minimum : c.value;
        } else {
            e.hscBaseStep->setValue(c.value);
            expected = c.corrected ? minimum : M::SliderToValue(M::BaseStepSlider, c.value);
        }
        QApplication::processEvents(); // the message is posted
        EXPECT_EQ(e.numBaseStep->Text(), QString::number(expected));
        EXPECT_EQ(e.CurrentValues().BaseStep, expected);
        // A typed value moves the slider to ValueToSlider of that value; a slider value keeps its
        // own position; a corrected value snaps the slider to atPosition.
        EXPECT_EQ(e.hscBaseStep->value(),
                  c.corrected
                      ? atPosition
                      : (c.typed ? M::ValueToSlider(M::BaseStepSlider, expected) : c.value));
        if (c.corrected) {
            ASSERT_EQ(boxes.requests.size(), 1u);
            EXPECT_EQ(boxes.requests[0].text, "Base Step Value < Minimum, Set to Minimum Value!");
        } else {
            // If this fails, the texts of the unexpected messages are printed.
            EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
        }
    }
}

TEST_F(GainEditorTest, OkWaitsForTheBaseStepMessageThatItsFocusChangeRaised) {
    frmGainSettings& e = open(preset(0));
    shiftAltRightPress(e.FraSlope);
    e.numBaseStep->edit()->setFocus();
    e.numBaseStep->setText("5");
    // The click takes the focus from the box, which posts the minimum message, so this first click
    // does not close the dialog.
    QTest::mouseClick(e.cmdOK, Qt::LeftButton); // the box loses the focus to the button
    EXPECT_TRUE(e.isVisible());
    QApplication::processEvents();
    ASSERT_EQ(boxes.requests.size(), 1u);
    // A second OK then closes the dialog and returns the corrected base step of 37.
    e.cmdOK->click();
    ASSERT_TRUE(e.Result());
    EXPECT_EQ(e.Result()->BaseStep, 37);

    // Cancel drops it.
    boxes.clear();
    frmGainSettings& c = open(preset(0));
    shiftAltRightPress(c.FraSlope);
    c.numBaseStep->edit()->setFocus();
    c.numBaseStep->setText("5");
    // Cancel after the same edit: the dialog closes, and even after the queued events have run, no
    // message is requested and no result comes back.
    QTest::mouseClick(c.cmdCancel, Qt::LeftButton);
    ASSERT_TRUE(waitClosed(&c));
    QApplication::processEvents();
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_FALSE(c.Result());
}

TEST_F(GainEditorTest, BoxTextsThatAreNoWholeNumberOrOutsideTheMaskGoBackOnFocusOut) {
    frmGainSettings& e = open(preset(0));
    // All three frames are opened so that all three number boxes are visible.
    for (QGroupBox* f : {e.fraRingDown, e.FraSlope, e.fraLinearity})
        shiftAltRightPress(f);
    const QString ringDownLabel = e.lblRingDown->text();
    const int32_t ringDown = e.CurrentValues().Ringdown;

    const struct {
        MaskedEdit* box;
        QString typed;
        QString after;
    } cases[] = {
        {e.numRingDownDelay, "", QString::number(ringDown)},
        {e.numRingDownDelay, "-", QString::number(ringDown)},
        {e.numRingDownDelay, "70000", "65535"},
        {e.numBaseStep, "9000", "8191"},
        {e.numStepIncrement, "4095", "4095"},
        {e.numStepIncrement, "", "4095"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " '" + c.typed.toStdString() + "'");
        c.box->edit()->setFocus();
        c.box->setText(c.typed);
        // While the ring-down box is empty, the values and the ring-down label still use the last
        // number, even when a change of starting gain makes them be worked out again.
        if (c.typed.isEmpty() && c.box == e.numRingDownDelay) {
            // Meanwhile the computations keep the last number.
            EXPECT_EQ(e.CurrentValues().Ringdown, ringDown);
            e.cboStartingGain->combo()->setCurrentIndex(3);
            EXPECT_EQ(e.lblRingDown->text(), ringDownLabel);
        }
        // Giving the focus to OK is the focus-out that checks the text.
        e.cmdOK->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(c.box->Text(), c.after);
    }
    // With the step increment settled at 4095, its slider stands at 1000.
    EXPECT_EQ(e.hscStepIncrement->value(), 1000);
    // Unlike the base-step minimum, none of these corrections raises a message.
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(GainEditorTest, KeysInTheNumberBoxes) {
    frmGainSettings& e = open(preset(0));
    shiftAltRightPress(e.fraRingDown);
    const QString before = e.numRingDownDelay->Text();
    e.numRingDownDelay->edit()->setFocus();
    EXPECT_EQ(e.numRingDownDelay->BackColorFocus(), 0xB8E2D3); // RGB(211, 226, 184)
    e.numRingDownDelay->edit()->selectAll();
    // Typing changes the box to its editing colour; Escape puts back both the old text and the
    // focused colour, and it neither closes the dialog nor gives a result.
    QTest::keyClicks(e.numRingDownDelay->edit(), "12");
    EXPECT_EQ(e.numRingDownDelay->BackColorFocus(), 0xC8F7FF); // RGB(255, 247, 200)
    EXPECT_EQ(e.numRingDownDelay->Text(), "12");
    QTest::keyClick(e.numRingDownDelay->edit(), Qt::Key_Escape);
    EXPECT_EQ(e.numRingDownDelay->Text(), before);
    EXPECT_EQ(e.numRingDownDelay->BackColorFocus(), 0xB8E2D3);
    EXPECT_TRUE(e.isVisible());
    EXPECT_FALSE(e.Result());

    // Enter moves the focus on, and the slider follows the box.
    e.numRingDownDelay->setText("1");
    QTest::keyClick(e.numRingDownDelay->edit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(e.numRingDownDelay->edit()->hasFocus());
    EXPECT_EQ(e.hscRingDown->value(), 100);
    EXPECT_TRUE(e.isVisible());
}

TEST_F(GainEditorTest, OkReturnsTheValuesShownAndCancelNothing) {
    const GainProfileValues entry = preset(3, 1);
    {
        frmGainSettings& e = open(entry);
        e.cboStartingGain->combo()->setCurrentIndex(4);
        e.cboEndingGainLimit->combo()->setCurrentIndex(2);
        e.hscRingDown->setValue(5000);
        e.hscStepIncrement->setValue(100);
        e.hscBaseStep->setValue(700);
        e.cmdOK->click();
        EXPECT_FALSE(e.isVisible());
        ASSERT_TRUE(e.Result());
        // Fields are in the order starting gain, ending gain, base step, increment, ring-down,
        // Limit Max Gain. Slider 700 gives a base step of 4076, slider 100 an increment of 64, and
        // slider 5000 a ring-down of 12346.
        EXPECT_EQ(*e.Result(), (GainProfileValues{4, 2, 4076, 64, 12346, 1}));
    }

    // Cancel, a close request and Esc outside the boxes: nothing comes back, and the window
    // takes no input until it has gone.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        frmGainSettings& e = open(entry);
        e.hscBaseStep->setValue(500);
        if (way == 0)
            e.cmdCancel->click();
        else if (way == 1)
            e.close();
        else
            QTest::keyClick(e.cmdOK, Qt::Key_Escape);
        EXPECT_FALSE(e.isEnabled());
        EXPECT_FALSE(e.timSetCaption->isActive());
        ASSERT_TRUE(waitClosed(&e));
        EXPECT_EQ(e.result(), QDialog::Rejected);
        EXPECT_FALSE(e.Result());
    }
}

TEST_F(GainEditorTest, RestoreEntryValuesKeepsLimitMaxGain) {
    const GainProfileValues entry = preset(4, 0);
    frmGainSettings& e = open(entry);
    e.cboStartingGain->combo()->setCurrentIndex(5);
    e.hscBaseStep->setValue(300);
    shiftAltRightPress(e.cboEndingGainLimit->combo());
    e.cboLimitMaxGain->combo()->setCurrentIndex(1);
    // Every entry value comes back except Limit Max Gain, which keeps the 1 chosen here although
    // the entry had 0.
    e.cmdRestoreEntry->click();
    GainProfileValues expected = entry;
    expected.LimitMaxGain = 1;
    EXPECT_EQ(e.CurrentValues(), expected);
    EXPECT_EQ(e.hscBaseStep->value(), M::ValueToSlider(M::BaseStepSlider, entry.BaseStep));
}

TEST(GainEditorGeometry, GraphCoordinatesAndCaption) {
    // The graph's 8055 x 4215 twips: XMax 30 twips left of the right edge, 0 dB 30 twips above
    // the bottom, 70 dB at the top.
    const struct {
        double xMax, distance, x;
    } xs[] = {{30, 0, 0}, {30, 30, 8025}, {30, 15, 4012.5}, {40, 50, 10031.25}};
    for (const auto& c : xs)
        EXPECT_DOUBLE_EQ(frmGainSettings::DistanceToX(8055, c.xMax, c.distance), c.x);
    const struct {
        double gain, y;
    } ys[] = {{0, 4185}, {70, 0}, {35, 2092.5}, {10, 4185 - 4185 / 7.0}};
    for (const auto& c : ys)
        EXPECT_DOUBLE_EQ(frmGainSettings::GainToY(4215, c.gain), c.y);
    EXPECT_EQ(frmGainSettings::GridSpacingCaption(3, "Feet"), "Distance (3 Feet/Tick)");
}

TEST_F(GainEditorTest, MarkersStandByTheirValuesWithTheirTextsPlacedByTheirCodes) {
    setModel(24, 1); // feet: range 1.5 to 50, XMax 50
    // Text measuring is replaced so that label sizes are fixed: 900 x 195 for header labels and
    // 600 x 195 for the others. It is reset to nullptr at the end.
    MarkerPlacement::SetMeasure([](const MyLabel& l, const QString&) {
        return l.objectName().startsWith("hdr") ? QSizeF(900, 195) : QSizeF(600, 195);
    });
    for (bool headers : {true, false}) {
        SCOPED_TRACE(headers);
        // The header labels are visible only while this preference is on.
        gPreferences->BoolParameter(Pref::SystemShowHeaders, headers);
        frmGainSettings& e = open(preset(0));
        const double width = e.PicGraph->ScaleWidth();
        const double gainMax = e.Model().GainMaxDistance();
        const struct {
            PictureBox* glyph;
            MyLabel *label, *header;
            double centreX, centreY;
            bool bottomAligned;
            QString caption, headerCaption;
        } markers[] = {
            {e.mrkMinRange, e.lblMinRange, e.hdrMinRange,
             2280 + frmGainSettings::DistanceToX(width, 50, 1.5), 960 - 150 - 50, false,
             "1.500 Feet", "Range MIN"},
            {e.mrkMaxRange, e.lblMaxRange, e.hdrMaxRange,
             2280 + frmGainSettings::DistanceToX(width, 50, 50), 960 - 150 - 50, false,
             "50.000 Feet", "Range MAX"},
            {e.mrkMaxGain, e.lblMaxGain, e.hdrMaxGain,
             2280 + frmGainSettings::DistanceToX(width, 50, gainMax), 960 + 4215 + 150, true,
             Numbers::fixedText(gainMax, 3) + " Feet", "Gain MAX"},
        };
        for (const auto& m : markers) {
            SCOPED_TRACE(m.headerCaption.toStdString());
            const double left = m.glyph->Left(), top = m.glyph->Top();
            // The glyph's left edge is about 97 twips left of its centre, give or take 15, and its
            // top is 150 twips above the centre.
            EXPECT_NEAR(left, m.centreX - 97, 15);
            EXPECT_EQ(top, m.centreY - 150);
            EXPECT_TRUE(m.glyph->isVisible());
            EXPECT_EQ(m.label->Caption(), m.caption);
            EXPECT_EQ(m.header->Caption(), m.headerCaption);
            // For a bottom-aligned marker, the texts start 300 - 195 twips below the glyph's top,
            // so their 195-high bottoms line up with the glyph's 300-high bottom.
            const double textTop = m.bottomAligned ? top + 300 - 195 : top;
            // The value label starts 15 twips past the glyph's 195-twip width, and the 900-wide
            // header ends 40 twips left of the glyph.
            EXPECT_NEAR(m.label->MyLeft(), left + 195 + 15, 0.01);
            EXPECT_NEAR(m.label->MyTop(), textTop, 0.01);
            EXPECT_NEAR(m.header->MyLeft(), left - 900 - 40, 0.01);
            EXPECT_NEAR(m.header->MyTop(), textTop, 0.01);
            EXPECT_EQ(m.header->isVisible(), headers);
        }
        // Clicking a marker changes nothing.
        const auto ops = e.PicGraph->Ops();
        QTest::mouseClick(e.mrkMaxGain, Qt::LeftButton);
        QTest::mouseClick(e.lblMinRange, Qt::LeftButton);
        EXPECT_EQ(e.PicGraph->Ops(), ops);
        EXPECT_EQ(e.CurrentValues(), preset(0));
    }
    MarkerPlacement::SetMeasure(nullptr);
}

TEST_F(GainEditorTest, GraphDrawsGridCurveAndMarkerLinesOnlyAfterInit) {
    setModel(23, 0); // 60 dB, inches
    {
        // An editor built without open, and so without Init, records no drawing, whatever its
        // controls are set to.
        frmGainSettings unready;
        unready.cboStartingGain->combo()->setCurrentIndex(2);
        unready.hscBaseStep->setValue(400);
        EXPECT_TRUE(unready.PicGraph->Ops().empty());
    }
    // With XMax 30 and a tick of 3 there are 30 / 3 + 1 = 11 distance lines; the 0 to 70 dB span
    // at 10 dB gives 8 gain lines.
    setRange(1, 25.3); // XMax 30, tick 3
    frmGainSettings& e = open({5, 5, 100, 10, 100, 0});
    const GainGraphPicture& g = *e.PicGraph;
    EXPECT_EQ(e.Model().XMax(), 30);
    EXPECT_EQ(opsOf(g, GainGraphPicture::Op::Line, kGrid), 11 + 8);
    // The marker lines: one line of 0xFF0000 and two of 0x009600.
    EXPECT_EQ(opsOf(g, GainGraphPicture::Op::Line, 0xFF0000), 1);
    EXPECT_EQ(opsOf(g, GainGraphPicture::Op::Line, 0x009600), 2);
    // Circles appear only while the step table is open.
    EXPECT_EQ(opsOf(g, GainGraphPicture::Op::Circle), 0);
    const int n = e.Model().PointCount();
    ASSERT_EQ(n, 12);
    const int curve = opsOf(g, GainGraphPicture::Op::Line, 0);
    // n points are joined by n - 1 segments, plus one more when the curve runs on flat to the
    // maximum range.
    EXPECT_EQ(curve, e.Model().ContinuesToMaxRange() ? n : n - 1);
    // The curve is drawn 3 pixels wide, the grid 1.
    for (const auto& op : g.Ops())
        EXPECT_EQ(op.width, op.color == kGrid ? 1 : 3);
    // The scale labels sit on their grid lines.
    for (int i = 0; i < 8; ++i) {
        const QLabel* l = e.lblDB[size_t(i)];
        // The label's centre in pixels times 15 gives twips; it must lie within one pixel of the
        // grid line for 10 * i dB, offset by the graph's top at 960.
        const double middle = (l->y() + l->height() / 2.0) * 15;
        EXPECT_NEAR(middle, 960 + frmGainSettings::GainToY(4215, 10 * i), 15) << i;
    }
    EXPECT_EQ(e.lblBaseStep->text(),
              Numbers::fixedText(100 * gWorkspaceSetup->ConversionFactor(), 2) + " Inches / Step");
    EXPECT_TRUE(e.lblStepIncrement->text().startsWith("+ "));
}
