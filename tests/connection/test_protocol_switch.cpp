// "Advanced" of the connection dialog and the protocol switch dialog against the simulated
// sensor on its pty pair: the probe's mode text, the three writes of a switch, and the
// switch's failures.
#include "ConnectFixture.h"
#include "SensorRegisters.h"
#include "connection/SensorProbe.h"
#include "connection/frmConnectAdvanced.h"
#include "support/LayoutCheck.h"
#include "support/ModalDriver.h"
#include "support/PtyPair.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

using MessageService::BoxKind;
// The probe's Modbus mode text; the expected status is always "Status: " followed by it, both when
// probing and after a switch to Modbus.
const QString kModbusMode = QStringLiteral("Modbus (Brennomat compatible)");
const QString kErrorStatus = QStringLiteral("Status: Error communicating with sensor.");

// Counts the showings of windows of one name while it lives.
class ShowWatch : public QObject {
public:
    // Installs itself as a filter on the whole application, so it sees the Show event of every
    // window, including modal dialogs that other code opens.
    explicit ShowWatch(QString name) : name_(std::move(name)) { qApp->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->objectName() == name_)
            ++shown;
        // Returning false passes every event on unchanged, so counting never stops or alters a
        // window's showing.
        return false;
    }

private:
    QString name_;
};

class ProtocolSwitch : public ConnectFixture {
protected:
    // A missing label yields "<missing>" rather than a null dereference, so a wrong object name
    // shows up as a failed comparison.
    static QString labelText(QWidget* w, const char* name) {
        auto* label = w->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing>");
    }

    // The writes that reached the sensor, as (register, value).
    QVector<QPair<int, uint16_t>> writes() const {
        QVector<QPair<int, uint16_t>> out;
        // Only function 16 requests count as writes, and only their first value is kept; a write
        // with no values is skipped.
        for (const auto& r : sim->requestLog())
            if (r.function == 16 && !r.values.isEmpty())
                out.append({r.startRegister, r.values[0]});
        return out;
    }

    // Sets register 0 and its RAM copy alike, so the sensor runs with that configuration.
    void setConfig(uint16_t value) {
        // Writes the same value to register 0 and to the RAM base of unit 1, so the stored and
        // running configurations agree before a switch.
        for (int r : {0, sim::reg::kRamBase})
            sim->setRegister(1, r, value);
    }

    // Opens the switch dialog directly, without the connection dialog, on unit 1 at 9600 baud with
    // an empty mode text; the caller owns it and it stays shown until Exit.
    std::unique_ptr<frmConnectAdvanced> openSwitch(short port = kSimPort) {
        auto dialog = std::make_unique<frmConnectAdvanced>();
        dialog->Port = port;
        dialog->SlaveID = 1;
        dialog->BaudRate = 9600;
        dialog->SetASCIIMode(QString());
        dialog->show();
        return dialog;
    }
};

TEST_F(ProtocolSwitch, AdvancedProbesTheSelectedSettingsAndNamesTheMode) {
    struct Case {
        const char* name;
        std::function<void(ProtocolSwitch&)> prepare;
        std::optional<QString> status; // the switch dialog's status; none: it never opens
        std::vector<Box> boxes;
    };
    // An open pseudo-terminal with nothing behind it, so the probe finds a port but never gets a
    // reply.
    PtyPair silent;
    ASSERT_TRUE(silent.isOpen());
    const Case cases[] = {
        {"Modbus sensor", [](ProtocolSwitch&) {}, "Status: " + kModbusMode, {}},
        {"streaming sensor",
         [](ProtocolSwitch& f) { f.sim_()->setStreaming(1, true); },
         QStringLiteral("Status: ASCII Stream"),
         {}},
        {"SYNC master",
         [](ProtocolSwitch& f) { f.sim_()->setSyncMaster(1, true); },
         QStringLiteral("Status: "),
         {}},
        {"nobody answers",
         [&](ProtocolSwitch& f) {
             // Maps the silent port number to the silent pty and selects it, replacing the
             // simulator port set before prepare runs.
             ComPortMap::instance().addEntry(kSilentPort, silent.slavePath());
             f.prefs->IntParameter(Pref::CommunicationsCommPort, kSilentPort);
         },
         std::nullopt,
         {{BoxKind::Small, BoxWarning, "Advanced Connect",
           "No Sensor Found at selected parameters."}}},
        {"no port",
         [](ProtocolSwitch& f) { f.prefs->IntParameter(Pref::CommunicationsCommPort, 300); },
         std::nullopt,
         {{BoxKind::Small, BoxError, "Modbus Connect",
           "There are no available Communication Ports on this PC!"}}},
    };
    useShortTimeouts(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh simulator for each case keeps one case's streaming, SYNC or fault setup out of
        // the next.
        sim.reset();
        startSimulator();
        prefs->IntParameter(Pref::CommunicationsCommPort, kSimPort);
        prefs->IntParameter(Pref::CommunicationsNetAddress, 1);
        c.prepare(*this);
        frmConnectSensor dialog;
        dialog.show();
        boxes.clear();
        // Stays "<not shown>" if the switch dialog never appears, so a failed comparison names
        // that cause.
        QString status = QStringLiteral("<not shown>");
        QStringList values;
        ShowWatch watch("frmConnectAdvanced");
        std::shared_ptr<ModalDriver::Run> run;
        // The driver is armed only for cases that expect the dialog. It records the labels, checks
        // that the connection dialog still counts as connecting while the dialog is up, then
        // presses Exit, with a 15000 ms limit.
        if (c.status)
            run = ModalDriver::whenShown(
                "frmConnectAdvanced",
                [&](QWidget* w) {
                    status = labelText(w, "lblStatus");
                    values = {labelText(w, "lblPort"), labelText(w, "lblBaudRate"),
                              labelText(w, "lblSlaveID")};
                    EXPECT_TRUE(dialog.Connecting());
                    ModalDriver::click(w, "cmdExit");
                },
                15000);
        // The checks below run after the click returns, by which time the driver has already
        // closed any switch dialog.
        button(dialog, "cmdAdvanced")->click();
        EXPECT_EQ(recorded(), c.boxes);
        EXPECT_EQ(watch.shown, c.status ? 1 : 0);
        if (c.status) {
            EXPECT_TRUE(run->ran && !run->timedOut);
            EXPECT_EQ(status, *c.status);
            EXPECT_EQ(values, (QStringList{"Port: COM41", "Baudrate: 9600", "Network Address: 1"}));
        }
        // Every case, whether or not the dialog opened, must leave the connection dialog open and
        // idle and the bus closed.
        EXPECT_FALSE(dialog.Connecting());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(gModbus->MB()->isOpen());
        // Removed every time, even for cases that never added it, so the silent entry cannot reach
        // a later case.
        ComPortMap::instance().removeEntry(kSilentPort);
    }
}

// Every choice must make exactly three writes in this order: 1 to the RAM base, the new value to
// register 0, then the same value to the RAM base.
TEST_F(ProtocolSwitch, EachChoiceWritesTheRamCommandRegisterAndRegisterZero) {
    const struct {
        const char* button;
        uint16_t before;
        uint16_t after;
        QString status;
    } cases[] = {
        {"cmdDisable", 0x00A3, 0x00A1, "Status: " + kModbusMode},
        {"cmdEnable", 0x00A3, 0x00A4, QStringLiteral("Status: ASCII Stream")},
        {"cmdDisable", 0x00A1, 0x00A1, "Status: " + kModbusMode}, // already Modbus
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        SCOPED_TRACE(c.before);
        sim.reset();
        startSimulator();
        setConfig(c.before);
        auto dialog = openSwitch();
        // Cleared after the dialog opens, so only the switch's own requests are logged.
        sim->clearRequestLog();
        button(*dialog, c.button)->click();
        EXPECT_EQ(dialog->findChild<QLabel*>("lblStatus")->text(), c.status);
        EXPECT_EQ(writes(),
                  (QVector<QPair<int, uint16_t>>{
                      {sim::reg::kRamBase, 1}, {0, c.after}, {sim::reg::kRamBase, c.after}}));
        EXPECT_FALSE(gModbus->MB()->isOpen());
        // The low three bits decide which probe result is expected. For example, 0x00A4 & 7 = 4
        // expects a stream, while 0x00A1 & 7 = 1 expects normal Modbus.
        const bool streams = (c.after & 7) == 4;
        // Probing after the switch confirms that the sensor now runs with the value written.
        EXPECT_EQ(SensorProbe::LookAtStream(kSimPort, 1, 9600),
                  streams ? StreamProbeAscii : StreamProbeNormal);
        EXPECT_TRUE(dialog->isVisible());
        button(*dialog, "cmdExit")->click();
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(ProtocolSwitch, FailuresShowTheErrorStatusAndCloseTheBus) {
    struct Case {
        const char* name;
        short timeoutMs;
        std::function<void(ProtocolSwitch&)> prepare;
        short port;
        QString status;
        int firstWrites; // writes of 1 to register 256
        int unanswered;  // of them
        bool finished;   // register 0 and 256 written after them
        int requests;    // all the switch sent
    };
    // Unanswered tries wait out the time-out on purpose; a sensor's reply comes well within it.
    const Case cases[] = {
        {"seven tries unanswered", 1000,
         [](ProtocolSwitch& f) {
             // Seven silent tries and then an answered one make eight first writes. A request on
             // register 0 and the two final writes follow, giving 8 + 1 + 2 = 11 requests.
             sim::FaultRule rule;
             rule.firstRegister = rule.lastRegister = sim::reg::kRamBase;
             rule.times = 7;
             rule.fault = sim::Fault::noReply();
             f.sim_()->addFault(rule);
         },
         kSimPort, "Status: " + kModbusMode, 8, 7, true, 11},
        {"never answered", 20,
         [](ProtocolSwitch& f) {
             // With no count set, the case expects every first write to go unanswered. The switch
             // then stops after kFirstWriteTries writes and sends nothing else, and the 20 ms
             // time-out keeps this short.
             sim::FaultRule rule;
             rule.firstRegister = rule.lastRegister = sim::reg::kRamBase;
             rule.fault = sim::Fault::noReply();
             f.sim_()->addFault(rule);
         },
         kSimPort, kErrorStatus, frmConnectAdvanced::kFirstWriteTries,
         frmConnectAdvanced::kFirstWriteTries, false, frmConnectAdvanced::kFirstWriteTries},
        {"register 0 unreadable", 2000, [](ProtocolSwitch& f) { f.failRegisters(0, 0); }, kSimPort,
         kErrorStatus, 1, 0, false, 2},
        {"port does not open", 100, [](ProtocolSwitch&) {}, 77, kErrorStatus, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.reset();
        startSimulator();
        setConfig(0x00A3);
        // Set after the reset, because each case needs its own time-out.
        useShortTimeouts(c.timeoutMs);
        c.prepare(*this);
        auto dialog = openSwitch(c.port);
        sim->clearRequestLog();
        // Counting on the client side includes tries the simulator never logged, so the total
        // request count stays exact even when the logged writes do not.
        const int sentBefore = gModbus->MB()->requestsSent();
        button(*dialog, "cmdDisable")->click();
        EXPECT_EQ(dialog->findChild<QLabel*>("lblStatus")->text(), c.status);
        EXPECT_EQ(gModbus->MB()->requestsSent() - sentBefore, c.requests);
        // The simulator may miss an unanswered try: the serial client purges the port before
        // the next request, which on the pseudo-terminal takes back a frame the simulator,
        // loaded by other tests, has not read yet.
        const auto w = writes();
        // The logged first writes may fall short by up to the number of unanswered tries. In the
        // seven-tries case, between 8 - 7 = 1 and 8 of them must appear.
        EXPECT_LE(w.count({sim::reg::kRamBase, 1}), c.firstWrites);
        EXPECT_GE(w.count({sim::reg::kRamBase, 1}), c.firstWrites - c.unanswered);
        // 0x00A1 reaches register 0 only in cases where the switch completes.
        EXPECT_EQ(w.count({0, 0x00A1}), c.finished ? 1 : 0);
        EXPECT_FALSE(gModbus->MB()->isOpen());
        EXPECT_FALSE(dialog->Switching());
    }
}

TEST_F(ProtocolSwitch, ButtonsDoNothingWhileASwitchRuns) {
    setConfig(0x00A3);
    auto dialog = openSwitch();
    sim->clearRequestLog();
    bool wasSwitching = false;
    // The zero-delay timer fires inside the click below, while the switch is still running its
    // wait. There it checks that the dialog reports switching and that no button or close request
    // takes effect.
    QTimer::singleShot(0, dialog.get(), [&] {
        wasSwitching = dialog->Switching();
        button(*dialog, "cmdEnable")->click();
        button(*dialog, "cmdDisable")->click();
        button(*dialog, "cmdExit")->click();
        // A close request during a switch must leave the dialog visible.
        dialog->close();
        EXPECT_TRUE(dialog->isVisible());
    });
    button(*dialog, "cmdDisable")->click();
    ASSERT_TRUE(wasSwitching);
    // Exactly one switch's three writes, so none of the nested clicks started another.
    EXPECT_EQ(writes(), (QVector<QPair<int, uint16_t>>{
                            {sim::reg::kRamBase, 1}, {0, 0x00A1}, {sim::reg::kRamBase, 0x00A1}}));
    EXPECT_TRUE(dialog->isVisible());
    // Idle again: Exit closes it.
    button(*dialog, "cmdExit")->click();
    EXPECT_FALSE(dialog->isVisible());
}

// Filled as the connection dialog fills it, with the widest values, the dialog still shows
// every text whole: it takes its size before the three values arrive.
TEST_F(ProtocolSwitch, EveryTextWholeWithTheValuesFilledIn) {
    // An empty mode text is included along with both named modes.
    for (const QString& mode : {QStringLiteral("ASCII Stream"), kModbusMode, QString()}) {
        SCOPED_TRACE(mode.toStdString());
        frmConnectAdvanced dialog;
        // The widest values: port 255, unit 247, 115200 baud.
        dialog.Port = 255;
        dialog.SlaveID = 247;
        dialog.BaudRate = 115200;
        dialog.SetASCIIMode(mode);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(labelText(&dialog, "lblPort"), "Port: COM255");
        EXPECT_TRUE(LayoutCheck::textsWhole(&dialog));
    }
}

TEST_F(ProtocolSwitch, InformationTextKeepsItsLinesAndIndents) {
    auto dialog = openSwitch();
    // The text is split on '\n', so the checks below compare whole lines, including their leading
    // spaces.
    const QStringList lines = dialog->findChild<QLabel*>("lblInfo")->text().split('\n');
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], "Using the buttons below, the serial data interface protocol can be "
                        "selected as either Modbus (Brennomat compatible), or ASCII streaming to "
                        "connect with simpler devices.");
    EXPECT_EQ(lines[4], "      Byte5 Byte4 Byte3 Byte2 Byte1 CR");
    EXPECT_EQ(lines[7], "            CR is a carriage return (13 Decimal / 0x0D Hex)");
    EXPECT_EQ(lines[9], "If using ASCII streaming, remember to reenable it after using Brennomat.");
    for (int blank : {1, 3, 8})
        EXPECT_TRUE(lines[blank].isEmpty()) << blank;
    EXPECT_EQ(dialog->windowTitle(), "Connect Sensor - Advanced Functions");
}

} // namespace
