// Live data of the cyclic read task: stored in the Sensor set-up and handed to the one shown
// window that takes it, found by name; read errors routed the same way.
#include "DeviceFixture.h"
#include "platform/Wait.h"
#include "platform/WindowRegistry.h"
#include "sensor/LiveDataRouting.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <QWidget>
#include <map>

namespace {

// A stand-in for a receiving window: counts the calls and notes the cycle count the Sensor set-up
// held at each.
class ProbeWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProbeWindow(const QString& name) {
        setObjectName(name);
        WindowRegistry::add(this);
    }
    Q_INVOKABLE void NewData() {
        ++newData;
        lastCycleCount = gSensorSetup ? gSensorSetup->Fields().CycleCount : -1;
    }
    Q_INVOKABLE void ErrorInData() { ++errors; }
    Q_INVOKABLE void ProcessDistance() {
        ++distances;
        distanceBeforeNewData = newData == 0;
    }
    void reset() { newData = errors = distances = 0; }

    int newData = 0;
    int errors = 0;
    int distances = 0;
    bool distanceBeforeNewData = false;
    int lastCycleCount = -1;
};

class LiveData : public DeviceFixture {
public:
    void SetUp() override {
        DeviceFixture::SetUp();
        gSensorSetup = &setup;
        main = std::make_unique<ProbeWindow>("frmMainNew");
        wizard = std::make_unique<ProbeWindow>("frmTRCalibrate");
        logger = std::make_unique<ProbeWindow>("frmLogging");
        test = std::make_unique<ProbeWindow>("frmTest");
        gMainForm = main.get();
        LiveDataRouting::connectTaskEvents(&bus->modbus());
    }
    void TearDown() override {
        bus->modbus().KillReadTask();
        gMainForm = nullptr;
        gSensorSetup = nullptr;
        DeviceFixture::TearDown();
    }
    void resetAll() {
        for (ProbeWindow* w : windows())
            w->reset();
    }
    std::vector<ProbeWindow*> windows() {
        return {main.get(), wizard.get(), logger.get(), test.get()};
    }
    // Runs the task until the main window had `n` live events or `errors` read errors.
    bool runTaskUntil(const std::function<bool()>& done) {
        if (!bus->modbus().ProcReadTask(25))
            return false;
        const bool ok = Wait::until(done, 20000);
        bus->modbus().KillReadTask();
        return ok;
    }

    std::unique_ptr<ProbeWindow> main, wizard, logger, test;
};

TEST_P(LiveData, TaskEventsReachTheSensorSetUpAndTheMainWindow) {
    main->show();
    sensor().setTargetDistance(1, 4321);
    ASSERT_TRUE(runTaskUntil([&] { return main->newData >= 3; }));
    EXPECT_EQ(setup.Fields().LiveDistance, 4321);
    EXPECT_EQ(setup.RegisterImage[520], 4321);
    EXPECT_EQ(setup.Fields().ReferenceTargetStatus, 1);
    EXPECT_EQ(main->errors, 0);
    EXPECT_EQ(wizard->newData + logger->newData + test->distances, 0);
    // Only the live block: the rest of the record is as it was.
    EXPECT_EQ(setup.Fields().ModelID, 1000);
    EXPECT_EQ(setup.Fields().MinRange, 0);
}

// Which window is told, by which are shown.
TEST_P(LiveData, RoutingFollowsTheShownWindows) {
    ASSERT_TRUE(runTaskUntil([&] { return main->newData >= 1; }));
    struct Case {
        bool test, wizard, logger, main;
        QString receiver;
        QString errorReceiver; // empty: nobody
    };
    const QString M = "frmMainNew", W = "frmTRCalibrate", L = "frmLogging";
    const std::vector<Case> cases = {
        {false, false, false, true, M, M},
        {false, false, false, false, M, M}, // a hidden main window takes them all the same
        {false, true, false, true, W, W},
        {false, false, true, true, L, ""},
        {false, true, true, true, W, ""},
        {true, false, false, false, M, M},
        {true, true, true, true, W, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.test << c.wizard << c.logger << c.main);
        test->setVisible(c.test);
        wizard->setVisible(c.wizard);
        logger->setVisible(c.logger);
        main->setVisible(c.main);
        resetAll();
        setup.NewTaskData();
        setup.ErrorTaskData();
        for (ProbeWindow* w : windows()) {
            if (w == test.get())
                continue;
            const QString name = w->objectName();
            EXPECT_EQ(w->newData, name == c.receiver ? 1 : 0) << name.toStdString();
            EXPECT_EQ(w->errors, name == c.errorReceiver ? 1 : 0) << name.toStdString();
        }
        EXPECT_EQ(test->newData + test->errors, 0);
        EXPECT_EQ(test->distances, c.test ? 1 : 0);
        if (c.test) {
            EXPECT_TRUE(test->distanceBeforeNewData);
        }
    }
}

// Names compare without regard to case; a loaded but hidden window does not count.
TEST_P(LiveData, WindowNamesIgnoreLetterCase) {
    ASSERT_TRUE(runTaskUntil([&] { return main->newData >= 1; }));
    ProbeWindow upper("FRMLOGGING");
    upper.show();
    logger->hide();
    resetAll();
    upper.reset();
    setup.NewTaskData();
    EXPECT_EQ(upper.newData, 1);
    EXPECT_EQ(logger->newData + main->newData, 0);
}

TEST_P(LiveData, TaskErrorsReachTheWindowsAndFailedDataIsSilent) {
    main->show();
    ASSERT_TRUE(runTaskUntil([&] { return main->newData >= 1; }));
    const int cycle = setup.Fields().CycleCount;
    const auto live = setup.RegisterImage;

    failRegisters(520, 527);
    resetAll();
    ASSERT_TRUE(runTaskUntil([&] { return main->errors >= 2; }));
    EXPECT_EQ(main->newData, 0);
    EXPECT_EQ(bus->modbus().ErrorString(), "Error(2) Illegal Data Address");

    // A completion whose data cannot be fetched changes nothing and tells nobody.
    resetAll();
    setup.NewTaskData();
    EXPECT_EQ(main->newData, 0);
    EXPECT_EQ(setup.Fields().CycleCount, cycle);
    EXPECT_EQ(setup.RegisterImage, live);
}

// Errors of one-shot requests are no task errors.
TEST_P(LiveData, OneShotErrorsAreNotRouted) {
    main->show();
    failRegisters(800, 800);
    EXPECT_FALSE(setup.TestSensorAddress(1));
    TestSupport::deliverPostedEvents();
    EXPECT_EQ(main->errors, 0);
}

// Live events that arrive while a set-up read waits stay in the image and the record: the read
// takes over only the blocks it read.
TEST_P(LiveData, ReadSensorKeepsLiveDataArrivingDuringTheRead) {
    main->show();
    sim::FaultRule slow;
    slow.function = 3;
    slow.firstRegister = slow.lastRegister = 768;
    slow.fault = sim::Fault::delay(120);
    sensor().addFault(slow);
    ASSERT_TRUE(bus->modbus().ProcReadTask(25));
    ASSERT_TRUE(Wait::until([&] { return main->newData >= 1; }, 20000));
    const int before = main->newData;
    ASSERT_TRUE(setup.ReadSensor());
    ASSERT_GT(main->newData, before);
    EXPECT_EQ(setup.Fields().CycleCount, main->lastCycleCount);
    EXPECT_EQ(setup.RegisterImage[521] & 0xFF, main->lastCycleCount);
}

// A window without the handler is a programming error: told once per window and method, not at
// every reading.
TEST_P(LiveData, AMissingHandlerIsToldOncePerWindowAndMethod) {
    ASSERT_TRUE(runTaskUntil([&] { return main->newData >= 1; }));
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    for (int window = 0; window < 2; ++window) {
        QWidget bare;
        bare.setObjectName("frmMainNew");
        gMainForm = &bare;
        for (int reading = 0; reading < 5; ++reading) {
            setup.NewTaskData();
            setup.ErrorTaskData();
        }
        gMainForm = main.get();
    }
    qInstallMessageHandler(previous);
    const QStringList once = {"Live data: window frmMainNew has no method NewData",
                              "Live data: window frmMainNew has no method ErrorInData"};
    EXPECT_EQ(messages, once + once) << messages.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Transports, LiveData,
                         ::testing::Values(SimTransport::Tcp, SimTransport::Pty), transportName);

} // namespace

#include "test_device_live.moc"
