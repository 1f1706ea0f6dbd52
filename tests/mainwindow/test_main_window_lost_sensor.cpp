// The main window with a sensor that goes away under the live readings, against the simulated
// sensor stopped and started again: the watchdog reports it; a TCP/IP sensor that comes back
// on its port is polled again by itself and the notice goes; a serial device that has gone
// leaves the program idle (no spinning on the dead port), and once it is back under the name
// its COM number gives it is polled again by itself and the notice goes.
#include "MainWindowFixture.h"

#include "platform/ComPortMap.h"
#include "support/DeviceLink.h"
#include "support/Relay.h"
#include "support/SwitchWhenUnanswered.h"
#include "support/TaskEventLog.h"
#include "support/TestSupport.h"
#include "support/ThreadCounters.h"

#include <QElapsedTimer>
#include <QLabel>

namespace {

constexpr short kComPort = 46;

bool lostNoticeShown(const frmMainNew* form) {
    return !form->lblNoCommunications->isHidden() &&
           form->lblNoCommunications->text() == "Lost Sensor Communications";
}

sim::SimOptions serialSensor() {
    sim::SimOptions options;
    options.pty = true;
    options.baudRate = 9600;
    return options;
}

// The registers a Move Workspace to Sensor writes.
QVector<uint16_t> setUpOf(const sim::SimulatedSensor& s) {
    return s.registers(1, 0, 520) + s.registers(1, 768, 769);
}

class LostSensor : public MainWindow {
protected:
    // One message says that another sensor answers at the COM port; the connection has ended,
    // and a Move Workspace to Sensor then writes nothing into `other`, which got the identity
    // read alone.
    void expectToldAndNothingWritten(const sim::SimulatedSensor& other,
                                     const QVector<uint16_t>& before,
                                     const QString& where = QStringLiteral("COM%1").arg(kComPort)) {
        ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(boxes.texts()[0].startsWith(
            QStringLiteral("Another sensor answers at %1, address 1").arg(where)))
            << boxes.texts()[0].toStdString();
        EXPECT_FALSE(gSensorSetup->SensorConnected());
        EXPECT_FALSE(gModbus->MB()->isOpen());

        // Move Workspace to Sensor as the menu gives it.
        form->mnuWriteSensor->trigger();
        TestSupport::deliverPostedEvents();
        EXPECT_EQ(setUpOf(other), before);
        const auto log = other.requestLog();
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].function, 3);
        EXPECT_EQ(log[0].startRegister, 800);
        EXPECT_EQ(log[0].count, 4);
    }

    // Starts the simulator, points the link at it and connects at start, as "AUTO" does.
    void connectBehind(DeviceLink& link, sim::SimulatedSensor& simulator) {
        ASSERT_TRUE(simulator.start());
        ASSERT_TRUE(link.pointAt(simulator.ptyPath()));
        load(QStringLiteral("AUTO COM1,%1,0").arg(kComPort));
        showAndActivate();
        ASSERT_TRUE(
            Wait::until([] { return gSensorSetup && gSensorSetup->SensorConnected(); }, 15000))
            << boxes.texts().join(" | ").toStdString();
    }
};

TEST_F(MainWindow, ATcpSensorThatRestartsIsPolledAgainAndTheNoticeGoes) {
    auto simulator = startSimOnFourDigitPort();
    ASSERT_TRUE(simulator);
    const int port = simulator->tcpPort();
    load(QStringLiteral("AUTO IP1,127.0.0.1,%1").arg(port));
    showAndActivate();
    ASSERT_TRUE(Wait::until([] { return gSensorSetup && gSensorSetup->SensorConnected(); }, 15000))
        << boxes.texts().join(" | ").toStdString();
    ASSERT_EQ(gCurrentView, 1);

    simulator->stop();
    ASSERT_TRUE(Wait::until([&] { return lostNoticeShown(form); }, 15000));

    // Back on its port: the first attempt to connect again reads; before it only the lost
    // connection's error (an attempt refused before the sensor was back, or one held back by
    // the poll period), never a request that waited in vain.
    TaskEventLog log(gModbus->MB());
    ASSERT_TRUE(simulator->start());
    ASSERT_EQ(simulator->tcpPort(), port);
    EXPECT_TRUE(Wait::until([&] { return !lostNoticeShown(form); }, 15000));
    EXPECT_TRUE(gSensorSetup->SensorConnected());
    const std::vector<int> codes = log.codesUntilReading(0);
    ASSERT_FALSE(codes.empty());
    for (size_t i = 0; i + 1 < codes.size(); ++i)
        EXPECT_EQ(codes[i], ModbusMaster::TcpConnectionFailed) << "event " << i;
    EXPECT_EQ(codes.back(), ModbusMaster::Ok);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(LostSensor, ASerialSensorThatIsGoneLeavesTheProgramIdleAndIsPolledAgainWhenItIsBack) {
    sim::SimulatedSensor simulator(serialSensor());
    DeviceLink link(kComPort);
    connectBehind(link, simulator);
    ASSERT_EQ(gCurrentView, 1);
    TaskEventLog log(gModbus->MB());

    ASSERT_TRUE(link.pointAway());
    simulator.stop();
    ASSERT_TRUE(Wait::until([&] { return lostNoticeShown(form); }, 15000));

    // Two seconds of real time with the notice up: a few writes a poll period at most (a
    // thread spinning on the dead port makes hundreds of thousands).
    const auto before = ThreadCounters::systemCalls();
    const double cpuBefore = ThreadCounters::processorSeconds();
    QElapsedTimer window;
    window.start();
    Wait::yieldFor(2000);
    if (before) {
        EXPECT_LT(ThreadCounters::systemCalls()->writes - before->writes, 1500)
            << "write calls in " << window.elapsed() << " ms";
    } else {
        EXPECT_LT(ThreadCounters::processorSeconds() - cpuBefore, 0.5 * window.elapsed() / 1000.0);
    }
    EXPECT_TRUE(lostNoticeShown(form));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();

    // The device back under a new name: the first look for it opens the port and reads, and
    // the notice goes with no Disconnect.
    ASSERT_TRUE(simulator.start());
    ASSERT_TRUE(link.pointAt(simulator.ptyPath()));
    const int attemptsBack = gModbus->MB()->reopenAttempts();
    const size_t eventsBack = log.size();
    EXPECT_TRUE(Wait::until([&] { return !lostNoticeShown(form); }, 15000));
    EXPECT_GT(log.readingsSince(eventsBack), 0);
    EXPECT_EQ(log.firstAfterAttempt(attemptsBack), ModbusMaster::Ok);
    EXPECT_EQ(gModbus->MB()->reopenAttempts(), attemptsBack + 1);
    EXPECT_TRUE(gSensorSetup->SensorConnected());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();

    form->mnuDisconnect_Click();
    EXPECT_FALSE(gSensorSetup->SensorConnected());
}

// Another sensor (another model) behind the link once the adapter is back: its identity is
// read, nothing else; the connection ends with a message, and a Move Workspace to Sensor tried
// then writes nothing into it.
TEST_F(LostSensor, AnotherSensorBehindTheLinkEndsTheConnectionWithAMessage) {
    sim::SimulatedSensor first(serialSensor());
    DeviceLink link(kComPort);
    connectBehind(link, first);
    const QString connectedCaption = form->windowTitle();
    ASSERT_TRUE(connectedCaption.contains("Sensor =")) << connectedCaption.toStdString();

    ASSERT_TRUE(link.pointAway());
    first.stop();
    sim::SimOptions options = serialSensor();
    options.modelId = 3000;
    sim::SimulatedSensor second(options);
    ASSERT_TRUE(second.start());
    const QVector<uint16_t> before = setUpOf(second);
    ASSERT_TRUE(link.pointAt(second.ptyPath()));

    ASSERT_TRUE(Wait::until([&] { return !boxes.texts().isEmpty(); }, 15000));
    EXPECT_NE(form->windowTitle(), connectedCaption);
    expectToldAndNothingWritten(second, before);
}

// Another sensor behind an adapter whose port stays open, at the first command Connect sends
// once it has read the set-up: that command goes unanswered (the cable moved), and from then
// on the bus serves the sensor Connect read alone; the other one gets the identity read and
// nothing more, and the user is told.
class SwapAfterConnectsRead : public LostSensor, public ::testing::WithParamInterface<bool> {};

TEST_P(SwapAfterConnectsRead, TheOtherSensorGetsOnlyTheIdentityRead) {
    const bool tcp = GetParam();
    sim::SimOptions options = serialSensor();
    options.tcp = tcp;
    options.pty = !tcp;
    sim::SimulatedSensor first(options);
    ASSERT_TRUE(first.start());
    options.modelId = 3000;
    sim::SimulatedSensor second(options);
    ASSERT_TRUE(second.start());
    Relay relay(tcp ? Relay::Kind::Tcp : Relay::Kind::Serial);
    ASSERT_TRUE(relay.isOpen());
    const auto forwardTo = [&](const sim::SimulatedSensor& s) {
        return tcp ? relay.forwardToPort(s.tcpPort()) : relay.forwardToDevice(s.ptyPath());
    };
    ASSERT_TRUE(forwardTo(first));
    if (!tcp)
        ComPortMap::instance().addEntry(kComPort, relay.devicePath());
    const QVector<uint16_t> before = setUpOf(second);

    // The clear-delta-teach command (register 529) is the first thing after the set-up read:
    // it goes nowhere, and the cable then leads to the other sensor.
    sim::FaultRule rule;
    rule.function = 16;
    rule.firstRegister = 529;
    rule.lastRegister = 529;
    rule.times = 1;
    rule.fault = sim::Fault::noReply();
    first.addFault(rule);
    SwitchWhenUnanswered cableMoved(first, [&] { forwardTo(second); });

    load(tcp ? QStringLiteral("AUTO IP1,127.0.0.1,%1").arg(relay.tcpPort())
             : QStringLiteral("AUTO COM1,%1,0").arg(kComPort));
    // Connect runs from the activation and waits out the unanswered command's time-out
    // (seconds over TCP/IP) before the window counts as active.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(Wait::until([&] { return !boxes.texts().isEmpty(); }, 30000));
    EXPECT_TRUE(cableMoved.switched()) << "the command after the set-up read was sent";
    expectToldAndNothingWritten(
        second, before,
        tcp ? QStringLiteral("IP address 127.0.0.1 port %1").arg(relay.tcpPort())
            : QStringLiteral("COM%1").arg(kComPort));
    ComPortMap::instance().removeEntry(kComPort);
}

INSTANTIATE_TEST_SUITE_P(Routes, SwapAfterConnectsRead, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Tcp" : "Serial");
                         });

} // namespace
