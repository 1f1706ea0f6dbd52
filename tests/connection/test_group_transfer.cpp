// Group Control's parameter transfer and its source dialog against the simulated bus over TCP
// loopback (the pty pair where the transport matters).
#include "GroupControlFixture.h"
#include "connection/frmSensorSource.h"
#include "sensor/clsUnits.h"
#include "support/ModalDriver.h"
#include "ui/ChoiceList.h"

#include <QComboBox>
#include <QElapsedTimer>

namespace {

using MessageService::BoxKind;

// The question every transfer asks before it writes; each test answers it through boxes.answers,
// and true (Yes) lets the write go on.
const GroupBox kConfirm{BoxKind::Small, BoxQuestion, "Parameter Transfer",
                        "Are you sure that you want to transfer these\r\nparameters to the "
                        "selected sensors?"};

// Every register a transfer could touch, but the live block that moves by itself.
QVector<uint16_t> image(sim::SimulatedSensor& s, int address) {
    // Registers 0 to 511 come first, so index n of the image is register n for n below 512, and
    // index 256 + r is register 256 + r. Registers 768 to 895 follow at 512 to 639. For example,
    // register 48 is at index 48 and its RAM copy at index 304.
    QVector<uint16_t> out = s.registers(address, 0, 512);
    out << s.registers(address, 768, 128);
    return out;
}

// The registers 48 to 63 that hold a description.
QVector<uint16_t> descriptionWords(const QString& text) {
    // The words come from the program's own encoder: the text is put into a set-up and encoded,
    // and its register image is read back. This way the expected words match how a transfer
    // encodes the same description.
    clsSensor setup;
    setup.Description(text);
    setup.EncodeRawData();
    QVector<uint16_t> out;
    // The description spans 16 registers, so the vector always has 16 words.
    for (int r = 48; r <= 63; ++r)
        out << uint16_t(setup.RegisterImage[r]);
    return out;
}

// Tests that click "Select Source and Write..." and check what each simulated sensor holds
// afterwards.
class GroupTransfer : public GroupControlFixture {
protected:
    // Presses "Select Source and Write..." with the source chosen in the dialog: the Workspace,
    // or the listed sensor of that entry of the list.
    void transfer(frmNetList& w, int sourceEntry = -1) {
        // The driver is registered before the click, so it is already waiting when the source
        // dialog appears.
        auto run = ModalDriver::whenShown("frmSensorSource", [sourceEntry](QWidget* d) {
            // With -1 the Workspace box is left ticked, as the dialog opens it. Any other value
            // unticks it first, so the list of sensors shows, and then picks that entry.
            if (sourceEntry >= 0) {
                d->findChild<QCheckBox*>("chkUseCurrentWorkspace")->click();
                d->findChild<ChoiceList*>("cboAltSource")->setListIndex(sourceEntry);
            }
            ModalDriver::click(d, "cmdOK");
        });
        button(w, "cmdWriteParameters")->click();
        // Both checks together show that the dialog appeared and was closed by the driver, not by
        // its time limit.
        EXPECT_TRUE(run->ran);
        EXPECT_FALSE(run->timedOut);
    }
};

TEST_F(GroupTransfer, OnlyTheDescriptionChangesWhenItIsTheOneGroup) {
    // Two sensors over TCP. Only the Description group is ticked, so each of them should change in
    // nothing but registers 48 to 63.
    startBus({3, 7}, true);
    auto w = openAndScan(3, 7);
    button(*w, "cmdAll")->click();
    checkBox(*w, "chkDescription")->setChecked(true);
    gWorkspaceSetup->Description("Pump line 1");
    // The images are taken before the transfer, so every register the test does not name must come
    // back unchanged.
    QVector<uint16_t> before[2] = {image(*sim, 3), image(*sim, 7)};
    boxes.answers = {true};

    transfer(*w);

    EXPECT_EQ(recorded(), std::vector<GroupBox>{kConfirm});
    const int addresses[2] = {3, 7};
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(addresses[n]);
        // The expected image starts from the earlier one with the description words put in place.
        // Whatever the RAM copy holds is accepted, because the next line checks the set-up
        // registers on their own.
        QVector<uint16_t> expected = before[n];
        const QVector<uint16_t> words = descriptionWords("Pump line 1");
        for (int i = 0; i < 16; ++i)
            expected[48 + i] = words[i];
        const QVector<uint16_t> after = image(*sim, addresses[n]);
        // The RAM copy follows the set-up (256 + n), so both places show the change.
        for (int i = 0; i < 16; ++i)
            expected[256 + 48 + i] = after[256 + 48 + i];
        EXPECT_EQ(after, expected);
        // This reads the set-up registers directly, so the description is checked even where the
        // RAM copy was copied over from the result.
        EXPECT_EQ(sim->registers(addresses[n], 48, 16), words);
    }
    EXPECT_FALSE(w->GroupBusy());
    EXPECT_FALSE(shown(*w, "frmWritingDisplay"));
}

TEST_F(GroupTransfer, SwitchDistancesKeepTheirLengthBetweenModels) {
    startBus({3}, true);
    // 0.003384 × 4 = 0.013536, so one count of sensor 7 spans four counts of sensor 3.
    ASSERT_TRUE(sim->addSensor(7, 4000)); // four times the length per count of model 1000
    const int switchRegisters[] = {16, 17, 22, 23};
    // Set-points the target's model allows (12 in and more), which the copy must keep.
    const uint16_t sourceCounts[] = {4001, 1203, 7007, 455};
    // The set-points are put into the source sensor 3 before the scan.
    for (int i = 0; i < 4; ++i)
        sim->setRegister(3, switchRegisters[i], sourceCounts[i]);
    auto w = openAndScan(3, 7);
    box(*w, 1)->setChecked(true); // the target; sensor 3 is the only source left to choose
    checkBox(*w, "chkSwitchEndpoints")->setChecked(true);
    QVector<uint16_t> before = image(*sim, 7);
    boxes.answers = {true};

    // Entry 0 is sensor 3, because sensor 7 is a target and the dialog offers only sensors that
    // are not targets.
    transfer(*w, 0);

    EXPECT_EQ(recorded(), std::vector<GroupBox>{kConfirm});
    EXPECT_TRUE(w->UseAlternateSource());
    EXPECT_EQ(w->AlternateSource().Fields().ModelID, 1000);
    const double inchesPerCount1000 = 0.003384;
    const double inchesPerCount4000 = 0.013536;
    QVector<uint16_t> after = image(*sim, 7);
    for (int i = 0; i < 4; ++i) {
        const int r = switchRegisters[i];
        // Worked example: 4001 counts × 0.003384 = 13.54 in. On the model 4000 sensor that is
        // about 1000.3 counts, so about 1000 is written. The tolerance allows one count of the
        // target.
        const double sourceLength = sourceCounts[i] * inchesPerCount1000;
        EXPECT_NEAR(after[r] * inchesPerCount4000, sourceLength, inchesPerCount4000) << r;
        // The four switch registers and their RAM copies are taken from the result, so the
        // comparison that follows covers every other register.
        before[r] = after[r];
        before[256 + r] = after[256 + r];
    }
    EXPECT_EQ(after, before); // nothing else changed
}

TEST_F(GroupTransfer, AValueTheTargetsModelDoesNotAllowLeavesThatTargetUnwritten) {
    startBus({8, 9}, false); // one serial line
    // Sensors 8 and 9 are model 1000, like the Workspace set-up; only sensor 7 is model 3000.
    ASSERT_TRUE(sim->addSensor(7, 3000));
    auto w = openAndScan(7, 9);
    ASSERT_EQ(listed(*w).size(), 3);
    button(*w, "cmdAll")->click();
    checkBox(*w, "chkRangeEndpoints")->setChecked(true);
    // A model 1000 set-up: Range MIN 6 in lies below what a model 3000 sensor allows (8 in).
    ASSERT_EQ(gPreferences->IntParameter(Pref::DistanceUnits), DistanceUnitChoice::Inches);
    ASSERT_EQ(gWorkspaceSetup->Fields().ModelID, 1000);
    // Each Parameter call sets a value and must be accepted by the model 1000 set-up. Range MIN 6
    // is allowed there but not on sensor 7.
    ASSERT_EQ(gWorkspaceSetup->Parameter(31, 6), ParameterStatus::Ok);
    ASSERT_EQ(gWorkspaceSetup->Parameter(32, 120), ParameterStatus::Ok);
    const QVector<uint16_t> before7 = image(*sim, 7);
    boxes.answers = {true};

    transfer(*w);

    EXPECT_EQ(recorded(),
              (std::vector<GroupBox>{
                  kConfirm,
                  {BoxKind::Small, BoxError, "Transfer Write to Sensor",
                   "Parameter 31 (Range MIN) does not fit the sensor at ID #7: 6 is outside the "
                   "range 8 to 420.5 of the Quarrotone 30 <Standard>.\r\nThat sensor was not "
                   "written."}}));
    // The refusal leaves the whole of sensor 7 unwritten, not only register 31.
    EXPECT_EQ(image(*sim, 7), before7);
    // Only sensors 8 and 9 received register writes; addressesAsked(16) collects the addresses of
    // write-multiple requests.
    EXPECT_EQ(addressesAsked(16), (std::set<int>{8, 9}));
    // Registers 7 and 8 of each written sensor must equal the Workspace's MinRange and MaxRange
    // fields.
    const QVector<uint16_t> range{uint16_t(gWorkspaceSetup->Fields().MinRange),
                                  uint16_t(gWorkspaceSetup->Fields().MaxRange)};
    for (int a : {8, 9})
        EXPECT_EQ(sim->registers(a, 7, 2), range) << a;
    EXPECT_FALSE(w->GroupBusy());
}

TEST_F(GroupTransfer, TheRefusalQuotesTheValueAsTheSourceHoldsIt) {
    // Range MAX 360 in of a model 3000 sensor is more than a model 1000's field holds
    // (221.77 in); the user must see the value the source has.
    startBus({8, 9}, true);
    ASSERT_TRUE(sim->addSensor(7, 3000));
    auto w = openAndScan(7, 9);
    ASSERT_EQ(listed(*w).size(), 3);
    box(*w, 1)->setChecked(true);
    box(*w, 2)->setChecked(true);
    checkBox(*w, "chkRangeEndpoints")->setChecked(true);
    ASSERT_EQ(gPreferences->IntParameter(Pref::DistanceUnits), DistanceUnitChoice::Inches);
    const QVector<uint16_t> before[2] = {image(*sim, 8), image(*sim, 9)};
    boxes.answers = {true};

    // The source is sensor 7 (entry 0), with 8 and 9 as targets. Both targets are refused with the
    // source's 360, not with whatever 360 would turn into after it was clipped to a model 1000
    // field.
    transfer(*w, 0);

    auto refusal = [](int address) {
        return GroupBox{BoxKind::Small, BoxError, "Transfer Write to Sensor",
                        QStringLiteral("Parameter 32 (Range MAX) does not fit the sensor at ID "
                                       "#%1: 360 is outside the range 4 to 200.5 of the "
                                       "Quarrotone 14 <Standard>.\r\nThat sensor was not "
                                       "written.")
                            .arg(address)};
    };
    // One refusal per target, in list order, after the question.
    EXPECT_EQ(recorded(), (std::vector<GroupBox>{kConfirm, refusal(8), refusal(9)}));
    EXPECT_EQ(image(*sim, 8), before[0]);
    EXPECT_EQ(image(*sim, 9), before[1]);
    EXPECT_FALSE(w->GroupBusy());
}

TEST_F(GroupTransfer, BetweenSensorsOfOneModelTheFieldsArriveExactly) {
    startBus({7, 8, 9}, false); // one serial line
    auto w = openAndScan(7, 9);
    ASSERT_EQ(listed(*w).size(), 3);
    box(*w, 1)->setChecked(true);
    box(*w, 2)->setChecked(true);
    checkBox(*w, "chkRangeEndpoints")->setChecked(true);
    checkBox(*w, "chkAnalogMaxMin")->setChecked(true);
    checkBox(*w, "chkSwitchEndpoints")->setChecked(true);
    // Range MIN and MAX, the analog output range, the switch distances: values that a trip
    // through inches (two decimals) or volts (one decimal) would move by a count.
    const int registers[] = {7, 8, 11, 12, 13, 14, 16, 17, 22, 23};
    // This array runs parallel to registers[]: fields[i] is the set-up field that register
    // registers[i] holds.
    int16_t SensorRecord::*const fields[] = {
        &SensorRecord::MinRange,        &SensorRecord::MaxRange,
        &SensorRecord::AnalogVMin,      &SensorRecord::AnalogVMax,
        &SensorRecord::AnalogIMin,      &SensorRecord::AnalogIMax,
        &SensorRecord::Switch1Setpoint, &SensorRecord::Switch1Hysteresis_Setpoint2,
        &SensorRecord::Switch2Setpoint, &SensorRecord::Switch2Hysteresis_Setpoint2};
    const struct {
        const char* source;
        int entry; // the listed sensor chosen as the source; -1 the Workspace
        QVector<uint16_t> values;
    } cases[] = {
        {"the Workspace", -1, {1003, 29552, 5, 195, 43, 197, 3003, 1205, 7009, 457}},
        {"the sensor at 7", 0, {1001, 29550, 3, 197, 41, 199, 3001, 1203, 7007, 455}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        for (int i = 0; i < 10; ++i) {
            // The values go into whichever source the case will choose: the Workspace's fields, or
            // sensor 7's registers.
            if (c.entry < 0)
                gWorkspaceSetup->Fields().*fields[i] = int16_t(c.values[i]);
            else
                sim->setRegister(7, registers[i], c.values[i]);
        }
        // The images are taken anew for each case, because the previous case has already rewritten
        // sensors 8 and 9.
        QVector<uint16_t> before[2] = {image(*sim, 8), image(*sim, 9)};
        // Clearing here makes recorded() show only this case's boxes, and gives the answer list a
        // single Yes.
        boxes.clear();
        boxes.answers = {true};

        transfer(*w, c.entry);

        EXPECT_EQ(recorded(), std::vector<GroupBox>{kConfirm});
        for (int n = 0; n < 2; ++n) {
            const int address = 8 + n;
            SCOPED_TRACE(address);
            const QVector<uint16_t> after = image(*sim, address);
            QVector<uint16_t> expected = before[n];
            for (int i = 0; i < 10; ++i) {
                expected[registers[i]] = c.values[i];
                // As before, the RAM copy of each written register is taken from the result rather
                // than predicted.
                expected[256 + registers[i]] = after[256 + registers[i]]; // the RAM copy
            }
            EXPECT_EQ(after, expected);
            EXPECT_EQ(sim->registers(address, 7, 2), c.values.mid(0, 2)); // Range MIN and MAX
        }
    }
}

TEST_F(GroupTransfer, FailedTargetsAreReportedAndTheNextIsWritten) {
    // In counts, a speed scales with the model: a large one of the source (model 1000) does
    // not fit a model 4000 sensor.
    gPreferences->IntParameter(Pref::DistanceUnits, DistanceUnitChoice::Counts);
    startBus({3, 4, 6}, true);
    ASSERT_TRUE(sim->addSensor(5, 4000));
    // 0x7000 in the high word makes the 32-bit slew limit large enough to overflow on the model
    // 4000 target, sensor 5.
    sim->setRegisters(3, 35, {0x7000, 0x0000}); // the slew limit, high word first
    auto w = openAndScan(3, 6);
    for (int i = 1; i <= 3; ++i)
        box(*w, i)->setChecked(true); // targets 4, 5 and 6
    checkBox(*w, "chkFilters")->setChecked(true);
    // The fault is set after the scan, so sensor 4 is still listed and selected but no longer
    // answers when it is connected to.
    sim->faultAddresses(4, 4, sim::Fault::noReply()); // gone since the scan
    const QVector<uint16_t> before5 = image(*sim, 5);
    boxes.answers = {true};

    transfer(*w, 0);

    const auto got = recorded();
    // Exactly three boxes: the question, the connect error for 4, and the refusal for 5. Sensor 6
    // draws none and is written.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], kConfirm);
    EXPECT_EQ(got[1], (GroupBox{BoxKind::Small, BoxError, "Transfer Connect",
                                "Error connecting to ID #4!"}));
    EXPECT_EQ(got[2].caption, "Transfer Write to Sensor");
    EXPECT_TRUE(got[2].text.startsWith("Parameter 70 ")) << got[2].text.toStdString();
    EXPECT_TRUE(got[2].text.contains("ID #5: Overflow")) << got[2].text.toStdString();
    EXPECT_EQ(image(*sim, 5), before5);
    // Sensor 6 was written even though the two targets before it failed.
    EXPECT_EQ(sim->registers(6, 35, 2), (QVector<uint16_t>{0x7000, 0x0000}));
    EXPECT_FALSE(w->GroupBusy());
}

TEST_F(GroupTransfer, StopEndsAfterTheCurrentTargetAndWrittenTargetsGetNewCaptions) {
    startBus({3, 4, 5}, true);
    auto w = openAndScan(3, 5);
    button(*w, "cmdAll")->click();
    // The activation group asks first; No leaves it unticked.
    boxes.answers = {false, true};
    checkBox(*w, "chkMeasurementActivation")->click();
    EXPECT_FALSE(checkBox(*w, "chkMeasurementActivation")->isChecked());
    checkBox(*w, "chkMeasurementActivation")->click();
    EXPECT_TRUE(checkBox(*w, "chkMeasurementActivation")->isChecked());
    const GroupBox activation{BoxKind::Small, BoxQuestion, "Measurement Activation",
                              "Writing this parameter may overwrite Slave Phases.\r\nAre you "
                              "sure you want to do this?"};
    EXPECT_EQ(recorded(), (std::vector<GroupBox>{activation, activation}));
    // Both values must be accepted, so that the activation group has settings that would actually
    // be written.
    ASSERT_EQ(gWorkspaceSetup->Parameter(16, 3), ParameterStatus::Ok); // Polled Hold
    ASSERT_EQ(gWorkspaceSetup->Parameter(60, 0), ParameterStatus::Ok);
    const QVector<uint16_t> before5 = image(*sim, 5);
    boxes.clear();
    boxes.answers = {true};
    // The Stop button is clicked as soon as the writing display shows ID 4. The expectations show
    // that 4 is still finished and 5 is not started.
    Poller stopAtFour([&] {
        if (text(*w, "txtWritingID") != "4")
            return false;
        button(*w, "cmdStopWriting")->click();
        return true;
    });

    transfer(*w);

    EXPECT_EQ(recorded(), std::vector<GroupBox>{kConfirm});
    // The captions of 3 and 4, the written targets, now end in P; 5 keeps its C.
    EXPECT_EQ(listed(*w),
              (QStringList{"#3 Quarrotone 14 <Standard> P", "#4 Quarrotone 14 <Standard> P",
                           "#5 Quarrotone 14 <Standard> C"}));
    // The shared state holds the new caption too, not only the list on screen.
    EXPECT_EQ(gGroupControlState->FoundSensors[1].Caption, "#4 Quarrotone 14 <Standard> P");
    EXPECT_EQ(image(*sim, 5), before5);
    EXPECT_EQ(addressesAsked(16), (std::set<int>{3, 4}));
}

TEST_F(GroupTransfer, NothingIsWrittenWithoutTargetsGroupsOrConsent) {
    startBus({3}, true);
    auto w = openAndScan(3, 3);
    // Each case ends before any request is sent. The causes are: no ticked target, the dialog
    // cancelled, No to the question, or no parameter group ticked.
    const struct {
        const char* name;
        bool target;
        bool group;
        bool cancelSource;
        std::vector<bool> answers;
        std::vector<GroupBox> boxes;
    } cases[] = {
        {"no target",
         false,
         true,
         false,
         {},
         {{BoxKind::Small, BoxError, "Parameter Transfer",
           "There are no Sensors available and selected!"}}},
        {"source cancelled", true, true, true, {}, {}},
        {"not confirmed", true, true, false, {false}, {kConfirm}},
        {"no group",
         true,
         false,
         false,
         {true},
         {kConfirm,
          {BoxKind::Small, BoxError, "Parameter Transfer",
           "There are no Parameters selected for transfer!"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box(*w, 0)->setChecked(c.target);
        checkBox(*w, "chkDescription")->setChecked(c.group);
        boxes.clear();
        boxes.answers = c.answers;
        sim->clearRequestLog();
        // The dialog is driven only when there is a target. Without one, the error box ends the
        // click before any dialog is shown.
        std::shared_ptr<ModalDriver::Run> run;
        if (c.target)
            run = ModalDriver::whenShown("frmSensorSource", [&c](QWidget* d) {
                ModalDriver::click(d, c.cancelSource ? "cmdCancel" : "cmdOK");
            });
        button(*w, "cmdWriteParameters")->click();
        if (run) {
            EXPECT_TRUE(run->ran);
        }
        EXPECT_EQ(recorded(), c.boxes);
        // No case sends a single request to the bus.
        EXPECT_EQ(sim->requestCount(), 0);
        EXPECT_FALSE(w->GroupBusy());
        EXPECT_TRUE(shown(*w, "cmdClose"));
    }
}

// --- the source dialog ---

TEST_F(GroupControlFixture, SourceDialogOffersOnlySensorsThatAreNotTargets) {
    frmSensorSource dialog;
    // Sensors 5, 9 and 11 are targets, so the list offers only 3 and 7.
    dialog.SetInfo(4, {3, 5, 7, 9, 11}, 2, {5, 9, 11}, kSimPort, 115200);
    dialog.show();
    auto* list = dialog.findChild<ChoiceList*>("cboAltSource");
    auto* workspace = dialog.findChild<QCheckBox*>("chkUseCurrentWorkspace");
    // The Workspace is the default source and hides the list of sensors.
    EXPECT_TRUE(workspace->isChecked());
    EXPECT_FALSE(list->isVisible());
    ASSERT_EQ(list->ListCount(), 2);
    EXPECT_EQ(list->List(0), "Sensor #3");
    EXPECT_EQ(list->List(1), "Sensor #7");
    EXPECT_EQ(list->ListIndex(), 0);
    workspace->click();
    EXPECT_TRUE(list->isVisible());
    workspace->click();
    EXPECT_FALSE(list->isVisible());

    // Every listed sensor a target: only the Workspace is left.
    dialog.SetInfo(2, {3, 7}, 2, {3, 7}, kSimPort, 115200);
    workspace->click();
    EXPECT_EQ(recorded(), (std::vector<GroupBox>{{BoxKind::Small, BoxWarning, "Transfer Source",
                                                  "No Alternate Sources Available!"}}));
    EXPECT_TRUE(workspace->isChecked());
    EXPECT_FALSE(list->isVisible());
}

class SourceRead : public GroupControlFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(SourceRead, ReadsOverTheGroupsTransportAndStaysOpenWhenTheReadFails) {
    const bool overIP = GetParam();
    startBus({3}, overIP);
    // Both the group connection and the Modbus object are set up. The Modbus object is then
    // switched to the other transport, so the dialog's read only reaches the sensor if it uses the
    // group's transport.
    gGroupControlState->Connection = GroupConnection::FromPreferences();
    // The Modbus object was left on the other transport by someone else.
    GroupConnection other = gGroupControlState->Connection;
    other.UseIP = !overIP;
    other.BaudRate = 115200;
    other.ApplyTo(*gModbus);
    // The source's description is placed where the read will find it, so a successful read can be
    // recognised at the end.
    sim->setRegisters(3, 48, descriptionWords("Source sensor"));

    frmSensorSource dialog;
    dialog.SetInfo(1, {3}, 0, {}, kSimPort, 115200);
    dialog.show();
    // Unticking the Workspace picks the only listed sensor, 3, as the source.
    dialog.findChild<QCheckBox*>("chkUseCurrentWorkspace")->click();

    // A failed read: the box, and the dialog stays with nothing chosen. The sensor was given the
    // group's time-out (whose coarse timer may fire 5 % early) to answer.
    const int fault = sim->faultAddresses(3, 3, sim::Fault::noReply());
    QElapsedTimer waited;
    waited.start();
    button(dialog, "cmdOK")->click();
    // Integer arithmetic: a 1000 ms time-out would require at least 940 ms. This leaves a point of
    // margin below the 5 % early firing.
    EXPECT_GE(waited.elapsed(), kTimeoutMs * 94 / 100);
    EXPECT_EQ(recorded(), (std::vector<GroupBox>{{BoxKind::Small, BoxError, "Transfer Source",
                                                  "Error Reading Alternate Source"}}));
    EXPECT_TRUE(dialog.isVisible());
    // After a failed read the dialog reports a cancel and no alternate source is set, although the
    // dialog stays open.
    EXPECT_TRUE(dialog.UserCancel());
    EXPECT_FALSE(gGroupControlState->UseAlternateSource);

    // The same dialog is tried again with the fault removed, and this time the read succeeds and
    // the dialog closes.
    sim->removeFault(fault);
    sim->clearRequestLog();
    button(dialog, "cmdOK")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.UserCancel());
    EXPECT_TRUE(gGroupControlState->UseAlternateSource);
    EXPECT_EQ(gGroupControlState->AlternateSource().Description().trimmed(), "Source sensor");
    ASSERT_GT(sim->requestCount(), 0);
    // Every request, not just one of them, must have used the group's transport.
    for (const auto& r : sim->requestLog())
        EXPECT_EQ(r.transport, overIP ? sim::Transport::Tcp : sim::Transport::Rtu);
}

// Each test name gets a readable suffix per transport instead of a number.
INSTANTIATE_TEST_SUITE_P(Transports, SourceRead, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TcpIp" : "Serial"; });

TEST_F(GroupControlFixture, SourceDialogCancelKeepsTheEarlierSource) {
    // This is set before the dialog opens, so the test can check that Cancel leaves it as it was.
    gGroupControlState->UseAlternateSource = true;
    frmSensorSource dialog;
    dialog.SetInfo(2, {3, 7}, 1, {7}, kSimPort, 115200);
    dialog.show();
    button(dialog, "cmdCancel")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.UserCancel());
    EXPECT_TRUE(gGroupControlState->UseAlternateSource);
}

} // namespace
