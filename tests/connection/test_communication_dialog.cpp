// The Communication dialog against a connected simulated sensor (over TCP): what OK writes,
// refuses and leaves, the reconnect request, and OK pressed again while it waits.
#include "ConnectFixture.h"
#include "SensorRegisters.h"
#include "connection/frmCommunication.h"
#include "sensor/clsParameterDB.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"

#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

using MessageService::BoxKind;

// The box every write ends with, a failed write included; its caption differs from the
// out-of-range box's by one letter, so each is matched as written.
const Box kDisconnected{BoxKind::Small, BoxTimedInfo, "Communications",
                        "Sensor Disconnected, please reconnect!\r\n(This is an intended "
                        "operation and not an error!)   "};
// Shown for address 0, for 248 and for a field with no number.
const Box kOutOfRange{BoxKind::Small, BoxError, "Communication",
                      "The value of the parameter 'Network Address' must be inclusively between "
                      "1 and 247."};
// Shown when 115200 (list index 4) is chosen while set-up parameter 16 holds mode 0 or 1.
const Box kBaudRefused{BoxKind::Small, BoxError, "New Baudrate Error",
                       "A Baudrate of 115200 is only allowed if Measurement Activation = Start "
                       "On Poll."};

// Adds the parameter limits and the workspace set-up to the fixture's globals, so the dialog can
// check and record values.
class CommunicationDialog : public ConnectFixture {
protected:
    std::unique_ptr<clsParameterDB> limits;
    std::unique_ptr<clsSensor> workspace;

    // The base set-up runs first so the globals it sets are in place; a limits file that fails to
    // load stops the test here.
    void SetUp() override {
        ConnectFixture::SetUp();
        limits = std::make_unique<clsParameterDB>();
        ASSERT_TRUE(limits->FileLoaded());
        gParameterDB = limits.get();
        workspace = std::make_unique<clsSensor>();
        gWorkspaceSetup = workspace.get();
    }
    // Clears this fixture's globals and the reconnect flag before the base closes the bus and
    // drops the simulator, so no later test starts with them set.
    void TearDown() override {
        gParameterDB = nullptr;
        gWorkspaceSetup = nullptr;
        gReconnectNeeded = false;
        ConnectFixture::TearDown();
    }

    // A fresh simulator (sensors at 1 and 7) with the program connected to address 1.
    void connect() {
        // Without this reset the old simulator stays, since startSimulator only starts one while
        // `sim` is empty, and the options below would be ignored.
        sim.reset();
        sim::SimOptions options;
        options.addresses = {1, 7};
        startSimulator(options);
        useIP(true);
        gModbus->PortType(2);
        gModbus->ipAddress(QStringLiteral("127.0.0.1"));
        gModbus->IPPort(short(sim->tcpPort()));
        // The bus must open and the set-up be read before the dialog is built.
        ASSERT_TRUE(gModbus->OpenBus(1, 3000));
        ASSERT_TRUE(gSensorSetup->ReadSensor());
        gSensorSetup->SensorConnected(true);
        // The preferences the dialog starts from: address 1 and baud index 0, which each case
        // checks before it edits.
        prefs->IntParameter(Pref::CommunicationsNetAddress, 1);
        prefs->IntParameter(Pref::CommunicationsBaudrate, 0);
        // Cleared so that the checks see only what the dialog sends and shows.
        sim->clearRequestLog();
        boxes.clear();
    }

    // Register 770 to 772 written by the dialog, or nothing.
    std::optional<QVector<uint16_t>> commWrite() const {
        // The values are those of the first such request, as sent, not as the sensor holds them
        // afterwards.
        for (const auto& r : sim->requestLog())
            if (r.function == 16 && r.startRegister == sim::reg::kNetworkAddress)
                return r.values;
        return std::nullopt;
    }
};

struct OkCase {
    const char* name;
    QString address;
    // Index of cboBaudRate; after a write it is also the stored baud preference.
    int baudIndex;
    std::function<void(CommunicationDialog&)> prepare;
    std::vector<Box> boxes;
    bool closes;
    std::optional<QVector<uint16_t>> written; // 770..772 as the sensor holds them afterwards
    int writtenAt = 0;                        // the address the sensor then answers at
    QVector<int> probed = {};                 // addresses asked whether a sensor answers
};

TEST_F(CommunicationDialog, OkWritesRefusesOrLeavesTheSettings) {
    // Sets set-up parameter 16 to `mode`; modes 3 and 2 let 115200 through, 1 and 0 bring
    // kBaudRefused.
    auto runMode = [](short mode) {
        return [mode](CommunicationDialog&) { (void)gSensorSetup->Parameter(16, mode); };
    };
    const OkCase cases[] = {
        {"unchanged",
         "1",
         0,
         {},
         {{BoxKind::Small, BoxWarning, "Communications", " No changes made."}},
         true,
         std::nullopt},
        {"baud rate only", "1", 1, {}, {kDisconnected}, true, QVector<uint16_t>{1, 6, 51}, 1},
        {"115200 polled hold",
         "1",
         4,
         runMode(3),
         {kDisconnected},
         true,
         QVector<uint16_t>{1, 6, 21},
         1},
        {"115200 reserved",
         "1",
         4,
         runMode(2),
         {kDisconnected},
         true,
         QVector<uint16_t>{1, 6, 21},
         1},
        {"115200 continuous data", "1", 4, runMode(1), {kBaudRefused}, false, std::nullopt},
        {"115200 Modbus streaming", "1", 4, runMode(0), {kBaudRefused}, false, std::nullopt},
        {"address taken",
         "7",
         0,
         {},
         {{BoxKind::Small, BoxError, "New Network Address",
           " Address already present on bus. Use anothor address."}},
         false,
         std::nullopt,
         0,
         {7}},
        {"address 0", "0", 0, {}, {kOutOfRange}, false, std::nullopt},
        {"address 248", "248", 0, {}, {kOutOfRange}, false, std::nullopt},
        {"no number", "", 0, {}, {kOutOfRange}, false, std::nullopt},
        // The sensor's own interface goes back, whatever the set-up held.
        {"new address and baud rate",
         "5",
         2,
         [](CommunicationDialog& f) { f.sim_()->setRegister(1, sim::reg::kInterface, 2); },
         {kDisconnected},
         true,
         QVector<uint16_t>{5, 2, 25},
         5,
         {5}},
    };
    // Each case connects to a new simulator, so a write by an earlier case never carries over.
    // E.g. "baud rate only" leaves the sensor holding {1, 6, 51} at address 1, and both
    // preferences end as 1.
    for (const OkCase& c : cases) {
        SCOPED_TRACE(c.name);
        connect();
        if (c.prepare)
            c.prepare(*this);
        // Set beforehand so that a case that closes without writing ("unchanged") must clear it.
        gReconnectNeeded = true; // left over from an earlier write
        frmCommunication dialog;
        dialog.show();
        EXPECT_EQ(dialog.findChild<MaskedEdit*>("numNetworkAddress")->Text(), "1");
        EXPECT_EQ(dialog.findChild<ChoiceList*>("cboBaudRate")->ListIndex(), 0);
        dialog.findChild<MaskedEdit*>("numNetworkAddress")->setText(c.address);
        dialog.findChild<ChoiceList*>("cboBaudRate")->setListIndex(c.baudIndex);

        button(dialog, "cmdOK")->click();

        EXPECT_EQ(recorded(), c.boxes);
        // Closing is read as the dialog no longer being visible.
        EXPECT_EQ(!dialog.isVisible(), c.closes);
        const bool wrote = c.written.has_value();
        EXPECT_EQ(commWrite().has_value(), wrote);
        if (wrote) {
            EXPECT_EQ(sim->registers(c.writtenAt, sim::reg::kNetworkAddress, 3), *c.written);
            EXPECT_EQ(prefs->IntParameter(Pref::CommunicationsNetAddress), c.writtenAt);
            EXPECT_EQ(prefs->IntParameter(Pref::CommunicationsBaudrate), c.baudIndex);
        } else {
            EXPECT_EQ(prefs->IntParameter(Pref::CommunicationsNetAddress), 1);
            EXPECT_EQ(prefs->IntParameter(Pref::CommunicationsBaudrate), 0);
        }
        // A write disconnects; nothing else touches the connection.
        EXPECT_EQ(gModbus->MB()->isOpen(), !wrote);
        EXPECT_EQ(gSensorSetup->SensorConnected(), !wrote);
        // Refused cases keep the dialog open, and the flag is then left as set above, so it is
        // only checked when the dialog closes.
        if (c.closes) {
            EXPECT_EQ(gReconnectNeeded, wrote);
        }
        // Only a new address is probed, and only there.
        QVector<int> probed;
        for (const auto& r : sim->requestLog())
            if (r.function == 3 && r.startRegister == sim::reg::kModelId)
                probed << r.address;
        EXPECT_EQ(probed, c.probed);
    }
}

// The write of 770..772 gets an exception reply. The dialog shows the set-up's error text under
// "Write to Sensor", then still disconnects and asks for a reconnect. The baud preference stays 0
// and the sensor keeps its 9600 code.
TEST_F(CommunicationDialog, FailedWriteIsReportedAndStillDisconnects) {
    connect();
    sim::FaultRule rule;
    rule.function = 16;
    rule.firstRegister = rule.lastRegister = sim::reg::kNetworkAddress;
    rule.fault = sim::Fault::exception(4);
    sim->addFault(rule);
    frmCommunication dialog;
    dialog.show();
    dialog.findChild<ChoiceList*>("cboBaudRate")->setListIndex(1);
    button(dialog, "cmdOK")->click();

    ASSERT_EQ(boxes.requests.size(), 2u);
    EXPECT_EQ(recorded()[0].caption, "Write to Sensor");
    EXPECT_EQ(recorded()[0].text, gSensorSetup->ErrorString());
    EXPECT_TRUE(recorded()[0].text.startsWith("Writing Sensor Address 770"));
    EXPECT_EQ(recorded()[1], kDisconnected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(prefs->IntParameter(Pref::CommunicationsBaudrate), 0);
    EXPECT_FALSE(gModbus->MB()->isOpen());
    EXPECT_FALSE(gSensorSetup->SensorConnected());
    EXPECT_TRUE(gReconnectNeeded);
    EXPECT_EQ(sim->registerValue(1, sim::reg::kBaudCode), sim::reg::baudCode(9600));
}

// Neither Escape nor closing the window hides the dialog; only cndCancel does. It clears the
// reconnect flag, sends no request and leaves the connection open.
TEST_F(CommunicationDialog, CancelEscAndCloseLeaveTheSensorAlone) {
    connect();
    gReconnectNeeded = true;
    frmCommunication dialog;
    dialog.show();
    dialog.findChild<MaskedEdit*>("numNetworkAddress")->setText("5");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    button(dialog, "cndCancel")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(gReconnectNeeded);
    EXPECT_EQ(sim->requestCount(), 0);
    EXPECT_TRUE(gModbus->MB()->isOpen());
    EXPECT_TRUE(gSensorSetup->SensorConnected());
}

// No sensor answers at 5, so OK's probe waits out its time-out. The zero-delay timer can only fire
// inside that wait's event loop; asserting `wasBusy` proves it did. The OK and Cancel clicks made
// there are ignored, leaving one probe, one write and one box.
TEST_F(CommunicationDialog, OkAndCancelDoNothingWhileOkWaits) {
    connect();
    frmCommunication dialog;
    dialog.show();
    dialog.findChild<MaskedEdit*>("numNetworkAddress")->setText("5"); // nobody there: a wait
    bool wasBusy = false;
    QTimer::singleShot(0, &dialog, [&] {
        wasBusy = dialog.Busy();
        button(dialog, "cmdOK")->click();
        button(dialog, "cndCancel")->click();
        EXPECT_TRUE(dialog.isVisible());
    });
    button(dialog, "cmdOK")->click();
    ASSERT_TRUE(wasBusy);
    int probes = 0;
    int commWrites = 0;
    for (const auto& r : sim->requestLog()) {
        probes += r.address == 5 && r.function == 3;
        commWrites += r.function == 16 && r.startRegister == sim::reg::kNetworkAddress;
    }
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(commWrites, 1);
    EXPECT_EQ(recorded(), std::vector<Box>{kDisconnected});
    EXPECT_TRUE(gReconnectNeeded);
}

} // namespace
