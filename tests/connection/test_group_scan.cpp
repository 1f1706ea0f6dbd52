// Group Control against the simulated bus: opening, the scan, the pick of a listed sensor, the
// re-check of a kept list when the window opens again, and the choice of another connection.
#include "GroupControlFixture.h"
#include "support/ModalDriver.h"
#include "ui/ChoiceList.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTcpSocket>
#include <QTest>

namespace {

using MessageService::BoxKind;

// These are the captions the list shows for the sensors that startBus starts and for a sensor
// added with model 3000.
const QString kModel1000 = QStringLiteral("Quarrotone 14 <Standard>");
const QString kModel3000 = QStringLiteral("Quarrotone 30 <Standard>");

// Register 0's run mode (bits 1-0) and register 27's role (bits 5-4) and slave ID (bits 3-0),
// in the set-up and its RAM copy.
void setRunMode(sim::SimulatedSensor& s, int address, int runMode) {
    // This clears bits 1-0 and ORs in the run mode, so 0x10 with run mode 3 becomes 0x13. Both the
    // set-up register and its RAM copy are written.
    for (int r : {0, sim::reg::kRamBase})
        s.setRegister(address, r, uint16_t((s.registerValue(address, r) & ~0x3) | runMode));
}
// The mask 0x3F clears bits 5-0 before the role goes to bits 5-4 and the ID to bits 3-0, so
// setRole(s, 7, 2, 1) writes 0x21. A slaveID above 15 or a role above 3 would spill past those
// bits.
void setRole(sim::SimulatedSensor& s, int address, int masterSlave, int slaveID) {
    for (int r : {sim::reg::kMasterSlave, sim::reg::kRamBase + sim::reg::kMasterSlave})
        s.setRegister(
            address, r,
            uint16_t((s.registerValue(address, r) & ~0x3F) | (masterSlave << 4) | slaveID));
}

// The parameter is true for TCP/IP and false for serial.
class GroupScan : public GroupControlFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(GroupScan, ListsTheSensorsFoundWithTheirCaptionsAndStoresThePort) {
    const bool overIP = GetParam();
    startBus({3}, overIP);
    ASSERT_TRUE(sim->addSensor(7, 3000));
    setRunMode(*sim, 3, 3); // Polled Hold
    setRole(*sim, 7, 2, 1); // slave, second phase
    scanRange(1, 10);
    auto w = openWindow();
    EXPECT_EQ(status(*w), overIP ? "Master SYNC State Unknown" : "Master SYNC = OFF!");
    // The window works on the connection it read at opening; the scan's finds store it back.
    gPreferences->IntParameter(Pref::CommunicationsCommPort, 2);
    // The baudrate index is set to 1 here, yet 4 is expected after the scan, which shows that the
    // scan stores the values the window read at opening.
    gPreferences->IntParameter(Pref::CommunicationsBaudrate, 1);
    sim->clearRequestLog();

    button(*w, "cmdScanCP")->click();

    // #3 is tagged P because of run mode 3 with role 0. #7 is tagged S-2 because of role 2 and
    // slave ID 1.
    EXPECT_EQ(listed(*w), (QStringList{"#3 " + kModel1000 + " P", "#7 " + kModel3000 + " S-2"}));
    EXPECT_EQ(box(*w, 0)->text(), "#3 " + kModel1000 + " P");
    EXPECT_EQ(box(*w, 1)->text(), "#7 " + kModel3000 + " S-2");
    // Every address in the range is asked, including those with no sensor.
    EXPECT_EQ(addressesAsked(), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(gPreferences->IntParameter(Pref::CommunicationsCommPort), kSimPort);
    EXPECT_EQ(gPreferences->IntParameter(Pref::CommunicationsBaudrate), 4);
    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join("|").toStdString();
    // After the scan the busy state, the scanning display and the hidden controls are all expected
    // back to normal.
    EXPECT_FALSE(w->GroupBusy());
    EXPECT_FALSE(shown(*w, "frmScanningDisplay"));
    for (const char* name : {"cmdClose", "cmdScanCP", "cmdAll", "cmdMasterOff", "cboScanStart"})
        EXPECT_TRUE(shown(*w, name)) << name;
}

// The name generator gives each transport a readable test name.
INSTANTIATE_TEST_SUITE_P(Transports, GroupScan, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TcpIp" : "Serial"; });

// The bus has sensors only at 5 and 8, so the number found shows which addresses were covered. In
// the second row, start 8 chosen above the limit 6 falls back to 6. In the third, limit 3 chosen
// below start 8 rises to 8. In the last, preferences 0..400 are first clamped to 1..247 and then
// limit 1 is chosen, so only address 1, which is empty, is asked.
TEST_F(GroupControlFixture, ScanAsksExactlyTheChosenRange) {
    startBus({5, 8}, false);
    const struct {
        const char* name;
        short prefStart, prefLimit;   // at opening
        int chooseStart, chooseLimit; // then chosen in the lists (-1: not)
        short wantStart, wantLimit;   // shown and stored
        std::set<int> asked;
        int found;
    } cases[] = {
        {"start and limit 5", 5, 5, -1, -1, 5, 5, {5}, 1},
        {"start above the limit falls back to it", 1, 6, 8, -1, 6, 6, {6}, 0},
        {"limit below the start rises to it", 1, 10, 8, 3, 8, 8, {8}, 1},
        {"preferences out of range", 0, 400, -1, 1, 1, 1, {1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scanRange(c.prefStart, c.prefLimit);
        auto w = openWindow();
        auto* start = w->findChild<ChoiceList*>("cboScanStart");
        auto* limit = w->findChild<ChoiceList*>("cboScanLimit");
        // The list's index 0 stands for address 1, so address n is index n - 1.
        if (c.chooseStart > 0)
            start->combo()->setCurrentIndex(c.chooseStart - 1);
        if (c.chooseLimit > 0)
            limit->combo()->setCurrentIndex(c.chooseLimit - 1);
        EXPECT_EQ(start->Text(), QString::number(c.wantStart));
        EXPECT_EQ(limit->Text(), QString::number(c.wantLimit));
        // The stored preference is checked only for a list changed by hand.
        if (c.chooseStart > 0) {
            EXPECT_EQ(gPreferences->IntParameter(Pref::GroupControlScanAddressStart), c.wantStart);
        }
        if (c.chooseLimit > 0) {
            EXPECT_EQ(gPreferences->IntParameter(Pref::GroupControlScanAddressLimit), c.wantLimit);
        }
        // Clearing the log makes addressesAsked cover only this scan.
        sim->clearRequestLog();
        button(*w, "cmdScanCP")->click();
        EXPECT_EQ(addressesAsked(), c.asked);
        EXPECT_EQ(listed(*w).size(), c.found);
    }
}

// With sensors at 1..32 and a range of 1..40, the scan is expected to stop once it has found 32,
// so 33..40 are never asked.
TEST_F(GroupControlFixture, ScanEndsAtThe32ndFind) {
    QVector<int> addresses;
    for (int a = 1; a <= 32; ++a)
        addresses << a;
    startBus(addresses, false);
    scanRange(1, 40);
    auto w = openWindow();
    sim->clearRequestLog();
    button(*w, "cmdScanCP")->click();
    const QStringList found = listed(*w);
    ASSERT_EQ(found.size(), 32);
    EXPECT_EQ(found.back(), "#32 " + kModel1000 + " C");
    EXPECT_EQ(*addressesAsked().rbegin(), 32);
    EXPECT_EQ(gGroupControlState->FoundCount, 32);
}

TEST_F(GroupControlFixture, StopEndsTheScanAfterTheCurrentAddressAndNoPickInterrupts) {
    startBus({3, 7}, false);
    // The address 99 marks that no pick has stored an address.
    gPreferences->IntParameter(Pref::CommunicationsNetAddress, 99);
    scanRange(1, 10);
    auto w = openWindow();
    sim->clearRequestLog();
    bool busySeen = false;
    // The callback returns false until the window shows address 8 being checked, then acts once
    // and returns true.
    Poller atEight([&] {
        if (text(*w, "txtCheckingID") != "8")
            return false;
        // While the scan runs, the window is busy and Close and Change Connection are hidden.
        busySeen = w->GroupBusy() && !shown(*w, "cmdClose") && !shown(*w, "cmdChangeConnection");
        // Neither way of picking a sensor may close the window under the running scan.
        QTest::mousePress(box(*w, 1), Qt::RightButton);
        QTest::mousePress(box(*w, 0), Qt::LeftButton, Qt::ShiftModifier);
        // Stop comes while 8 is being checked, so 8 is the last address asked, and 3 and 7 have
        // already been found.
        button(*w, "cmdStopScan")->click();
        return true;
    });
    button(*w, "cmdScanCP")->click();

    EXPECT_TRUE(busySeen);
    EXPECT_EQ(listed(*w), (QStringList{"#3 " + kModel1000 + " C", "#7 " + kModel1000 + " C"}));
    EXPECT_EQ(*addressesAsked().rbegin(), 8);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->DoQuickConnectOnExit());
    EXPECT_EQ(gPreferences->IntParameter(Pref::CommunicationsNetAddress), 99);
    EXPECT_EQ(gPreferences->IntParameter(Pref::CommunicationsCommPort), kSimPort);
    EXPECT_TRUE(shown(*w, "cmdClose"));
}

// openAndScan fills the kept list, and closing the window leaves it in gGroupControlState for each
// case to reopen.
TEST_F(GroupControlFixture, PickingAListedSensorStoresItsAddressAndCloses) {
    startBus({3, 7}, true);
    openAndScan(3, 7)->findChild<QPushButton*>("cmdClose")->click();
    const struct {
        const char* name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
        int box;
        short picked; // 0: no pick
    } cases[] = {
        {"right button", Qt::RightButton, Qt::NoModifier, 1, 7},
        {"Shift and the left button", Qt::LeftButton, Qt::ShiftModifier, 0, 3},
        {"left button alone", Qt::LeftButton, Qt::NoModifier, 1, 0},
        {"Shift with Ctrl", Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sentinel is reset for every case, since a pick in an earlier case stores an address.
        gPreferences->IntParameter(Pref::CommunicationsNetAddress, 99);
        auto w = openWindow(); // the kept list comes back
        ASSERT_EQ(listed(*w).size(), 2);
        QTest::mousePress(box(*w, c.box), c.button, c.keys);
        EXPECT_EQ(w->isVisible(), c.picked == 0);
        EXPECT_EQ(w->DoQuickConnectOnExit(), c.picked != 0);
        EXPECT_EQ(gPreferences->IntParameter(Pref::CommunicationsNetAddress),
                  c.picked ? c.picked : 99);
        // A picked window is accepted and closes. Otherwise Close is clicked so the next case
        // opens a fresh window.
        if (c.picked)
            EXPECT_EQ(w->result(), QDialog::Accepted);
        else
            button(*w, "cmdClose")->click();
    }
}

// --- opening again in the same run ---

struct ReopenCase {
    const char* name;
    // This changes the simulated bus between the first window and the reopened one.
    std::function<void(sim::SimulatedSensor&)> change;
    bool listCheckBox; // "Sensor List Check"
    int listedAfter;   // sensors shown after the start-up check
    const char* status;
};

class GroupReopen : public GroupControlFixture, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(GroupReopen, KeptListIsCheckedAgainstTheBus) {
    const ReopenCase& c = GetParam();
    startBus({3, 7}, false);
    {
        auto w = openAndScan(3, 7);
        ASSERT_EQ(listed(*w).size(), 2);
        // All boxes are ticked before closing, and after reopening none is expected ticked.
        button(*w, "cmdAll")->click();
        button(*w, "cmdClose")->click();
        EXPECT_FALSE(w->isVisible());
    }
    c.change(*sim);
    boxes.clear();

    // The window is built and shown directly, so the list can be seen before the start-up check
    // has run.
    auto w = std::make_unique<frmNetList>();
    w->show();
    EXPECT_TRUE(listed(*w).isEmpty()); // hidden until the start-up check has heard them
    ASSERT_TRUE(Wait::until([&] { return w->StartupCheckDone() && !w->GroupBusy(); }, 20000));

    std::vector<GroupBox> expected;
    if (c.listCheckBox)
        expected.push_back({BoxKind::Small, BoxError, "Sensor List Check",
                            "One or more sensors in the list has changed!" + kCrLf +
                                "Click 'Scan' to get current list."});
    EXPECT_EQ(recorded(), expected);
    EXPECT_EQ(listed(*w).size(), c.listedAfter);
    EXPECT_EQ(gGroupControlState->FoundCount, c.listedAfter);
    // The ticks made before closing are not kept.
    for (int i = 0; i < c.listedAfter; ++i)
        EXPECT_FALSE(box(*w, i)->isChecked()) << i;
    EXPECT_EQ(status(*w), c.status);
}

// Changing register 800 of sensor 7, sensor 3's role, or making 7 silent each empties the list and
// raises the check box. A running master empties it with no box but turns the status to ON.
const ReopenCase kReopenCases[] = {
    {"unchanged", [](sim::SimulatedSensor&) {}, false, 2, "Master SYNC = OFF!"},
    {"another model", [](sim::SimulatedSensor& s) { s.setRegister(7, 800, 3000); }, true, 0,
     "Master SYNC = OFF!"},
    {"another role", [](sim::SimulatedSensor& s) { setRole(s, 3, 2, 0); }, true, 0,
     "Master SYNC = OFF!"},
    {"offline", [](sim::SimulatedSensor& s) { s.faultAddresses(7, 7, sim::Fault::noReply()); },
     true, 0, "Master SYNC = OFF!"},
    {"a master runs", [](sim::SimulatedSensor& s) { s.setSyncMaster(3, true); }, false, 0,
     "Master SYNC = ON!"},
};

INSTANTIATE_TEST_SUITE_P(Cases, GroupReopen, ::testing::ValuesIn(kReopenCases),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so spaces
                             // become underscores.
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(' ', '_');
                             return name.toStdString();
                         });

// --- the connection ---

TEST_F(GroupControlFixture, ConnectionThatCannotBeUsedLeavesOnlyTheCommunicationsFrame) {
    // A TCP port of four digits nobody listens on: held bound, so no other test takes it.
    QTcpSocket holder;
    // The search tries up to 200 ports in 1000..9999, spaced 97 apart from an offset taken from
    // the process ID. A PID of 12345 starts at 1000 + 12345 % 9000 = 4345. The port is bound but
    // never listened on, so a connection to it is refused.
    short closedPort = 0;
    for (int i = 0; i < 200 && !closedPort; ++i) {
        const quint16 p = quint16(1000 + (QCoreApplication::applicationPid() + i * 97) % 9000);
        if (holder.bind(QHostAddress::LocalHost, p, QAbstractSocket::DontShareAddress))
            closedPort = short(p);
    }
    ASSERT_NE(closedPort, 0);
    const struct {
        const char* name;
        bool overIP;
        const char* title;
        QString text;
    } cases[] = {
        {"serial port unknown", false, "Com Port Validation",
         "Com Port 43 does not appear to be valid!"},
        {"TCP/IP endpoint refuses", true, "TCP/IP Port Validation",
         QStringLiteral("127.0.0.1@%1 does not appear to be valid!").arg(closedPort)},
    };
    // Port 43 is given no device, so the serial check fails.
    gPreferences->IntParameter(Pref::CommunicationsCommPort, 43);
    gPreferences->StrParameter(Pref::CommunicationsIPAddress, "127.0.0.1");
    gPreferences->IntParameter(Pref::CommunicationsIPPort, closedPort);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useIP(c.overIP);
        boxes.clear();
        // A failed check is expected to clear the kept count back to 0.
        gGroupControlState->FoundCount = 1; // a list kept from earlier
        auto w = openWindow();
        EXPECT_EQ(recorded(), (std::vector<GroupBox>{{BoxKind::Small, BoxError, c.title, c.text}}));
        EXPECT_EQ(gGroupControlState->FoundCount, 0);
        for (const char* name : {"fraCommunications", "cmdChangeConnection", "cmdClose"})
            EXPECT_TRUE(shown(*w, name)) << name;
        for (const char* name : {"fraSensors", "fraParameters", "fraSyncNetwork", "cmdScanCP",
                                 "cboScanStart", "cboScanLimit"})
            EXPECT_FALSE(shown(*w, name)) << name;
    }
}

TEST_F(GroupControlFixture, ChangeSettingsFollowsTheChoiceAndACancelledTransportSwitch) {
    startBus({3}, false);
    auto w = openWindow();
    auto info = [&](const char* name) { return w->findChild<MyLabel*>(name)->Caption(); };
    // Port 41 and 115200 are what the fixture's serial set-up shows at opening.
    EXPECT_EQ(info("lblComInfo1"), "Com Port: 41");
    EXPECT_EQ(info("lblComInfo2"), "Baudrate: 115200");

    // Another baudrate, chosen with Select.
    auto run = ModalDriver::whenShown("frmConnectSensor", [](QWidget* d) {
        d->findChild<QComboBox*>("cboPorts")->setEditText("COM41");
        // List index 3 is stored as baudrate 3, which the label shows as 57600.
        d->findChild<ChoiceList*>("cboBaudRate")->setListIndex(3);
        ModalDriver::click(d, "cmdConnect");
    });
    button(*w, "cmdChangeConnection")->click();
    ASSERT_TRUE(run->ran);
    EXPECT_EQ(gPreferences->IntParameter(Pref::CommunicationsBaudrate), 3);
    EXPECT_EQ(info("lblComInfo2"), "Baudrate: 57600");
    ASSERT_TRUE(Wait::until([&] { return w->StartupCheckDone() && !w->GroupBusy(); }, 20000));

    // TCP/IP ticked, then Cancel: the dialog has stored the box, so the window follows it.
    scanRange(3, 3);
    run = ModalDriver::whenShown("frmConnectSensor", [](QWidget* d) {
        d->findChild<QCheckBox*>("chkUseIP")->click();
        ModalDriver::click(d, "cmdCancel");
    });
    button(*w, "cmdChangeConnection")->click();
    ASSERT_TRUE(run->ran);
    EXPECT_TRUE(gPreferences->BoolParameter(Pref::CommunicationsUseIP));
    EXPECT_EQ(info("lblComInfo1"), "IP Address: 127.0.0.1");
    EXPECT_EQ(status(*w), "Master SYNC State Unknown");
    ASSERT_TRUE(Wait::until([&] { return w->StartupCheckDone() && !w->GroupBusy(); }, 20000));
    sim->clearRequestLog();
    button(*w, "cmdScanCP")->click();
    // Every request of the scan is expected over TCP, which shows the window follows the stored
    // UseIP even after Cancel.
    for (const auto& r : sim->requestLog())
        EXPECT_EQ(r.transport, sim::Transport::Tcp);
    EXPECT_EQ(listed(*w).size(), 1);
}

} // namespace
