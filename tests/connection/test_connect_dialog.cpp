// The connection dialog against the simulated sensor: connect outcomes over the pty pair and TCP,
// the chooser modes, quick connect and the layout switch of the TCP/IP choice.
#include "ConnectFixture.h"
#include "SensorRegisters.h"
#include "connection/IPAddressEntry.h"
#include "support/PtyPair.h"
#include "support/TestSupport.h"
#include "ui/ChoiceList.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using MessageService::BoxKind;
// Line separator used inside the dialog's message texts; the expected texts below are built from
// it so they compare equal to the recorded boxes character for character.
const QString kCrLf = QStringLiteral("\r\n");

// Tail that the dialog appends to every port-unavailable question: the typed port, the held port,
// the permission note and the empty scan all end with it. Keeping it in one place lets each test
// state only the part that differs.
const QString kSurveyOffer =
    kCrLf + kCrLf + "Would you like to run a Com Port Survey to establish available ports?" +
    kCrLf + kCrLf +
    "Note: If ports are found they you wish to use, the 'Starting Com Port' value may need to be "
    "changed in Edit-User Preferences.";
// Generic connect-failure text. Several failure cases end with it as a second box, and the 115200
// baud case extends it with a note.
const QString kConnectError = "Error connecting to sensor at specified parameters.";

// Fixture whose bool parameter picks the transport: true runs against the simulator over TCP,
// false over the pty pair, as the instantiation names "Tcp" and "Pty" show.
class ConnectDialog : public ConnectFixture, public ::testing::WithParamInterface<bool> {
protected:
    bool overIP() const { return GetParam(); }

    // A fresh dialog, shown the way its caller shows it, after the set-up `prepare` makes.
    std::unique_ptr<frmConnectSensor>
    openDialog(const std::function<void(frmConnectSensor&)>& prepare = {}) {
        // The transport is set before the dialog is built, and `prepare` runs before `show`, so
        // any mode or preference change is in place when the dialog first appears.
        useIP(overIP());
        auto dialog = std::make_unique<frmConnectSensor>();
        if (prepare)
            prepare(*dialog);
        dialog->show();
        return dialog;
    }

    // Success means that no message box was requested, the dialog closed as Accepted, the sensor
    // counts as connected and the bus is still open. On failure the box texts are joined with "|"
    // so an unexpected box shows in the test output.
    void expectConnected(frmConnectSensor& dialog) {
        EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join("|").toStdString();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(gSensorSetup->SensorConnected());
        EXPECT_TRUE(gModbus->MB()->isOpen());
    }

    // A failed attempt: the boxes, then the bus closed, not connected, the dialog open and
    // idle with its buttons back.
    void expectFailed(frmConnectSensor& dialog, const std::vector<Box>& expected) {
        // Compares kind, icon, caption and text of every box in order, so an extra or missing box
        // fails as well as a wrong text.
        EXPECT_EQ(recorded(), expected);
        EXPECT_FALSE(gModbus->MB()->isOpen());
        EXPECT_FALSE(gSensorSetup->SensorConnected());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.Connecting());
        for (const char* name : {"cmdConnect", "cmdCancel", "cmdScan"})
            EXPECT_TRUE(shown(dialog, name)) << name;
        // The Advanced button belongs to the serial layout only. After a failure it must be back
        // exactly when the transport is serial.
        EXPECT_EQ(shown(dialog, "cmdAdvanced"), !overIP());
        EXPECT_TRUE(button(dialog, "cmdConnect")->isEnabled());
        EXPECT_TRUE(button(dialog, "cmdCancel")->isEnabled());
        EXPECT_TRUE(dialog.findChild<QLabel*>("lblStatus")->text().isEmpty());
        // The connection description is written only by a successful connect, so it must still be
        // empty after a failed one.
        EXPECT_TRUE(gConnectionDescription.isEmpty());
    }
};

TEST_P(ConnectDialog, ConnectsReadsTheSetUpAndStartsPolling) {
    // Model 7 is stored before connecting; after the connect the stored model must be 0, the one
    // read from the sensor.
    prefs->IntParameter(Pref::SensorSensorModel, 7); // another model: the identified one wins
    // Polling starts switched off, and after the connect it is expected on, so a connect from this
    // dialog turns polling on.
    prefs->BoolParameter(Pref::MainScreenDoPolling, false);
    // The serial number spans two registers, high word first. With {0, 4321} the value read back
    // is 0 × 65536 + 4321 = 4321.
    sim->setRegisters(1, sim::reg::kSerialNumber, {0, 4321});
    auto dialog = openDialog();
    EXPECT_EQ(dialog->windowTitle(), "Connect Sensor");
    // The log is cleared after the dialog opens, so it holds only the requests of the connect
    // sequence.
    sim->clearRequestLog();

    button(*dialog, "cmdConnect")->click();

    expectConnected(*dialog);
    EXPECT_EQ(gSensorSetup->Parameter(99), 0);
    EXPECT_EQ(gSensorSetup->Fields().SerialNumber, 4321);
    EXPECT_EQ(gSensorSetup->Fields().FirmwareVersion, 1052);
    // The clear-delta-teach command went out after the read.
    bool cleared = false;
    // Looks for any request that is not a function-3 read and writes the value 272 to the command
    // register. A read of that register alone would not count.
    for (const auto& r : sim->requestLog())
        cleared |= r.function != 3 && r.startRegister == sim::reg::kCommand &&
                   r.values == QVector<uint16_t>{272};
    EXPECT_TRUE(cleared);

    EXPECT_EQ(prefs->IntParameter(Pref::CommunicationsNetAddress), 1);
    EXPECT_EQ(prefs->IntParameter(Pref::SensorSensorModel), 0);
    EXPECT_TRUE(prefs->BoolParameter(Pref::MainScreenDoPolling));
    // Each transport stores its own settings and description. TCP stores the address and the
    // simulator's port and polls every 0.5 s with port type 2. Serial stores the port with baud
    // index 0, which the description shows as 9600, and polls every 0.025 s with port type 1.
    if (overIP()) {
        EXPECT_EQ(gConnectionDescription,
                  QStringLiteral("IP:127.0.0.1 Port:%1").arg(sim->tcpPort()));
        EXPECT_EQ(prefs->StrParameter(Pref::CommunicationsIPAddress), "127.0.0.1");
        EXPECT_EQ(prefs->IntParameter(Pref::CommunicationsIPPort), sim->tcpPort());
        EXPECT_DOUBLE_EQ(gModbus->PollPeriod(), 0.5);
        EXPECT_EQ(gModbus->PortType(), 2);
    } else {
        EXPECT_EQ(gConnectionDescription, "Port:41 @ 9600 baud");
        EXPECT_EQ(prefs->IntParameter(Pref::CommunicationsCommPort), kSimPort);
        EXPECT_EQ(prefs->IntParameter(Pref::CommunicationsBaudrate), 0);
        EXPECT_DOUBLE_EQ(gModbus->PollPeriod(), 0.025);
        EXPECT_EQ(gModbus->PortType(), 1);
    }
    EXPECT_EQ(gModbus->SlaveAddress(), 1);
    sim->clearRequestLog();
    // The log is cleared again so that only reads made by the polling task after the connect are
    // counted.
    EXPECT_TRUE(liveReadsSeen(2));
}

// The period rules do not depend on the transport; TCP/IP keeps the test short.
class PolledHold : public ConnectDialog {};

TEST_P(PolledHold, TakesThePollPeriodAndKeepsThePollingChoice) {
    // Run mode Polled Hold (3) in register 0; RAM copy likewise so the sensor does not stream.
    for (int r : {0, sim::reg::kRamBase})
        sim->setRegister(1, r, uint16_t((sim->registerValue(1, r) & ~0x7) | 3));
    // Period cases in seconds. 0.05 is kept; 0.001 and 0.0125 are raised to 0.025; 1000 is capped
    // at 600. With polling off, 2.5 is never applied and polling stays off.
    const struct {
        double seconds;
        bool polling;
        double period; // s, when polling
    } cases[] = {{0.05, true, 0.05},
                 {0.001, true, 0.025},
                 {1000, true, 600},
                 {0.0125, true, 0.025},
                 {2.5, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The stored poll period is in seconds, the same unit that PollPeriod reports.
        prefs->DoubParameter(Pref::SensorPollPeriod, c.seconds);
        prefs->BoolParameter(Pref::MainScreenDoPolling, c.polling);
        auto dialog = openDialog();
        button(*dialog, "cmdConnect")->click();
        expectConnected(*dialog);
        EXPECT_EQ(prefs->BoolParameter(Pref::MainScreenDoPolling), c.polling);
        if (c.polling) {
            EXPECT_DOUBLE_EQ(gModbus->PollPeriod(), c.period);
        } else {
            // The task is stopped: no live reads come any more.
            sim->clearRequestLog();
            // With polling off, the polling task must not be running once the connect has
            // finished.
            EXPECT_FALSE(gModbus->MB()->taskRunning(ModbusMaster::TaskHandle));
            // Posted events are delivered first, so a poll that is still queued would show up as a
            // request to register 520 before the count is taken.
            TestSupport::deliverPostedEvents();
            EXPECT_EQ(requestsTo(520), 0);
        }
        // Each case closes the bus so that the next dialog opens it afresh and is judged on its
        // own connect.
        gModbus->CloseBus();
    }
}

// The address as a user enters it, over the stored address and port 1: keys go to the field
// that has the focus, as real key presses do; Connect then goes to the simulator at 127.0.0.1.
class EnteredAddress : public ConnectDialog {
protected:
    // The stored address and port 1 never match the simulator. A connect that reaches it therefore
    // proves that the entered address and port were used.
    std::unique_ptr<frmConnectSensor> openOver(const char* stored) {
        prefs->StrParameter(Pref::CommunicationsIPAddress, QString::fromLatin1(stored));
        prefs->IntParameter(Pref::CommunicationsIPPort, 1);
        // Cleared so the description check after Connect reflects this attempt only.
        gConnectionDescription.clear();
        auto dialog = openDialog();
        // Keys are sent to the window handle and reach the widget with focus, so the window must
        // be active before any key is sent.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    // Types each character into the window, not into a given widget, so the text goes wherever the
    // focus is at that moment. Characters are taken as Latin-1.
    static void keys(QWidget* window, const QString& text) {
        for (QChar c : text)
            QTest::keyClick(window->windowHandle(), c.toLatin1());
    }
    // After checking the stored address and port, this closes the bus and clears the connected
    // flag so that the next case starts disconnected.
    void connectToTheSimulator(frmConnectSensor& dialog) {
        QTest::mouseClick(button(dialog, "cmdConnect"), Qt::LeftButton);
        expectConnected(dialog);
        EXPECT_EQ(gConnectionDescription,
                  QStringLiteral("IP:127.0.0.1 Port:%1").arg(sim->tcpPort()));
        EXPECT_EQ(prefs->StrParameter(Pref::CommunicationsIPAddress), "127.0.0.1");
        EXPECT_EQ(prefs->IntParameter(Pref::CommunicationsIPPort), sim->tcpPort());
        gModbus->CloseBus();
        gSensorSetup->SensorConnected(false);
    }
};

// Typed into the first octet field, or pasted into a field clicked into (its text selected by
// the click, or with Ctrl+A as well), over a stored address whose field shares a character
// with the pasted one.
TEST_P(EnteredAddress, ConnectsToTheAddressTypedOrPasted) {
    // Three ways the address gets in: typed character by character, pasted with Ctrl+V, or pasted
    // with Shift+Insert.
    enum class How { Typed, CtrlV, ShiftInsert };
    // When ctrlA is false, the case relies on the click alone selecting the field's text before
    // the paste.
    const struct {
        const char* name;
        const char* stored;
        int field;
        bool ctrlA;
        How how;
    } cases[] = {
        {"typed into the first field", "0.0.0.0", 0, true, How::Typed},
        {"pasted into the third", "0.0.0.0", 2, true, How::CtrlV},
        {"pasted over the first field's 10", "10.0.0.0", 0, false, How::CtrlV},
        {"pasted over the first field's 17", "17.9.9.9", 0, true, How::CtrlV},
        {"Shift+Insert over the last field's 1", "0.0.0.1", 3, false, How::ShiftInsert},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = openOver(c.stored);
        // Sends one key click to the window with the text a real key press carries, so the field
        // with focus handles it as a user's shortcut.
        const auto press = [&dialog](Qt::Key key, Qt::KeyboardModifiers m, const char* text) {
            QTest::sendKeyEvent(QTest::Click, dialog->windowHandle(), key,
                                QString::fromLatin1(text), m);
        };
        auto* entry = dialog->findChild<IPAddressEntry*>("ipAddress");
        // Asserts that the dialog shows the stored address before any editing, so the later check
        // can only pass through the entry.
        ASSERT_EQ(entry->IPAddressFull(), c.stored);

        QTest::mouseClick(entry->octetField(c.field), Qt::LeftButton);
        if (c.ctrlA)
            press(Qt::Key_A, Qt::ControlModifier, "\x01");
        // The whole dotted address goes on the clipboard even when it is pasted into the third or
        // last octet field. The check afterwards expects the full address, not just one octet.
        QGuiApplication::clipboard()->setText("127.0.0.1");
        switch (c.how) {
        case How::Typed:
            keys(dialog.get(), "127.0.0.1");
            break;
        case How::CtrlV:
            press(Qt::Key_V, Qt::ControlModifier, "\x16");
            break;
        case How::ShiftInsert:
            press(Qt::Key_Insert, Qt::ShiftModifier, "");
            break;
        }
        // The port field is clicked, its text selected with Ctrl+A, and then the simulator's port
        // typed over it.
        QTest::mouseClick(entry->portField(), Qt::LeftButton);
        press(Qt::Key_A, Qt::ControlModifier, "\x01");
        keys(dialog.get(), QString::number(sim->tcpPort()));
        EXPECT_EQ(entry->IPAddressFull(), "127.0.0.1");
        connectToTheSimulator(*dialog);
    }
}

// A click into a field, wherever it lands, and the address and port typed after it, as a user
// enters them without selecting first.
TEST_P(EnteredAddress, ConnectsToTheAddressTypedAfterAClickAnywhereInAField) {
    // Clicks at the horizontal middle of the field, or 3 pixels from its right edge, at half its
    // height.
    const auto clickAt = [](QLineEdit* field, bool rightEdge) {
        const int x = rightEdge ? field->width() - 3 : field->width() / 2;
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(x, field->height() / 2));
    };
    for (const char* stored : {"0.0.0.0", "127.9.9.9"}) {
        for (const bool rightEdge : {false, true}) {
            SCOPED_TRACE(std::string(stored) + (rightEdge ? ", at the right edge" : ", midway"));
            auto dialog = openOver(stored);
            auto* entry = dialog->findChild<IPAddressEntry*>("ipAddress");
            clickAt(entry->octetField(0), rightEdge);
            keys(dialog.get(), "127.0.0.1");
            clickAt(entry->portField(), rightEdge);
            keys(dialog.get(), QString::number(sim->tcpPort()));
            EXPECT_EQ(entry->IPAddressFull(), "127.0.0.1");
            // The typed port must be read back as the port, and not just the address.
            EXPECT_EQ(entry->TCIPPort(), sim->tcpPort());
            connectToTheSimulator(*dialog);
        }
    }
}

// Which transport a failure case applies to; Both runs it under either parameter.
enum class Only { Both, Serial, TcpIp };

// A failure case. `prepare` changes the simulator or the preferences before the dialog opens;
// `boxes` gives the boxes expected for that fixture.
struct FailureCase {
    const char* name;
    Only only;
    std::function<void(ConnectFixture&)> prepare;
    std::function<std::vector<Box>(const ConnectFixture&)> boxes;
};

class ConnectFailure : public ConnectDialog {};

// Each case runs on a fresh simulator. Where identification fails, the generic connect error
// follows as a second box; other failures stop after their own box.
const FailureCase kDeviceFailures[] = {
    {"unknown model ID", Only::Both,
     [](ConnectFixture& f) { f.sim_()->setRegister(1, sim::reg::kModelId, 1234); },
     [](const ConnectFixture&) {
         return std::vector<Box>{
             {BoxKind::Small, BoxError, "Sensor Connect",
              "The device at address (1) has an unrecognized Product Code (1234)."},
             {BoxKind::Small, BoxError, "Modbus Connect", kConnectError}};
     }},
    {"model ID unreadable", Only::Both, [](ConnectFixture& f) { f.failRegisters(800, 800); },
     [](const ConnectFixture&) {
         // Registers 800 to 800 fail to read, and the message names that register in hex: 800 is
         // 0x0320.
         return std::vector<Box>{{BoxKind::Small, BoxError, "Sensor Connect",
                                  "Error readng Sensor's Product ID register - 0x0320."},
                                 {BoxKind::Small, BoxError, "Modbus Connect", kConnectError}};
     }},
    {"set-up read fails", Only::Both, [](ConnectFixture& f) { f.failRegisters(96, 127); },
     [](const ConnectFixture&) {
         // A failing read of registers 96 to 127 gives a single box, with no generic connect error
         // after it.
         return std::vector<Box>{
             {BoxKind::Small, BoxError, "Modbus Connect", "Error during initial sensor read!"}};
     }},
    {"old firmware", Only::Both,
     [](ConnectFixture& f) { f.sim_()->setRegister(1, sim::reg::kFirmwareVersion, 1015); },
     [](const ConnectFixture&) {
         // Firmware 1015 is rejected, while the default simulator reports 1052 and connects. Only
         // the firmware box appears.
         return std::vector<Box>{
             {BoxKind::Small, BoxError, "Sensor Firmware Error",
              "Sensor Firmware Version 1015 is not compatable with this version of Brennomat." +
                  kCrLf +
                  "Use menu selections: 'Help/Sensor Update' to update the attached "
                  "sensor!"}};
     }},
    {"ASCII streaming sensor", Only::Serial,
     [](ConnectFixture& f) { f.sim_()->setStreaming(1, true); },
     [](const ConnectFixture&) {
         // A sensor that actually streams ASCII gets a Big box pointing to the Advanced button.
         // This applies to serial only.
         return std::vector<Box>{
             {BoxKind::Big, BoxError, "Modbus Connect",
              "Brennomat detects a sensor running in ASCII stream mode." + kCrLf + kCrLf +
                  "Use the 'Advanced' button and enable Modbus for Brennomat compatibility." +
                  kCrLf + kCrLf +
                  "NOTE: After using Brennomat, remember to use the 'Advanced' button again to "
                  "enable the ASCII streaming protocol if needed."}};
     }},
    {"set to stream but quiet", Only::Serial,
     [](ConnectFixture& f) {
         // The low three bits of register 0 are set to 4 without making the simulator stream. The
         // same box as for a streaming sensor appears, so the mode register alone triggers it.
         f.sim_()->setRegister(1, 0, uint16_t((f.sim_()->registerValue(1, 0) & ~0x7) | 4));
     },
     [](const ConnectFixture&) {
         return std::vector<Box>{
             {BoxKind::Big, BoxError, "Modbus Connect",
              "Brennomat detects a sensor running in ASCII stream mode." + kCrLf + kCrLf +
                  "Use the 'Advanced' button and enable Modbus for Brennomat compatibility." +
                  kCrLf + kCrLf +
                  "NOTE: After using Brennomat, remember to use the 'Advanced' button again to "
                  "enable the ASCII streaming protocol if needed."}};
     }},
    {"SYNC master", Only::Serial, [](ConnectFixture& f) { f.sim_()->setSyncMaster(1, true); },
     [](const ConnectFixture&) {
         // A sensor in SYNC master mode is refused with its own box, over serial only.
         return std::vector<Box>{
             {BoxKind::Small, BoxError, "Modbus Connect",
              "Brennomat has detected a sensor running in Master mode." + kCrLf + kCrLf +
                  "Go to [Sensor][Group Control...] and disable the master before continuing!"}};
     }},
    {"no port", Only::Serial,
     [](ConnectFixture& f) { f.prefs->IntParameter(Pref::CommunicationsCommPort, 300); },
     [](const ConnectFixture&) {
         // Port 300 is stored as the port to use; the dialog answers with the no-ports box and no
         // connect error.
         return std::vector<Box>{{BoxKind::Small, BoxError, "Modbus Connect",
                                  "There are no available Communication Ports on this PC!"}};
     }},
    {"invalid IP address", Only::TcpIp,
     [](ConnectFixture& f) { f.prefs->StrParameter(Pref::CommunicationsIPAddress, "10.1.2"); },
     [](const ConnectFixture&) {
         // "10.1.2" has only three octets and is rejected before any connection is attempted.
         return std::vector<Box>{
             {BoxKind::Small, BoxError, "Modbus Connect", "Invalid IP Address."}};
     }},
};

// Failure cases for the other transport are skipped. Each remaining case restarts the simulator
// and resets the port, address and TCP port preferences, because the new simulator's TCP port may
// differ.
TEST_P(ConnectFailure, EachFailureIsReportedAndLeavesTheDialogReady) {
    for (const FailureCase& c : kDeviceFailures) {
        if ((c.only == Only::Serial && overIP()) || (c.only == Only::TcpIp && !overIP()))
            continue;
        SCOPED_TRACE(c.name);
        sim.reset();
        startSimulator();
        prefs->IntParameter(Pref::CommunicationsIPPort, short(sim->tcpPort()));
        prefs->IntParameter(Pref::CommunicationsCommPort, kSimPort);
        prefs->StrParameter(Pref::CommunicationsIPAddress, QStringLiteral("127.0.0.1"));
        c.prepare(*this);
        auto dialog = openDialog();
        // Boxes from opening the dialog are discarded, so only those raised by Connect are
        // compared.
        boxes.clear();
        button(*dialog, "cmdConnect")->click();
        expectFailed(*dialog, c.boxes(*this));
        // Cleared again so that no box of this case is carried into the next one.
        boxes.clear();
    }
}

// ConnectDialog and ConnectFailure run over both transports; EnteredAddress and PolledHold run
// over TCP only.
INSTANTIATE_TEST_SUITE_P(Transports, ConnectDialog, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tcp" : "Pty"; });
INSTANTIATE_TEST_SUITE_P(Tcp, EnteredAddress, ::testing::Values(true),
                         [](const auto&) { return "Tcp"; });
INSTANTIATE_TEST_SUITE_P(Tcp, PolledHold, ::testing::Values(true),
                         [](const auto&) { return "Tcp"; });
INSTANTIATE_TEST_SUITE_P(Transports, ConnectFailure, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tcp" : "Pty"; });

// --- serial-only outcomes ---

class SerialConnect : public ConnectFixture {
protected:
    // Always serial. Boxes are cleared after show, so each test sees only the boxes raised by its
    // own actions.
    std::unique_ptr<frmConnectSensor> openDialog() {
        useIP(false);
        auto dialog = std::make_unique<frmConnectSensor>();
        dialog->show();
        boxes.clear();
        return dialog;
    }
    // A looser idle check than expectFailed: the bus is closed, the sensor is not connected, and
    // the dialog is still open with Connect and Advanced shown.
    void expectIdle(frmConnectSensor& dialog) {
        EXPECT_FALSE(gModbus->MB()->isOpen());
        EXPECT_FALSE(gSensorSetup->SensorConnected());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(shown(dialog, "cmdConnect"));
        EXPECT_TRUE(shown(dialog, "cmdAdvanced"));
    }
};

// A hand-typed COM77 is read as port 77. Answering Yes to the survey question yields a second box,
// the report, which lists the simulator's port 41 as available.
TEST_F(SerialConnect, PortTypedByHandThatDoesNotExistOffersTheSurvey) {
    auto dialog = openDialog();
    auto* ports = dialog->findChild<QComboBox*>("cboPorts");
    ports->setEditText("COM77");
    boxes.answers = {true}; // Yes: the survey report follows
    button(*dialog, "cmdConnect")->click();
    ASSERT_EQ(boxes.requests.size(), 2u);
    EXPECT_EQ(recorded()[0],
              (Box{BoxKind::Big, BoxQuestion, "Modbus Connect",
                   "Com Port 77 not available to use for connection!" + kSurveyOffer}));
    EXPECT_EQ(recorded()[1].caption, "Com-Port Report");
    EXPECT_TRUE(recorded()[1].text.contains("Port 41 Available\r\n"));
    expectIdle(*dialog);
}

TEST_F(SerialConnect, PortHeldElsewhereIsInUse) {
    auto dialog = openDialog();
    // The port is opened here first, so the dialog's open finds it present but taken and asks the
    // survey question. No report box follows.
    clsComPort holder; // another program has the port
    ASSERT_TRUE(holder.OpenComPort(kSimPort, 9600));
    button(*dialog, "cmdConnect")->click();
    EXPECT_EQ(recorded(), (std::vector<Box>{{BoxKind::Big, BoxQuestion, "Modbus Connect",
                                             "Com Port 41 is available, but appears to be in "
                                             "use!" +
                                                 kSurveyOffer}}));
    expectIdle(*dialog);
}

// Connects to a pty whose other end never answers. Baud index 4 (115200) adds the fast-rate note
// to the error; index 1 gives the plain error.
TEST_F(SerialConnect, SilentLineEndsInTheConnectErrorNamingAFastBaudRate) {
    // Short time-outs (the Bluetooth ones) keep the ten fallback reads quick.
    prefs->BoolParameter(Pref::CommunicationsUseBluetooth, true);
    prefs->IntParameter(Pref::CommunicationsBluetoothTimeout, 60);
    PtyPair silent;
    ASSERT_TRUE(silent.isOpen());
    // Maps the silent port number to the pty's slave device so the dialog can open it.
    ComPortMap::instance().addEntry(kSilentPort, silent.slavePath());
    prefs->IntParameter(Pref::CommunicationsCommPort, kSilentPort);
    for (short baudIndex : {short(4), short(1)}) {
        prefs->IntParameter(Pref::CommunicationsBaudrate, baudIndex);
        auto dialog = std::make_unique<frmConnectSensor>();
        dialog->show();
        // Timeouts are applied again in each round, after the Bluetooth preferences were set, so
        // that the unanswered reads time out quickly.
        timeouts->SetTimeouts();
        boxes.clear();
        button(*dialog, "cmdConnect")->click();
        const QString text =
            baudIndex == 4 ? "Error connecting to sensor at specified parameters. You are "
                             "attempting to connect at 115200bps, which may be problematic in "
                             "some cases."
                           : kConnectError;
        EXPECT_EQ(recorded(),
                  (std::vector<Box>{{BoxKind::Small, BoxError, "Modbus Connect", text}}));
        expectIdle(*dialog);
    }
}

// Identification fails, so the sequence raises boxes while it is still running. While the first
// box is up, the callback tries Connect, Cancel, Escape and close; all must be ignored and the
// dialog must stay visible.
TEST_F(SerialConnect, ClicksEscAndCloseDuringTheSequenceDoNothing) {
    sim->setRegister(1, sim::reg::kModelId, 1234); // identification fails with its own box
    auto dialog = openDialog();
    int attempts = 0;
    boxes.onShow = [&](const MessageService::Request&) {
        ++attempts;
        // Only the first box performs the clicks; the second, the connect error, is only counted.
        if (attempts > 1)
            return;
        EXPECT_TRUE(dialog->Connecting());
        button(*dialog, "cmdConnect")->click();
        button(*dialog, "cmdCancel")->click();
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        dialog->close();
        EXPECT_TRUE(dialog->isVisible());
    };
    sim->clearRequestLog();
    button(*dialog, "cmdConnect")->click();
    EXPECT_EQ(attempts, 2); // the identification box and the connect error, once each
    // A single request to the model ID register shows that the Connect click made during the
    // sequence did not start a second attempt.
    EXPECT_EQ(requestsTo(sim::reg::kModelId), 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->Connecting());
    // Idle again: Cancel works.
    button(*dialog, "cmdCancel")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

// A device the user may not open: the note names the group only when that group may read and
// write it; otherwise only the owner may open it, and joining a group cannot help.
TEST_F(SerialConnect, PermissionDeniedNamesWhoMayOpenTheDevice) {
    // Modes of the device file. Only 0060 (group read and write) names the group; no group bits,
    // group read alone and group write alone all name the owner instead.
    const struct {
        mode_t mode;
        bool namesGroup;
    } cases[] = {{0, false}, {0060, true}, {0040, false}, {0020, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        boxes.clear();
        PtyPair pair;
        ASSERT_TRUE(pair.isOpen());
        // The pair's slave device is mapped to the port that COM42 selects. Each case uses a new
        // pair, so each gets its own device path.
        ComPortMap::instance().addEntry(kSilentPort, pair.slavePath());
        auto dialog = openDialog();
        dialog->findChild<QComboBox*>("cboPorts")->setEditText("COM42");
        const QByteArray path = QFile::encodeName(pair.slavePath());
        // The mode is set before connecting, and the file's group and owner are read back to build
        // the expected note.
        ASSERT_EQ(::chmod(path.constData(), c.mode), 0);
        struct stat info {};
        ASSERT_EQ(::stat(path.constData(), &info), 0);
        const struct group* g = ::getgrgid(info.st_gid);
        const struct passwd* owner = ::getpwuid(info.st_uid);
        ASSERT_TRUE(g && owner);
        {
            // The connect runs only inside the unprivileged scope, and that scope must report ok,
            // so the mode bits decide whether the open succeeds.
            TestSupport::UnprivilegedScope unprivileged;
            ASSERT_TRUE(unprivileged.ok());
            button(*dialog, "cmdConnect")->click();
        }
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].caption, "Modbus Connect");
        const QString who =
            c.namesGroup
                ? "Members of the group '" + QString::fromLocal8Bit(g->gr_name) +
                      "' may open it: ask for your user to be added to that group, "
                      "then log in again."
                : "Only its owner '" + QString::fromLocal8Bit(owner->pw_name) + "' may open it.";
        // The text is the in-use question with the survey offer, then a blank line and the
        // permission note naming the device path and who may open it.
        EXPECT_EQ(boxes.requests[0].text,
                  "Com Port 42 is available, but appears to be in use!" + kSurveyOffer + kCrLf +
                      kCrLf + "You have no permission to open " + pair.slavePath() + ". " + who);
        expectIdle(*dialog);
        // The dialog is destroyed before the pair at the end of the iteration ends, so no dialog
        // outlives the device it was pointed at.
        dialog.reset();
    }
}

// --- layout and choosers ---

TEST_F(SerialConnect, TickingTcpIpSwitchesLayoutSavesAndReappliesTimeouts) {
    // The serial layout starts with an update-rate timeout of 25. Ticking TCP/IP switches to 500
    // and 5000, shows the address entry in place of the port frame and hides Advanced.
    auto dialog = openDialog();
    EXPECT_EQ(timeouts->UpdateRateTimeout(), 25);
    EXPECT_TRUE(shown(*dialog, "fraCommPort"));
    EXPECT_FALSE(shown(*dialog, "ipAddress"));

    auto* useIp = dialog->findChild<QCheckBox*>("chkUseIP");
    // The click lands 5 pixels from the left edge, on the box itself, so it toggles the tick.
    QTest::mouseClick(useIp, Qt::LeftButton, {}, QPoint(5, useIp->height() / 2));
    EXPECT_TRUE(useIp->isChecked());
    EXPECT_EQ(timeouts->UpdateRateTimeout(), 500);
    EXPECT_EQ(timeouts->QuickTimeout(), 5000);
    EXPECT_TRUE(shown(*dialog, "ipAddress"));
    EXPECT_FALSE(shown(*dialog, "fraCommPort"));
    EXPECT_FALSE(shown(*dialog, "cmdAdvanced"));
    EXPECT_EQ(dialog->findChild<IPAddressEntry*>("ipAddress")->IPAddressFull(), "127.0.0.1");
    EXPECT_EQ(dialog->findChild<QLabel*>("lblSearchRange")->text(),
              "Search range is address 1 to 247, using the current IP Address and Port.");
    // A separate reader loads the same file, showing that the tick was written to disk and not
    // only kept in memory.
    clsTollvaneINI saved(prefs->FileName());
    ASSERT_TRUE(saved.Load());
    EXPECT_TRUE(saved.BoolParameter(Pref::CommunicationsUseIP));

    // Unticking restores the serial timeout and layout and clears the preference.
    QTest::mouseClick(useIp, Qt::LeftButton, {}, QPoint(5, useIp->height() / 2));
    EXPECT_EQ(timeouts->UpdateRateTimeout(), 25);
    EXPECT_TRUE(shown(*dialog, "fraCommPort"));
    EXPECT_FALSE(prefs->BoolParameter(Pref::CommunicationsUseIP));
}

// A second pty is mapped and listed after the simulator's port, in ascending order. The stored
// port is preselected, and each item's tooltip holds its device path.
TEST_F(SerialConnect, PortListShowsMappedPortsWithTheirDevicePaths) {
    PtyPair extra;
    ComPortMap::instance().addEntry(kSilentPort, extra.slavePath());
    auto dialog = openDialog();
    auto* ports = dialog->findChild<QComboBox*>("cboPorts");
    const int sim41 = ports->findText("COM41");
    const int extra42 = ports->findText("COM42");
    ASSERT_GE(sim41, 0);
    ASSERT_GT(extra42, sim41);                // ascending
    EXPECT_EQ(ports->currentText(), "COM41"); // the stored port
    EXPECT_EQ(ports->itemData(extra42, Qt::ToolTipRole).toString(), extra.slavePath());

    // PortNumberOfText ignores a space after COM and trailing characters ("COM 12x" gives 12), and
    // returns 0 without the prefix, for empty text and for an oversized number.
    EXPECT_EQ(frmConnectSensor::PortNumberOfText("COM7"), 7);
    EXPECT_EQ(frmConnectSensor::PortNumberOfText("COM 12x"), 12);
    EXPECT_EQ(frmConnectSensor::PortNumberOfText("7"), 0);
    EXPECT_EQ(frmConnectSensor::PortNumberOfText(""), 0);
    EXPECT_EQ(frmConnectSensor::PortNumberOfText("COM99999"), 0);
}

// One chooser mode: the setter that selects it, the transport, the expected title and button text,
// and the choice returned on accept and on cancel.
struct ChooserCase {
    const char* name;
    std::function<void(frmConnectSensor&)> mode;
    bool useIP;
    const char* title;
    const char* button;
    ConnectChoice choice;       // on Connect/Select/Next
    ConnectChoice cancelChoice; // on Cancel
};

TEST_F(SerialConnect, ChooserModesHandBackTheirChoiceWithoutTalkingToTheSensor) {
    // Field order as the checks read them: mode, Cancel, UsingIP, Port, BaudRate, IPAddress,
    // IPPort. Group control over serial returns 57600, from baud index 3; its cancel returns
    // Cancel with everything else zero.
    ConnectChoice groupSerial{
        ConnectChoice::Mode::GroupControl, false, false, kSimPort, 57600, "", 0};
    ConnectChoice groupCancel{ConnectChoice::Mode::GroupControl, true, false, 0, 0, "", 0};
    // Field update and loopback return the serial port with baud 0 even when TCP/IP is stored, and
    // a default choice on cancel.
    const ChooserCase cases[] = {
        {"group control, serial", [](frmConnectSensor& d) { d.SetControlGroupConnect(); }, false,
         "Select Group Control Connection", "Select", groupSerial, groupCancel},
        {"group control, TCP/IP", [](frmConnectSensor& d) { d.SetControlGroupConnect(); }, true,
         "Select Group Control Connection", "Select",
         ConnectChoice{ConnectChoice::Mode::GroupControl, false, true, 0, 0, "127.0.0.1", 0},
         groupCancel},
        {"firmware update (TCP/IP preferred)",
         [](frmConnectSensor& d) { d.SetFieldUpdateConnect(); }, true, "Select Update Connection",
         "Next", ConnectChoice{ConnectChoice::Mode::FieldUpdate, false, false, kSimPort, 0, "", 0},
         ConnectChoice{}},
        {"loopback test", [](frmConnectSensor& d) { d.SetLoopbackConnect(); }, false,
         "Select Loopback Connection", "Select",
         ConnectChoice{ConnectChoice::Mode::Loopback, false, false, kSimPort, 0, "", 0},
         ConnectChoice{}},
    };
    // Baud index 3 is stored; only group control over serial returns it, as 57600.
    prefs->IntParameter(Pref::CommunicationsBaudrate, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool cancel : {false, true}) {
            useIP(c.useIP);
            frmConnectSensor dialog;
            c.mode(dialog);
            dialog.show();
            EXPECT_EQ(dialog.windowTitle(), c.title);
            EXPECT_EQ(button(dialog, "cmdConnect")->text(), c.button);
            EXPECT_FALSE(shown(dialog, "fraScan"));
            EXPECT_FALSE(shown(dialog, "cboNetworkAddress"));
            EXPECT_FALSE(shown(dialog, "cmdAdvanced"));
            // Every mode except group control is serial only, hides the TCP/IP tick and keeps the
            // port frame. Group control hides the port frame only when it is over TCP/IP.
            const bool serialOnly = c.choice.mode != ConnectChoice::Mode::GroupControl;
            EXPECT_EQ(shown(dialog, "chkUseIP"), !serialOnly);
            EXPECT_EQ(shown(dialog, "fraCommPort"), !(c.useIP && !serialOnly));
            sim->clearRequestLog();
            button(dialog, cancel ? "cmdCancel" : "cmdConnect")->click();
            EXPECT_FALSE(dialog.isVisible());
            const ConnectChoice& got = dialog.Choice();
            const ConnectChoice& want = cancel ? c.cancelChoice : c.choice;
            EXPECT_EQ(int(got.mode), int(want.mode));
            EXPECT_EQ(got.Cancel, want.Cancel);
            EXPECT_EQ(got.UsingIP, want.UsingIP);
            EXPECT_EQ(got.Port, want.Port);
            EXPECT_EQ(got.BaudRate, want.BaudRate);
            // The address and port are checked only when group control is accepted over TCP/IP,
            // the one case that returns them.
            if (want.mode == ConnectChoice::Mode::GroupControl && !cancel && want.UsingIP) {
                EXPECT_EQ(got.IPAddress, "127.0.0.1");
                EXPECT_EQ(got.IPPort, sim->tcpPort());
            }
            // A chooser never sends a request, never connects and never raises a box.
            EXPECT_EQ(sim->requestCount(), 0);
            EXPECT_FALSE(gSensorSetup->SensorConnected());
            EXPECT_TRUE(boxes.requests.empty());
        }
    }
}

// Unlike a plain connect, where COM77 leads to the survey question, group control accepts the port
// without checking it and returns 77 silently.
TEST_F(SerialConnect, GroupControlSelectDoesNotCheckThePort) {
    useIP(false);
    frmConnectSensor dialog;
    dialog.SetControlGroupConnect();
    dialog.show();
    dialog.findChild<QComboBox*>("cboPorts")->setEditText("COM77");
    button(dialog, "cmdConnect")->click();
    EXPECT_EQ(dialog.Choice().Port, 77);
    EXPECT_TRUE(boxes.requests.empty());
}

// --- quick connect ---

TEST_F(SerialConnect, QuickConnectPressesConnectAfterTheLayout) {
    useIP(false);
    frmConnectSensor dialog;
    dialog.SetQuickConnect();
    dialog.show();
    for (const char* name : {"cmdConnect", "cmdCancel", "cmdScan", "cmdAdvanced"})
        EXPECT_FALSE(shown(dialog, name)) << name;
    ASSERT_TRUE(Wait::until([&] { return !dialog.isVisible(); }, 20000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(gSensorSetup->SensorConnected());
}

// A SYNC master sensor makes quick connect fail. Its box appears, and the dialog stays open with
// all four buttons shown again.
TEST_F(SerialConnect, QuickConnectThatFailsBringsTheButtonsBack) {
    sim->setSyncMaster(1, true);
    useIP(false);
    frmConnectSensor dialog;
    dialog.SetQuickConnect();
    dialog.show();
    ASSERT_TRUE(Wait::until([&] { return !boxes.requests.empty(); }, 20000));
    EXPECT_EQ(boxes.requests[0].text.left(45), "Brennomat has detected a sensor running in Ma");
    EXPECT_TRUE(dialog.isVisible());
    for (const char* name : {"cmdConnect", "cmdCancel", "cmdScan", "cmdAdvanced"})
        EXPECT_TRUE(shown(dialog, name)) << name;
}

// Quick connect over TCP/IP closes once connected, with port type 2.
TEST_F(SerialConnect, QuickConnectOverTcpIpConnects) {
    useIP(true);
    frmConnectSensor dialog;
    dialog.SetQuickConnect();
    dialog.show();
    ASSERT_TRUE(Wait::until([&] { return !dialog.isVisible(); }, 20000));
    EXPECT_TRUE(gSensorSetup->SensorConnected());
    EXPECT_EQ(gModbus->PortType(), 2);
}

// Every mapped port is opened and held first; whether each open succeeds is not checked. Quick
// connect then raises a single scan box and closes the dialog itself as Rejected, with no further
// box.
TEST_F(SerialConnect, QuickConnectWithoutAnyPortPressesCancel) {
    // Every port of this machine held by someone else.
    std::vector<std::unique_ptr<clsComPort>> holders;
    for (int number : ComPortMap::instance().numbers()) {
        holders.push_back(std::make_unique<clsComPort>());
        holders.back()->OpenComPort(short(number), 9600);
    }
    useIP(false);
    frmConnectSensor dialog;
    dialog.SetQuickConnect();
    dialog.show();
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(recorded()[0],
              (Box{BoxKind::Big, BoxQuestion, "Com Port Scan",
                   "There are no available Communication Ports in the current range of 1 to 255 "
                   "on this PC!" +
                       kSurveyOffer}));
    ASSERT_TRUE(Wait::until([&] { return !dialog.isVisible(); }, 10000));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(gSensorSetup->SensorConnected());
    EXPECT_EQ(boxes.requests.size(), 1u);
}

// The tick starts from the stored preference, and clicking it writes the new value straight back
// to the preference.
TEST_F(SerialConnect, CopyWorkspaceTickFollowsThePreference) {
    prefs->BoolParameter(Pref::CommunicationsCopyWorkspace, false);
    auto dialog = openDialog();
    auto* copy = dialog->findChild<QCheckBox*>("chkCopyWorkspace");
    EXPECT_FALSE(copy->isChecked());
    QTest::mouseClick(copy, Qt::LeftButton, {}, QPoint(5, copy->height() / 2));
    EXPECT_TRUE(prefs->BoolParameter(Pref::CommunicationsCopyWorkspace));
}

} // namespace
