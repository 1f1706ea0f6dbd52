// The live displays over the main window's diagram: the distance overlay of each reading, and
// the meters, switch transistors and LED legends set up for the shown set-up at each redraw.
// A reading only moves controls and shapes over the recorded drawing; what did not change is
// not touched, so only what moved is painted again.
#include "mainwindow/frmMainNew.h"

#include "diagram/AmpMeter.h"
#include "diagram/DistanceOverlay.h"
#include "diagram/LightweightControl.h"
#include "diagram/PictureBox.h"
#include "diagram/ProgressBar.h"
#include "diagram/Transistor.h"
#include "diagram/Voltmeter.h"
#include "platform/Geometry.h"
#include "platform/Numbers.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/Colors.h"
#include "ui/MyLabel.h"
#include "ui/Twips.h"

#include <QLabel>
#include <cmath>
#include <tuple>

namespace {

// Packs red, green and blue into one long, with red in the lowest byte. For example, rgb(0, 200,
// 0) is 200 * 256 = 51200 and rgb(0, 0, 200) is 200 * 65536 = 13107200. The setters below compare
// these values with what the controls' colour getters return, so the two must use the same
// packing.
constexpr long rgb(int r, int g, int b) {
    return r + 256L * g + 65536L * b;
}

// DisabledEnabledOption.Enabled and OffOnOption.On.
constexpr double kEnabled = 1;
// Parameters are doubles, so they are compared with these using ==. A parameter holding exactly 1
// matches; any other value, however close, does not.
constexpr double kOn = 1;

// The set-bar-colour values: red below 50, else blue (bar 1) or green (bar 2).
constexpr uint32_t kBarRed = 0x800000FFu;
constexpr uint32_t kBarBlue = 0x80F00000u;
constexpr uint32_t kBarGreen = 0x8000F000u;

// Copies the clsBox fields in the order the aggregate takes them: left, top, width, height and
// margin.
DistanceOverlay::Box overlayBox(const clsBox& b) {
    return {b.Left, b.Top, b.Width, b.Height, b.Margin};
}

// Setters that leave a control alone when nothing changes, so a reading repaints only what
// moved.
void setLineColour(LineControl* line, long colour) {
    // Setting a colour only when it differs means a reading that leaves a line's colour the same
    // does not repaint it.
    if (line->BorderColor() != colour)
        line->setBorderColor(colour);
}
// The back colour is set again whenever BackStyle is not 1, even if BackColor already equals back.
// A label in another back style is therefore never skipped.
void setLabelColours(MyLabel* label, long back, long fore) {
    if (label->BackColor() != back || label->BackStyle() != 1)
        label->setBackColor(back);
    if (label->ForeColor() != fore)
        label->setForeColor(fore);
}
void setCaption(MyLabel* label, const QString& caption) {
    if (label->Caption() != caption)
        label->setCaption(caption);
}
void setText(QLabel* label, const QString& text) {
    if (label->text() != text)
        label->setText(text);
}
// The palette is copied, given the new WindowText colour and set back, so the label's other
// palette roles stay as they were.
void setTextColour(QLabel* label, const QColor& colour) {
    if (label->palette().color(QPalette::WindowText) == colour)
        return;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}
// Only the low 24 bits of colour are compared with BarColor. Two colours that differ only in the
// top byte count as equal, and the bar is left alone.
void setBarColour(ProgressBar* bar, uint32_t colour) {
    if (bar->BarColor() != (colour & 0x00FFFFFFu))
        bar->setBarColor(colour);
}
// Both ends count as inside, so a value equal to Min or to Max is accepted.
bool within(const ProgressBar* bar, int value) {
    return value >= bar->Min() && value <= bar->Max();
}

// Parameter 99 is rounded half to even, so 2.5 gives 2 and 3.5 gives 4.
int modelIndex(const clsSensor& setup) {
    return static_cast<int>(Numbers::roundHalfEven(setup.Parameter(99)));
}
// Any index outside 0 to ModelCount - 1 is unknown. For an unknown index every model query in
// EnableMetersAndSwitches is false.
bool knownModel(int index) {
    return index >= 0 && index < modModelModule::ModelCount;
}

} // namespace

// ---- Distance overlay ------------------------------------------------------------------------

void frmMainNew::ShowDistanceIndicator(bool on) {
    // NewData reads this flag to decide whether each reading calls ShowLiveDistance.
    distanceIndicatorOn = on;
    linSensorVert->setVisible(on);
    picTarget->setVisible(on);
    linSensorHorz->setVisible(on);
    lblDistance->setVisible(on);
    // Mark is empty until ShowLiveDistance has chosen a glyph. In that case only the lines, the
    // target and the label are switched.
    if (PictureBox* glyph = markerDistance.Mark())
        glyph->setVisible(on);
}

void frmMainNew::ShowLiveDistance() {
    // Without a sensor set-up nothing is drawn, and the overlay keeps the places it had.
    if (!gSensorSetup)
        return;
    const clsSensor& sensor = *gSensorSetup;

    // 1. The side: a sensor with a user curve mirrors the overlay.
    const bool mirrored = sensor.Parameter(115) != 0;
    // Any non-zero parameter 115 picks mrkDistancev, the left-pointing arrowhead. The other glyph
    // is hidden so that only one shows.
    PictureBox* glyph = mirrored ? mrkDistancev : mrkDistance;
    PictureBox* otherGlyph = mirrored ? mrkDistance : mrkDistancev;
    // Remembered so that ShowDistanceIndicator shows or hides the glyph in use.
    markerDistance.setMark(glyph);
    glyph->show();
    otherGlyph->hide();

    // 2. and 3. The target.
    double d = liveDistance;
    // An unfiltered distance of zero counts as no target. The overlay turns red and d falls back
    // to the last good distance, so the target stays at its last place instead of jumping to zero.
    if (liveUnfilteredDistance != 0) {
        setLineColour(linSensorVert, rgb(0, 200, 0));
        setLineColour(linSensorHorz, rgb(0, 0, 200));
        setTextColour(lblLargeDistance, QColor(0, 0, 0));
        setLabelColours(lblDistance, gFormBackColor, rgb(0, 0, 200));
        // lastGoodDistance changes only here, and it is also what the captions below show in both
        // branches.
        lastGoodDistance = d;
    } else {
        setLineColour(linSensorVert, rgb(200, 0, 0));
        setLineColour(linSensorHorz, rgb(200, 0, 0));
        setTextColour(lblLargeDistance, QColor(200, 0, 0));
        setLabelColours(lblDistance, rgb(200, 0, 0), rgb(255, 255, 255));
        // Shown until the status timer's next tick decides about the notice line.
        setText(lblNoCommunications, QStringLiteral("No Target Detected"));
        lblNoCommunications->show();
        d = lastGoodDistance;
    }

    // 4. to 8. The places.
    DistanceOverlay::Input in;
    in.range = overlayBox(boxRange);
    in.analog = overlayBox(boxAnalog);
    in.switch1 = overlayBox(boxSwitch1);
    in.switch2 = overlayBox(boxSwitch2);
    in.minRange = sensor.Parameter(31);
    in.maxRange = sensor.Parameter(32);
    in.distance = d;
    in.mirrored = mirrored;
    in.currentOutput = currentOutputEnabled;
    in.voltageOutput = voltageOutputEnabled;
    in.switch1Output = switch1OutputEnabled;
    in.switch2Output = switch2OutputEnabled;
    // Every input to Place is in twips, so the target's width is converted from pixels. The same
    // width is passed to Twips::rect below.
    in.targetWidth = Geometry::pixelsToTwips(picTarget->width());
    in.glyphWidth = glyph->Width();
    in.glyphHeight = glyph->Height();
    in.labelWidth = lblDistance->MyWidth();
    in.labelHeight = lblDistance->MyHeight();
    in.refStatusWidth = lblRefStatus->MyWidth();
    // Place works only from this input and returns every position, so all the controls move
    // together for one reading.
    const DistanceOverlay::Places at = DistanceOverlay::Place(in);

    linSensorVert->setLine(float(at.vertical.X1), float(at.vertical.Y1), float(at.vertical.X2),
                           float(at.vertical.Y2));
    // Unlike the lines, the target is given a new geometry only when it has moved, so it is not
    // repainted otherwise.
    const QRect target = Twips::rect(at.targetLeft, at.targetTop, in.targetWidth, at.targetHeight);
    if (picTarget->geometry() != target)
        picTarget->setGeometry(target);
    linSensorHorz->setLine(float(at.horizontal.X1), float(at.horizontal.Y1),
                           float(at.horizontal.X2), float(at.horizontal.Y2));
    glyph->setLeft(float(at.glyphLeft));
    glyph->setTop(float(at.glyphTop));
    lblDistance->setMyLeft(float(at.labelLeft));
    lblDistance->setMyTop(float(at.labelTop));

    // 9. The texts.
    const short units = gPreferences ? gPreferences->IntParameter(Pref::DistanceUnits) : 0;
    const clsUnits fallback;
    const clsUnits& u = gUnits ? *gUnits : fallback;
    const QString value = Numbers::fixedText(lastGoodDistance, u.DistanceDecimalPlaces(units));
    setCaption(lblDistance, value);
    // The large label shows two lines: the value, then the unit name.
    setText(lblLargeDistance, value + QStringLiteral("\r\n") + u.DistanceUnits(units));

    // 10. Echo strength, from firmware 47 on. Each bar keeps its value when the new one lies
    // outside its range; the colour follows the value it shows.
    const bool indicators = sensor.Parameter(13) == kEnabled && sensor.Parameter(1) == kEnabled;
    if (sensor.Parameter(98) > 46) {
        if (indicators && gCurrentView == 1) {
            pbPulseWidth2->show();
            // With a zero second echo, only the first bar is updated and the second is set to 0.
            // This happens only when echo 1 fits the first bar's range; otherwise both bars keep
            // their values.
            if (echoStrength2 != 0) {
                // The left bar shows echo 1, the right bar echo 2.
                if (within(pbPulseWidth1, echoStrength1))
                    pbPulseWidth2->setValue(echoStrength1);
                if (within(pbPulseWidth2, echoStrength2))
                    pbPulseWidth1->setValue(echoStrength2);
            } else if (within(pbPulseWidth1, echoStrength1)) {
                pbPulseWidth1->setValue(echoStrength1);
                pbPulseWidth2->setValue(0);
            }
        } else {
            pbPulseWidth2->hide();
            if (within(pbPulseWidth1, echoStrength1))
                pbPulseWidth1->setValue(echoStrength1);
        }
        // The colour is taken from Value() after the update, so a bar that kept its old value is
        // coloured by that value. For example, 49 gives red and 50 gives blue.
        setBarColour(pbPulseWidth1, pbPulseWidth1->Value() < 50 ? kBarRed : kBarBlue);
        setBarColour(pbPulseWidth2, pbPulseWidth2->Value() < 50 ? kBarRed : kBarGreen);
    }

    // 11. The reference-target and target status indicators, beside the value label.
    if (indicators) {
        lblRefStatus->setMyTop(float(at.labelTop));
        lblRefStatus->setMyLeft(float(at.refStatusLeft));
        lblTargetStatus->setMyTop(float(at.labelTop));
        lblTargetStatus->setMyLeft(float(at.targetStatusLeft));
        const long good = rgb(0, 255, 0);
        const long bad = rgb(255, 0, 0);
        // Each label's own fore colour is passed back, so only its back colour can change, to
        // green or red.
        setLabelColours(lblTargetStatus, sensor.Parameter(89) == kOn ? good : bad,
                        lblTargetStatus->ForeColor());
        setLabelColours(lblRefStatus, sensor.Parameter(88) == kOn ? good : bad,
                        lblRefStatus->ForeColor());
        lblRefStatus->show();
        lblTargetStatus->show();
    } else {
        lblRefStatus->hide();
        lblTargetStatus->hide();
    }
}

// ---- Meters, switch transistors and LED legends ----------------------------------------------

void frmMainNew::EnableMetersAndSwitches() {
    // View 1 uses the sensor set-up and view 2 the file set-up; any other view uses the Workspace.
    // With no set-up, nothing is reset.
    const clsSensor* selected = gCurrentView == 1   ? gSensorSetup
                                : gCurrentView == 2 ? gFileSetup
                                                    : gWorkspaceSetup;
    if (!selected)
        return;
    const clsSensor& setup = *selected;

    // 1. Everything off until live data sets it.
    Voltmeter->Reset();
    AmpMeter->Reset();
    // State 1 is the off state, the same state UpdateSwitchTransistors gives a transistor whose
    // bit is clear.
    Transistor1->setState(1);
    Transistor2->setState(1);
    lblTrans1State->clear();
    lblTrans2State->clear();
    lblTXData->hide();
    lblRXData->hide();
    lblRefTarg->hide();

    // 2. The two indicator columns, from the design widths.
    const double wsq = shpSquare->Width();
    const double wr = shpRect->Width();
    const double legendLeft = lblAnalog->MyLeft();
    const double column1 = legendLeft - (wsq + wr);
    const double column2 = legendLeft - (2 * wsq + wr);

    // An unknown model gives no LEDs and no remote or nine-wire handling, so parameters 91 and 90
    // alone decide the meters.
    const int model = modelIndex(setup);
    const bool known = knownModel(model);
    const bool hasIndicators = known && modModelModule::HasIndicators(short(model));
    const bool remote = known && modModelModule::IsREMOTE(short(model));
    const bool nineWire = known && modModelModule::Is9Wire(short(model));

    // 3. The square LED by parameter 96; a value outside the table changes nothing.
    MyLabel* squareLegend = nullptr;
    if (!hasIndicators) {
        shpSquare->hide();
    } else {
        const double p96 = setup.Parameter(96);
        // Slot 0 is empty so the parameter value can index the table directly. Here slot 2 is
        // switch 1; the rectangle's table has switch 2 in that slot.
        MyLabel* const legends[] = {nullptr,   lblAnalog, lblSwitch1,
                                    lblRXData, lblTXData, lblRefTarg};
        if (p96 == 0) {
            shpSquare->hide();
        } else if (p96 >= 1 && p96 <= 5 && p96 == std::floor(p96)) {
            squareLegend = legends[int(p96)];
            shpSquare->setTop(squareLegend->MyTop());
            shpSquare->setLeft(float(column1));
            shpSquare->show();
            squareLegend->show();
        }
    }

    // 4. The rectangle LED by parameter 97, centred in the square's column, or beside the
    // square when both show the same function.
    if (!hasIndicators) {
        shpRect->hide();
    } else {
        const double p97 = setup.Parameter(97);
        MyLabel* const legends[] = {nullptr,   lblAnalog, lblSwitch2,
                                    lblRXData, lblTXData, lblRefTarg};
        if (p97 == 0) {
            shpRect->hide();
        } else if (p97 >= 1 && p97 <= 5 && p97 == std::floor(p97)) {
            MyLabel* legend = legends[int(p97)];
            // When both LEDs show the same function, the rectangle moves one square width further
            // left and sits beside the square. Its centring offset is (255 - 150) / 2 = 52.5 with
            // the design widths.
            const double column = legend == squareLegend ? column2 : column1;
            shpRect->setTop(legend->MyTop());
            shpRect->setLeft(float(column + (wsq - wr) / 2));
            shpRect->show();
            legend->show();
        }
    }

    // 5. and 6. The switch transistors by the output types (2 NPN, 3 PNP).
    auto switchTransistor = [](double config, ::Transistor* transistor, QLabel* state,
                               ShapeControl* shadow) {
        // A value of 2 sets TranType 1 and a value of 3 sets TranType 0. Any other value hides and
        // disables the transistor without changing its type.
        const bool used = config == 2 || config == 3;
        transistor->setVisible(used);
        state->setVisible(used);
        shadow->setVisible(used);
        if (used)
            transistor->setTranType(config == 2 ? 1 : 0);
        // UpdateSwitchTransistors skips disabled transistors, so these keep the off state set
        // above.
        transistor->setEnabled(used);
    };
    // Parameter 91 drives transistor 1 and parameter 90 transistor 2. The same two parameters
    // decide the amp meter and the voltmeter below.
    switchTransistor(setup.Parameter(91), Transistor1, lblTrans1State, shpSwitch1Shadow);
    switchTransistor(setup.Parameter(90), Transistor2, lblTrans2State, shpSwitch2Shadow);

    // 7. The meters by model.
    auto showMeter = [](QWidget* meter, ShapeControl* shadow, bool on) {
        meter->setVisible(on);
        shadow->setVisible(on);
    };
    // A remote model hides both meters and also overrides steps 5 and 6, so its transistors are
    // hidden and disabled too.
    if (remote) {
        showMeter(Voltmeter, shpVoltMeterShadow, false);
        showMeter(AmpMeter, shpAmpMeterShadow, false);
        for (auto [transistor, state, shadow] :
             {std::tuple{Transistor1, lblTrans1State, shpSwitch1Shadow},
              std::tuple{Transistor2, lblTrans2State, shpSwitch2Shadow}}) {
            transistor->hide();
            state->hide();
            shadow->hide();
            transistor->setEnabled(false);
        }
    } else if (nineWire) {
        // A nine-wire model shows both meters and leaves the transistors as steps 5 and 6 set
        // them.
        showMeter(Voltmeter, shpVoltMeterShadow, true);
        showMeter(AmpMeter, shpAmpMeterShadow, true);
    } else {
        // A value of 1 shows the meter and 2 or 3 the transistor, so each channel shows one of the
        // two. Any other value shows neither.
        showMeter(AmpMeter, shpAmpMeterShadow, setup.Parameter(91) == 1);
        showMeter(Voltmeter, shpVoltMeterShadow, setup.Parameter(90) == 1);
    }
}
