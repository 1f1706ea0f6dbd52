// The "Measurements" dialog: what OK refuses and writes, the gain presets with a scripted
// gain-profile editor, the temperature-compensation choices, what each choice shows and the
// hidden gestures.
#include "DialogFixture.h"
#include "dialogs/GainEditorLauncher.h"
#include "dialogs/frmMeasurements.h"
#include "sensor/modGainTable.h"
#include "support/LayoutCheck.h"
#include "ui/modSetControlStyles.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

// Answers for the gain-profile editor and what it was given.
class ScriptedEditor : public GainEditorLauncher {
public:
    // Counts each call and keeps the arguments of the latest one, so a test can check what the
    // dialog passed in. It returns whatever reply is scripted, and an empty optional plays the
    // part of the user cancelling the editor.
    std::optional<GainValues> Edit(QWidget*, const GainValues& values, bool farRangeBoost,
                                   bool usingRefTarget) override {
        ++calls;
        given = values;
        givenBoost = farRangeBoost;
        givenRefTarget = usingRefTarget;
        return reply;
    }
    // Stays 0 when the dialog refuses to open the editor or has none installed. The tests read
    // this count to prove the editor was never reached.
    int calls = 0;
    GainValues given;
    bool givenBoost = false;
    bool givenRefTarget = false;
    // Unset by default, so an unscripted call acts like Cancel.
    std::optional<GainValues> reply;
};

// Each test gets a fresh ScriptedEditor installed in place of the global launcher, and a loaded
// gain table that both the dialog's presets and preset() read.
class MeasureDialog : public DialogTest {
protected:
    // Install returns the launcher it replaces. Keeping that pointer lets TearDown put it back, so
    // later tests find the global as it was. The gain table must be loaded before any test opens
    // the dialog or calls preset().
    void SetUp() override {
        DialogTest::SetUp();
        previousEditor = GainEditorLauncher::Install(&editor);
        modGainTable::LoadGainTable();
    }
    // Restores the launcher before the base teardown, which reverses SetUp's order. This also
    // undoes a test that installed nullptr.
    void TearDown() override {
        GainEditorLauncher::Install(previousEditor);
        DialogTest::TearDown();
    }
    frmMeasurements& openMeasure() { return open<frmMeasurements>(); }

    // Builds the values the editor should receive for table row p of a model. RingDownDelay is
    // narrowed to uint16_t, and the last field, LimitMaxGain, is 0. So a comparison with
    // editor.given matches only if the dialog passes those values in that form.
    static GainValues preset(short model, short p) {
        const GainTableEntry& e = gGainTable[model][p];
        return {e.StartingGain,
                e.EndingGainLimit,
                e.BaseStep,
                e.StepIncrement,
                static_cast<uint16_t>(e.RingDownDelay),
                0};
    }
    // The Workspace's gains set to values no preset has.
    static void customGains() {
        set(63, 5);
        set(64, 5);
        set(65, 77);
        set(66, 333);
        set(67, 55);
    }

    // Installed by pointer, so it must outlive every dialog a test opens. The fixture member does
    // that.
    ScriptedEditor editor;
    GainEditorLauncher* previousEditor = nullptr;
};

const QString kCrLf = "\r\n";

// Each case opens a fresh dialog, changes one thing and presses OK with every question answered
// "no". It then expects exactly one box, the dialog still open and the Workspace image unchanged.
// So checks stop at the first failure, and a refused OK writes nothing.
TEST_F(MeasureDialog, OkRefusesWithTheFirstFailingCheckAndWritesNothing) {
    // The only box here that asks a question. It has type 5 and caption "Communications", unlike
    // the type-4 "Measurements" refusals. Answering false makes OK stop just like a refusal.
    const QString syncWarning =
        "These settings will create a SYNC sensor if transferred to the sensor!\r\n\r\n"
        "If this is a VEDO-xxxx-232 series, the sensor's RS-232 interface will change to RS-485 "
        "and your present Brennomat connection will no longer operate!\r\n\r\n"
        "Brennomat operation can be restored by:\r\n\r\n"
        "1) Turning SYNC off using pushbutton TEACH 15.\r\n"
        "2) Establishing an RS-485 connection then changing\r\n"
        "    the 'Measurement Activation' to 'Continuous'\r\n"
        "    or 'Start on Poll'\r\n\r\n"
        "Do you want to continue?";
    const struct {
        const char* name;
        short model;
        std::function<void(frmMeasurements&)> change;
        short boxType;
        QString caption;
        QString text;
    } cases[] = {
        {"remote model with a SYNC slave, before the range checks and the warning", 9,
         [](frmMeasurements& d) {
             // Entry 8 is a SYNC slave entry (7 to 11 per the coding tests). Model 9 is remote.
             // The interval box is emptied as well, to show that the activation refusal comes
             // before any range check.
             choose(d.cboMeasurementActivation, 8);
             type(d.numMeasurementInterval, "");
         },
         4, "Measurements",
         "Invalid Measurement Activation\r\nfor this model sensor.\r\nSelect Continuous or Start "
         "on Poll"},
        {"start on poll: only the first conflict", 0,
         [](frmMeasurements& d) {
             // Three conflicts with Start on Poll at once, yet only the X-of-Y one is reported.
             // The Start on Poll checks therefore stop at their first match.
             choose(d.cboMeasurementActivation, 1);
             choose(d.cboEliminationMode, 1);
             choose(d.cboFilteringMode, 1);
         },
         4, "Measurements",
         "'Input Rejection'='X of Y Samples'\r\nmay not be used when\r\n'Measurement "
         "Activation'='Start on Poll'"},
        {"start on poll with slow/fast limiting", 0,
         [](frmMeasurements& d) {
             choose(d.cboMeasurementActivation, 1);
             choose(d.cboOutputLimitingMode, 1);
         },
         4, "Measurements",
         "'Distance Limiting'='Slow/Fast'\r\nmay not be used when\r\n'Measurement "
         "Activation'='Start on Poll'"},
        {"no to the SYNC warning", 0,
         [](frmMeasurements& d) { choose(d.cboMeasurementActivation, 4); }, 5, "Communications",
         syncWarning},
        {"more matches than samples", 0,
         [](frmMeasurements& d) {
             // 5 matches out of 3 samples is refused by the cross-field check, even though each
             // value alone could pass.
             choose(d.cboEliminationMode, 1);
             type(d.numXYMatches, "5");
             type(d.numXYSamples, "3");
         },
         4, "Measurements",
         "Filter Options - The value of parameter 'X Matches' must be less than or equal to "
         "parameter 'Y Samples'."},
        {"a hidden Body Rise box out of range", 0,
         [](frmMeasurements& d) {
             // Entry 0 (None) hides Body Rise. setText fills the hidden box directly, and the
             // out-of-range 99 is still refused, so hidden boxes are range-checked too.
             choose(d.cboTemperatureCompensation, 0);
             d.numTempCompOffset->setText("99");
         },
         4, "Measurements",
         "Temp Comp Offset - The value of the parameter 'Body Rise' must be inclusively between "
         "-10 and 30."},
        {"an emptied box", 0, [](frmMeasurements& d) { type(d.numSyncLossTime, ""); }, 4,
         "Measurements",
         "Master/Slave - The value of the parameter 'No Sync Delay' must be inclusively between 0 "
         "and 600."},
        {"no samples while averaging", 0,
         [](frmMeasurements& d) {
             // Box car average (entry 2) with 0 samples falls below the 1 to 255 range.
             choose(d.cboFilteringMode, 2);
             type(d.numMeasurements2Average, "0");
         },
         4, "Measurements",
         "Filter Options - The value of the parameter 'Averaging Samples' must be inclusively "
         "between 1 and 255."},
        {"no transmit pulses without auto drive", 0,
         [](frmMeasurements& d) {
             // With auto drive off, the transmit pulses matter, so 0 is refused.
             // CountsMayRestAtZeroWhileTheirModeIsOff shows 0 passing with auto drive on.
             d.chkAutoDrive->setChecked(false);
             d.numTransmitPulses->setText("0");
         },
         4, "Measurements",
         "Ultrasonic - The value of the parameter 'Transmit Power' must be inclusively between 1 "
         "and 20."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The model is set before the image is taken, so each case compares against that model's
        // Workspace.
        useModel(c.model);
        const auto before = image();
        frmMeasurements& d = openMeasure();
        c.change(d);
        // Cleared after opening, so only boxes raised by OK are counted. The single false answer
        // says no to the SYNC question, which is the only box that asks.
        boxes.clear();
        boxes.answers = {false};
        d.cmdOK->click();
        // A second box would mean checking went on after the first failure. The joined texts show
        // which boxes appeared.
        ASSERT_EQ(boxes.requests.size(), 1u) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(boxes.requests[0].boxType, c.boxType);
        EXPECT_EQ(boxes.requests[0].caption, c.caption);
        EXPECT_EQ(boxes.requests[0].text, c.text);
        EXPECT_TRUE(stillOpen());
        EXPECT_EQ(image(), before);
    }
}

// Start on Poll with each averaging alone: only "Running Average" is refused.
TEST_F(MeasureDialog, StartOnPollWithEachAveraging) {
    // An empty refusal marks a filtering choice that OK accepts.
    const struct {
        const char* name;
        int filtering;
        QString refusal; // empty: accepted
    } cases[] = {
        {"none", 0, ""},
        {"running average", 1,
         "'Averaging'='Running Average'\r\nmay not be used when\r\n'Measurement "
         "Activation'='Start on Poll'"},
        {"box car average", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useModel(0);
        const auto before = image();
        frmMeasurements& d = openMeasure();
        // Entry 1 is Start on Poll. Rejection and limiting are set to 0, so the averaging is the
        // only possible conflict.
        choose(d.cboMeasurementActivation, 1);
        choose(d.cboEliminationMode, 0);
        choose(d.cboOutputLimitingMode, 0);
        choose(d.cboFilteringMode, c.filtering);
        boxes.clear();
        d.cmdOK->click();
        if (!c.refusal.isEmpty()) {
            ASSERT_EQ(boxes.requests.size(), 1u);
            EXPECT_EQ(boxes.requests[0].boxType, BoxError);
            EXPECT_EQ(boxes.requests[0].caption, "Measurements");
            EXPECT_EQ(boxes.requests[0].text, c.refusal);
            EXPECT_TRUE(stillOpen());
            EXPECT_EQ(image(), before);
            continue;
        }
        EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(closedWith(QDialog::Accepted));
        // Start on Poll is encoded as run mode 3 with role 0, the same writes the coding tests
        // expect for entry 1.
        EXPECT_EQ(get(16), 3); // Polled Hold
        EXPECT_EQ(get(60), 0);
        // Parameter 25 takes the filtering entry as it stands. Parameters 24 and 23 take the two
        // modes chosen as 0.
        EXPECT_EQ(get(25), c.filtering);
        EXPECT_EQ(get(24), 0);
        EXPECT_EQ(get(23), 0);
    }
}

// Entry 6 is a master entry. Answering yes lets it through, and it writes 16=1, 60=1 and 61=4. It
// also writes 0 to parameter 12, which the coding writes only for master entries 2 to 6, so the 1
// set before is cleared.
TEST_F(MeasureDialog, YesToTheSyncWarningWritesTheMaster) {
    set(12, 1); // teach button disabled
    frmMeasurements& d = openMeasure();
    choose(d.cboMeasurementActivation, 6); // SYNC Master(5-Phases)
    boxes.answers = {true};
    d.cmdOK->click();
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].boxType, 5);
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(get(16), 1);
    EXPECT_EQ(get(60), 1);
    EXPECT_EQ(get(61), 4);
    EXPECT_EQ(get(12), 0);
}

// With rejection, averaging and limiting off and auto drive on, none of the six counts is used.
// Each box accepts 0, and OK writes 0 to all six parameters.
TEST_F(MeasureDialog, CountsMayRestAtZeroWhileTheirModeIsOff) {
    set(24, 0);
    set(25, 0);
    set(23, 0);
    set(9, 1); // auto drive: the pulses mean nothing
    frmMeasurements& d = openMeasure();
    for (MaskedEdit* box : {d.numXYMatches, d.numXYSamples, d.numCFCount, d.numMeasurements2Average,
                            d.numSlewLimit, d.numTransmitPulses})
        box->setText("0");
    d.cmdOK->click();
    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    for (short p : {26, 27, 71, 28, 70, 30})
        EXPECT_EQ(get(p), 0) << p;
}

// 12000 lies beyond what the interval box can show, so the box shows its maximum of "9999.995".
// The box was not edited, so OK writes back 12000 unchanged. Run mode 2 decodes as Continuous
// (entry 0) and is written back as 1. Averaging code 2 shows as optAveraging[1] and is written as
// 4.
TEST_F(MeasureDialog, OpensAndWritesTheWorkspacesValues) {
    set(29, 12000); // beyond what the box shows
    set(60, 0);
    set(16, 2); // "Reserved" comes back as Continuous
    set(6, 2);  // any averaging but none comes back as 16 samples
    frmMeasurements& d = openMeasure();
    EXPECT_EQ(d.numMeasurementInterval->Text(), "9999.995");
    EXPECT_EQ(d.cboMeasurementActivation->ListIndex(), 0);
    EXPECT_TRUE(d.optAveraging[1]->isChecked());
    d.cmdOK->click();
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(get(29), 12000); // the box was not changed
    EXPECT_EQ(get(16), 1);
    EXPECT_EQ(get(6), 4);
}

// Role 0 with run mode 0 decodes to entry 12, which the dialog shows as no selection (-1). OK with
// no selection encodes streaming, setting 16, 60 and 61 to 0, so phase 3 is cleared. Parameter 12
// keeps its 1 because only master entries write it.
TEST_F(MeasureDialog, StreamingShowsNoActivationAndStaysStreaming) {
    useModel(9); // a remote model may stream
    set(60, 0);
    set(16, 0);
    set(61, 3);
    set(12, 1);
    frmMeasurements& d = openMeasure();
    EXPECT_EQ(d.cboMeasurementActivation->ListIndex(), -1);
    d.cmdOK->click();
    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(get(16), 0);
    EXPECT_EQ(get(60), 0);
    EXPECT_EQ(get(61), 0);
    EXPECT_EQ(get(12), 1);
}

// Entry 6 is Custom. The editor is opened when Custom is chosen, but not again while Custom stays
// chosen.
TEST_F(MeasureDialog, ChoosingCustomOpensTheEditorOnce) {
    editor.reply = GainValues{4, 4, 300, 50, 999, 1}; // no preset has these
    frmMeasurements& d = openMeasure();
    const short presetShown = static_cast<short>(d.cboGainPreset->ListIndex());
    // If the shown preset were already Custom, choosing 6 would be no change and the test would
    // prove nothing.
    ASSERT_NE(presetShown, 6);
    // Set on the list only and not in the Workspace, so givenBoost being true shows the editor
    // receives the displayed choice.
    d.cboFarRangeBoost->setListIndex(1); // the shown choice counts, not the Workspace's
    choose(d.cboGainPreset, 6);
    EXPECT_EQ(editor.calls, 1);
    // The editor starts from the preset row that was shown, taken from model 0's table.
    EXPECT_EQ(editor.given, preset(0, presetShown));
    EXPECT_TRUE(editor.givenBoost);
    EXPECT_FALSE(editor.givenRefTarget);
    EXPECT_EQ(d.cboGainPreset->ListIndex(), 6);
    // The editor's reply is held in the dialog until OK writes it.
    EXPECT_EQ(d.HeldGains(), *editor.reply);
    // Emitting activated again for the current entry must leave the call count at 1.
    Q_EMIT d.cboGainPreset->combo()->activated(6); // chosen again while it is the choice
    EXPECT_EQ(editor.calls, 1);

    // Values equal to a preset's show it, even though the user started from Custom.
    editor.reply = preset(0, 3);
    // Preset 3's values with LimitMaxGain set to 1 still show preset 3. So LimitMaxGain plays no
    // part when the reply is matched against a preset.
    editor.reply->LimitMaxGain = 1;
    // The Gains button passes the values currently held, here the earlier custom reply, and not
    // any preset row.
    d.cmdGains->click();
    EXPECT_EQ(editor.calls, 2);
    EXPECT_EQ(editor.given, (GainValues{4, 4, 300, 50, 999, 1}));
    EXPECT_EQ(d.cboGainPreset->ListIndex(), 3);

    // Cancel in the editor keeps the held values.
    editor.reply.reset();
    // The editor is opened (third call), but cancelling puts the list back on preset 3 instead of
    // leaving Custom chosen.
    choose(d.cboGainPreset, 6);
    EXPECT_EQ(editor.calls, 3);
    EXPECT_EQ(d.cboGainPreset->ListIndex(), 3);
}

TEST_F(MeasureDialog, GainsFromTheEditorReachTheWorkspaceOnlyWithOk) {
    // Gains that no preset has make the dialog open on Custom (entry 6).
    customGains();
    set(3, 0);
    const double before[] = {get(63), get(64), get(65), get(66), get(67), get(3)};
    frmMeasurements& d = openMeasure();
    EXPECT_EQ(d.cboGainPreset->ListIndex(), 6);
    editor.reply = GainValues{1, 2, 150, 70, 1234, 1};
    d.cmdGains->click();
    // Cancel drops the gains just taken from the editor, and the six parameters compare equal to
    // their values before.
    d.cmdCancel->click();
    EXPECT_TRUE(closedWith(QDialog::Rejected));
    const double after[] = {get(63), get(64), get(65), get(66), get(67), get(3)};
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));

    frmMeasurements& again = openMeasure();
    // The editor still replies with the same values, so OK now writes them.
    again.cmdGains->click();
    again.cmdOK->click();
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    // The reply {1, 2, 150, 70, 1234, 1} is in field order start, end, base step, increment,
    // ring-down, LimitMaxGain. Parameters 63 to 67 store start, end, ring-down, base step and
    // increment, so 1234 lands in 65 and 150 in 66. LimitMaxGain goes to 3.
    EXPECT_EQ(get(63), 1);
    EXPECT_EQ(get(64), 2);
    EXPECT_EQ(get(65), 1234);
    EXPECT_EQ(get(66), 150);
    EXPECT_EQ(get(67), 70);
    EXPECT_EQ(get(3), 1);
}

// Choosing a preset fills the transmit-pulses box straight away. OK then writes the row's five
// gains, plus the pulses to 30.
TEST_F(MeasureDialog, APresetSetsTheGainsAndTheTransmitPulses) {
    frmMeasurements& d = openMeasure();
    const GainTableEntry& row = gGainTable[0][5];
    choose(d.cboGainPreset, 5);
    EXPECT_EQ(d.numTransmitPulses->Text(), QString::number(row.TransmitPulses));
    d.cmdOK->click();
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(get(63), row.StartingGain);
    EXPECT_EQ(get(64), row.EndingGainLimit);
    EXPECT_EQ(get(65), static_cast<uint16_t>(row.RingDownDelay));
    EXPECT_EQ(get(66), row.BaseStep);
    EXPECT_EQ(get(67), row.StepIncrement);
    EXPECT_EQ(get(30), row.TransmitPulses);
}

TEST_F(MeasureDialog, AUserCurveRefusesTheAdvancedGains) {
    // Setting parameter 115 to 1 gives a setup with non-linear output, and the call must succeed
    // for the test to mean anything.
    ASSERT_EQ(gSensorSetup->Parameter(115, 1), ParameterStatus::Ok);
    frmMeasurements& d = openMeasure();
    const GainValues held = d.HeldGains();
    // Both ways into the editor, the Gains button and choosing Custom, raise the same refusal.
    // That makes two boxes and no editor call, and the held gains stay as they were.
    d.cmdGains->click();
    choose(d.cboGainPreset, 6);
    EXPECT_EQ(editor.calls, 0);
    ASSERT_EQ(boxes.requests.size(), 2u);
    for (const auto& r : boxes.requests) {
        EXPECT_EQ(r.boxType, 4);
        EXPECT_EQ(r.caption, "Gain Settings");
        EXPECT_EQ(r.text,
                  "Advanced Gain Settings not available with sensor setup for non-linear output.");
    }
    EXPECT_EQ(d.HeldGains(), held);
}

TEST_F(MeasureDialog, WithoutAnEditorCustomOnlyChangesTheList) {
    // TearDown reinstalls the fixture's previous launcher, so the nullptr here affects only this
    // test.
    GainEditorLauncher::Install(nullptr);
    frmMeasurements& d = openMeasure();
    // With no launcher the Gains button is disabled, and choosing Custom only moves the list, with
    // no box shown.
    EXPECT_FALSE(d.cmdGains->isEnabled());
    const GainValues held = d.HeldGains();
    choose(d.cboGainPreset, 6);
    EXPECT_EQ(d.cboGainPreset->ListIndex(), 6);
    EXPECT_EQ(d.HeldGains(), held);
    EXPECT_TRUE(boxes.requests.empty());
}

// With 13=1 and parameters 1 and 4 at 0, the coding decodes entry 1. Parameters 14 and 6 are set
// to 0 so that Body Rise and the averaging start empty.
TEST_F(MeasureDialog, TemperatureCompensationChoices) {
    set(13, 1); // Internal - Constant PWR, no body rise
    set(1, 0);
    set(4, 0);
    set(14, 0);
    set(6, 0);
    frmMeasurements& d = openMeasure();
    ASSERT_EQ(d.cboTemperatureCompensation->ListIndex(), 1);
    // Body Rise shows only for entry 3. The averaging frame shows only for entry 4, which hides
    // the gain preset. The info picture shows for entries 3 and 4.
    const struct {
        int entry;
        bool bodyRise, averaging, gainPreset, info;
    } visibility[] = {
        {0, false, false, true, false}, {1, false, false, true, false},
        {2, false, false, true, false}, {3, true, false, true, true},
        {4, false, true, false, true},
    };
    for (const auto& v : visibility) {
        SCOPED_TRACE(v.entry);
        choose(d.cboTemperatureCompensation, v.entry);
        EXPECT_EQ(d.numTempCompOffset->isVisible(), v.bodyRise);
        EXPECT_EQ(d.lblTempCompOffset->isVisible(), v.bodyRise);
        EXPECT_EQ(d.fraRTAveraging->isVisible(), v.averaging);
        EXPECT_EQ(d.cboGainPreset->isVisible(), v.gainPreset);
        EXPECT_EQ(d.picRTInfo->isVisible(), v.info);
        // Every visibility change must keep all texts whole in the layout.
        EXPECT_TRUE(LayoutCheck::textsWhole(&d));
    }
    // "Reference Target" switched the averaging on; another choice leaves it alone.
    EXPECT_TRUE(d.optAveraging[1]->isChecked());
    d.optAveraging[0]->setChecked(true);
    choose(d.cboTemperatureCompensation, 1);
    EXPECT_TRUE(d.optAveraging[0]->isChecked());
    // Choosing Reference Target again switches the averaging on once more, overriding the choice
    // made by hand.
    choose(d.cboTemperatureCompensation, 4);
    EXPECT_TRUE(d.optAveraging[1]->isChecked());

    // Internal-Custom fills an empty body rise with the model's default, and only then.
    choose(d.cboTemperatureCompensation, 0);
    type(d.numTempCompOffset, "0");
    // Body Rise holds 0, so entry 3 fills it with the model's default of 2.5.
    choose(d.cboTemperatureCompensation, 3);
    EXPECT_EQ(d.numTempCompOffset->Text(), "2.5");
    type(d.numTempCompOffset, "1.75");
    choose(d.cboTemperatureCompensation, 2);
    // A non-zero Body Rise survives a trip through entry 2 and back.
    choose(d.cboTemperatureCompensation, 3);
    EXPECT_EQ(d.numTempCompOffset->Text(), "1.75");
    d.optAveraging[0]->setChecked(true);
    // Entry 3 writes the Body Rise to 14 and sets 4 to 1. With the averaging switched off, 6 gets
    // 0, as EncodesTemperatureCompensationInOrder expects.
    d.cmdOK->click();
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(get(14), 1.75);
    EXPECT_EQ(get(4), 1);
    EXPECT_EQ(get(6), 0);
}

// Each row chooses an entry, then checks which detail frames are visible and that the layout keeps
// all texts whole.
TEST_F(MeasureDialog, EachModeShowsItsDetails) {
    frmMeasurements& d = openMeasure();
    const struct {
        ChoiceList* list;
        int entry;
        std::vector<QWidget*> shown, hidden;
    } cases[] = {
        {d.cboEliminationMode, 0, {}, {d.fraXY, d.fraFarthestClosest}},
        {d.cboEliminationMode, 1, {d.fraXY}, {d.fraFarthestClosest}},
        {d.cboEliminationMode, 2, {d.fraFarthestClosest}, {d.fraXY}},
        {d.cboEliminationMode, 3, {d.fraFarthestClosest}, {d.fraXY}},
        {d.cboFilteringMode, 0, {}, {d.fraAverageSamples}},
        {d.cboFilteringMode, 1, {d.fraAverageSamples}, {}},
        {d.cboFilteringMode, 2, {d.fraAverageSamples}, {}},
        {d.cboOutputLimitingMode, 0, {}, {d.fraSlewLimit, d.fraSlowFast}},
        {d.cboOutputLimitingMode, 1, {}, {d.fraSlewLimit, d.fraSlowFast}},
        {d.cboOutputLimitingMode, 2, {d.fraSlewLimit}, {d.fraSlowFast}},
        {d.cboMeasurementActivation, 6, {}, {d.numSyncLossTime, d.lblLOS}},
        {d.cboMeasurementActivation, 7, {d.numSyncLossTime, d.lblLOS}, {}},
        {d.cboMeasurementActivation, 11, {d.numSyncLossTime, d.lblLOS}, {}},
        {d.cboMeasurementActivation, 1, {}, {d.numSyncLossTime, d.lblLOS}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list->objectName().toStdString() + " " + std::to_string(c.entry));
        choose(c.list, c.entry);
        for (QWidget* w : c.shown)
            EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        for (QWidget* w : c.hidden)
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(LayoutCheck::textsWhole(&d));
    }
    // The speed unit of the distance unit.
    EXPECT_EQ(d.lblSlewLimitUnits->text(), "Rate (in/sec):");
}

// Parameters 7 to 10 at 0 keep the four checkboxes and the pulses hidden. Entry 1 of the
// compensation list keeps the info picture hidden.
TEST_F(MeasureDialog, HiddenGesturesAndTheBackground) {
    set(7, 0);
    set(8, 0);
    set(9, 0);
    set(10, 0);
    set(13, 1);
    set(1, 0);
    set(4, 0);
    frmMeasurements& d = openMeasure();
    QWidget* hidden[] = {d.chkFastReply, d.chkMRMode,         d.chkShortMode,
                         d.chkAutoDrive, d.numTransmitPulses, d.picRTInfo};
    for (QWidget* w : hidden)
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();

    // Right press with Shift and Alt. Shift alone does nothing.
    const auto gesture = Qt::ShiftModifier | Qt::AltModifier;
    // Aims 4 pixels inside the frame's bottom-right corner.
    const auto inner = [](QWidget* frame) {
        return QPoint(frame->width() - 4, frame->height() - 4);
    };
    QTest::mousePress(d.fraGeneral, Qt::RightButton, Qt::ShiftModifier, inner(d.fraGeneral));
    EXPECT_FALSE(d.chkFastReply->isVisible()); // Alt is part of it
    // On the general frame the gesture reveals fast reply and MR mode, but not short mode.
    QTest::mousePress(d.fraGeneral, Qt::RightButton, gesture, inner(d.fraGeneral));
    EXPECT_TRUE(d.chkFastReply->isVisible());
    EXPECT_TRUE(d.chkMRMode->isVisible());
    EXPECT_FALSE(d.chkShortMode->isVisible());
    // On the sensitivity frame the gesture needs Ctrl as well. It reveals short mode, auto drive
    // and the transmit pulses.
    QTest::mousePress(d.fraSensitivity, Qt::RightButton, gesture | Qt::ControlModifier,
                      inner(d.fraSensitivity));
    EXPECT_TRUE(d.chkShortMode->isVisible());
    EXPECT_TRUE(d.chkAutoDrive->isVisible());
    EXPECT_TRUE(d.numTransmitPulses->isVisible());
    EXPECT_TRUE(LayoutCheck::textsWhole(&d));

    // The background: the compensation list afresh with its choice, and the information.
    const QPoint background(2, 2);
    // The press must land on the dialog itself, so no child may sit at this point.
    ASSERT_EQ(d.childAt(background), nullptr);
    choose(d.cboTemperatureCompensation, 2);
    // The gesture rebuilds the compensation list with its 5 entries, keeps entry 2 chosen and
    // shows the info picture.
    QTest::mousePress(&d, Qt::RightButton, gesture, background);
    EXPECT_EQ(d.cboTemperatureCompensation->ListCount(), 5);
    EXPECT_EQ(d.cboTemperatureCompensation->ListIndex(), 2);
    EXPECT_TRUE(d.picRTInfo->isVisible());

    // Moving over the background gives OK the focus; a left press reloads the tips.
    d.numMeasurementInterval->setFocus();
    QTest::mouseMove(&d, background);
    // The focus moves to OK asynchronously, so the test polls until it arrives or the timeout runs
    // out.
    EXPECT_TRUE(Wait::until([&] { return d.cmdOK->hasFocus(); }, 10000));
    modSetControlStyles::RemoveFormToolTips(&d);
    // The tips are removed first, so a non-null BalloonTTT afterwards proves the left press
    // reloaded them.
    QTest::mousePress(&d, Qt::LeftButton, {}, background);
    EXPECT_NE(modSetControlStyles::BalloonTTT(&d), nullptr);
}

} // namespace
