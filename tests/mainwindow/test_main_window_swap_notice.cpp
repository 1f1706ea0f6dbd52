// Another sensor answering where the connected one was is said at once, whatever runs then:
// - the data logger recording: the message comes while the logger is open, the recording ends
//   as Stop ends it, and its file keeps the readings up to the break and nothing after;
// - Output Test running: the test stops, and the message says why; the calibration wizard
//   closes;
// - a command whose own request meets the other sensor (the moves between Workspace and
//   Sensor, the re-read after a change at the sensor, the Communications dialog, the range
//   test, the store as defaults): the one message about the other sensor, no error of the
//   command's own beside it, and nothing reported as done.
// The sensor is swapped as in the field: a simulated sensor behind the COM number's link (or on
// the TCP port) stops, and another model answers there.
#include "MainWindowFixture.h"

#include "maintenance/frmAnalogTest.h"
#include "monitoring/LogFile.h"
#include "monitoring/frmLogging.h"
#include "support/DeviceLink.h"
#include "support/TaskEventLog.h"
#include "support/TestSupport.h"
#include "ui/PictureButton.h"
#include "ui/clsToolBarItem.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <memory>
#include <set>

namespace {

constexpr short kComPort = 47;
const QString kOtherSensor = QStringLiteral("Another sensor answers at ");

sim::SimOptions serialSensor(uint16_t model = 1000) {
    sim::SimOptions options;
    options.pty = true;
    options.baudRate = 9600;
    options.modelId = model;
    return options;
}

sim::SimOptions tcpSensor(uint16_t model, uint16_t port = 0) {
    sim::SimOptions options;
    options.tcp = true;
    options.tcpPort = port;
    options.modelId = model;
    return options;
}

// What a sensor received: only the read of its identity (registers 800 to 803)?
bool onlyTheIdentityRead(const sim::SimulatedSensor& sensor) {
    const auto log = sensor.requestLog();
    return log.size() == 1 && log[0].function == 3 && log[0].startRegister == 800 &&
           log[0].count == 4;
}

QVector<uint16_t> setUpRegisters(const sim::SimulatedSensor& sensor) {
    return sensor.registers(1, 0, 520) + sensor.registers(1, 768, 769);
}

class SwapNotice : public MainWindow {
protected:
    void TearDown() override {
        boxes.onShow = nullptr;
        MainWindow::TearDown();
    }

    // A sensor of the model started: on a pseudo-terminal, or on a TCP port that the connection
    // settings can name.
    static std::unique_ptr<sim::SimulatedSensor> startSensor(bool tcp, uint16_t model) {
        if (tcp)
            return startSimOnFourDigitPort(tcpSensor(model));
        auto sensor = std::make_unique<sim::SimulatedSensor>(serialSensor(model));
        return sensor->start() ? std::move(sensor) : nullptr;
    }

    // Connects at start, as "AUTO" does, to `sensor`: behind the link on COM 47, or on its TCP
    // port.
    void connectTo(sim::SimulatedSensor& sensor, bool tcp) {
        if (tcp) {
            load(QStringLiteral("AUTO IP1,127.0.0.1,%1").arg(sensor.tcpPort()));
        } else {
            ASSERT_TRUE(link.pointAt(sensor.ptyPath()));
            load(QStringLiteral("AUTO COM1,%1,0").arg(kComPort));
        }
        showAndActivate();
        ASSERT_TRUE(
            Wait::until([] { return gSensorSetup && gSensorSetup->SensorConnected(); }, 15000))
            << boxes.texts().join(" | ").toStdString();
        ASSERT_EQ(gCurrentView, 1);
        connectedCaption = form->windowTitle();
        ASSERT_TRUE(connectedCaption.contains("Sensor =")) << connectedCaption.toStdString();
    }

    // The connected sensor goes and `other` answers in its place: behind the same link, or on
    // the same TCP port.
    void swap(sim::SimulatedSensor& connected, sim::SimulatedSensor& other, bool tcp) {
        if (!tcp) {
            ASSERT_TRUE(link.pointAway());
        }
        connected.stop();
        ASSERT_TRUE(other.start());
        if (!tcp) {
            ASSERT_TRUE(link.pointAt(other.ptyPath()));
        }
    }

    // As `swap`, but the live task has found the sensor gone first and then stops, so the
    // request that meets the other sensor is the one the test makes.
    void swapUnderARequest(sim::SimulatedSensor& connected, sim::SimulatedSensor& other, bool tcp) {
        if (!tcp) {
            ASSERT_TRUE(link.pointAway());
        }
        TaskEventLog task(gModbus->MB());
        connected.stop();
        ASSERT_TRUE(Wait::until(
            [&] {
                for (const auto& e : task.events())
                    if (e.code != ModbusMaster::Ok)
                        return true;
                return false;
            },
            15000));
        gModbus->KillReadTask();
        ASSERT_TRUE(other.start());
        if (!tcp) {
            ASSERT_TRUE(link.pointAt(other.ptyPath()));
        }
    }

    // The main window's message about the other sensor.
    static bool isOtherSensorMessage(const MessageService::Request& r) {
        return r.boxType == BoxError && r.caption == "Sensor Connect" &&
               r.text.startsWith(kOtherSensor);
    }
    int otherSensorMessages() const {
        int n = 0;
        for (const auto& r : boxes.requests)
            n += isOtherSensorMessage(r);
        return n;
    }

    DeviceLink link{kComPort};
    QString connectedCaption;
};

// ---- the data logger --------------------------------------------------------------------------

TEST_F(SwapNotice, TheLoggerRecordingEndsWithTheMessageAndKeepsTheReadingsUpToTheBreak) {
    auto started = startSensor(false, 1000);
    ASSERT_TRUE(started);
    sim::SimulatedSensor& first = *started;
    sim::SimulatedSensor second(serialSensor(3000));
    connectTo(first, false);

    // What the moment of the message finds.
    struct AtMessage {
        bool shown = false;
        qint64 afterSwapMs = -1;
        bool loggerOpen = false;
        bool connected = true;
        QString caption;
        int32_t records = -1;
    } atMessage;
    QElapsedTimer sinceSwap;
    QPointer<frmLogging> logger;
    boxes.onShow = [&](const MessageService::Request& r) {
        if (!isOtherSensorMessage(r) || atMessage.shown)
            return;
        atMessage.shown = true;
        atMessage.afterSwapMs = sinceSwap.isValid() ? sinceSwap.elapsed() : -1;
        atMessage.loggerOpen = logger && logger->isVisible();
        atMessage.connected = gSensorSetup->SensorConnected();
        atMessage.caption = form->windowTitle();
        atMessage.records = logger ? logger->store().LastRecord() : -1;
    };

    int32_t recordsBeforeSwap = 0;
    QString logFile;
    int32_t recordsAfterTheEnd = -1;
    bool recordingAfterTheEnd = true;
    bool recordEnabledAfterTheEnd = true;
    auto run = ModalDriver::whenShown(
        "frmLogging",
        [&](QWidget* w) {
            logger = qobject_cast<frmLogging*>(w);
            ASSERT_TRUE(logger);
            QTest::mouseClick(logger->SftButtonRecord, Qt::LeftButton);
            ASSERT_TRUE(logger->Recording());
            // A second of readings at the default 0.05 s.
            ASSERT_TRUE(Wait::until([&] { return logger->store().LastRecord() >= 20; }, 20000));
            recordsBeforeSwap = logger->store().LastRecord();
            sinceSwap.start();
            swap(first, second, false);
            // Without a word, the logger would go on storing the last reading until Exit.
            Wait::until([&] { return atMessage.shown; }, 15000);
            // The logger's own tick ends the recording; a while later nothing more was stored.
            Wait::until([&] { return !logger->Recording(); }, 5000);
            Wait::yieldFor(300);
            recordingAfterTheEnd = logger->Recording();
            recordsAfterTheEnd = logger->store().Header().RecordCount;
            recordEnabledAfterTheEnd = logger->tbrRecord->Enabled();
            logFile = logger->store().LogFileName();
            QTest::mouseClick(logger->SftButtonExit, Qt::LeftButton);
        },
        60000);
    QTest::mouseClick(form->SftButtonLogging, Qt::LeftButton);
    ASSERT_TRUE(run->ran && !run->timedOut);

    // Told at once, while the logger was open, with the connection ended and the caption no
    // longer naming the sensor.
    ASSERT_TRUE(atMessage.shown) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(atMessage.loggerOpen) << "the message came only once the logger was closed";
    EXPECT_LT(atMessage.afterSwapMs, 5000);
    EXPECT_FALSE(atMessage.connected);
    EXPECT_NE(atMessage.caption, connectedCaption);
    EXPECT_FALSE(atMessage.caption.contains("Sensor =")) << atMessage.caption.toStdString();
    EXPECT_EQ(otherSensorMessages(), 1);
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(" | ").toStdString();

    // The recording ended as Stop ends it, with nothing stored after the connection ended, and
    // no new recording can be started on it.
    EXPECT_FALSE(recordingAfterTheEnd);
    EXPECT_EQ(recordsAfterTheEnd, atMessage.records);
    EXPECT_FALSE(recordEnabledAfterTheEnd);

    // The file: its header rewritten with the count, the records up to the break with the
    // sensor's own readings in them, nothing after.
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << logFile.toStdString();
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), LogFile::kHeaderSize);
    const LogFileHeader header =
        LogFile::decodeHeader(reinterpret_cast<const unsigned char*>(bytes.constData()));
    EXPECT_EQ(header.RecordCount, recordsAfterTheEnd);
    EXPECT_EQ(LogFile::recordsPresent(bytes.size()), header.RecordCount);
    EXPECT_GE(header.RecordCount, recordsBeforeSwap);
    std::set<int> cycles;
    for (int n = 0; n < recordsBeforeSwap; ++n) {
        const LogFileRecord r = LogFile::decodeRecord(reinterpret_cast<const unsigned char*>(
            bytes.constData() + LogFile::kHeaderSize + n * LogFile::kRecordSize));
        EXPECT_EQ(r.Number, n + 1);
        cycles.insert(r.CycleCount);
    }
    EXPECT_GT(cycles.size(), 5u) << "live readings, not one repeated";

    EXPECT_TRUE(onlyTheIdentityRead(second));
    EXPECT_FALSE(gSensorSetup->SensorConnected());
}

// ---- Output Test ------------------------------------------------------------------------------

TEST_F(SwapNotice, OutputTestRunningStopsAndTheMessageSaysWhy) {
    // A model 3000 offers the voltage test whatever its outputs.
    auto started = startSensor(false, 3000);
    ASSERT_TRUE(started);
    sim::SimulatedSensor& first = *started;
    sim::SimulatedSensor second(serialSensor(1000));
    connectTo(first, false);

    const auto voltageWrites = [](const sim::SimulatedSensor& sensor) {
        int n = 0;
        for (const auto& r : sensor.requestLog())
            n += r.function == 16 && r.startRegister == 515;
        return n;
    };
    QPointer<frmAnalogTest> test;
    bool runningAtMessage = false;
    boxes.onShow = [&](const MessageService::Request& r) {
        if (isOtherSensorMessage(r))
            runningAtMessage = test && test->Running();
    };

    bool swapped = false;
    bool stoppedByHand = false;
    bool startEnabledAfter = true;
    auto run = ModalDriver::whenShown(
        "frmAnalogTest",
        [&](QWidget* w) {
            test = qobject_cast<frmAnalogTest*>(w);
            ASSERT_TRUE(test);
            // Steps of a tenth of a second, over and over.
            w->findChild<MaskedEdit*>("numVoltageDelay")->setText("0");
            w->findChild<QCheckBox*>("chkLoop")->setChecked(true);
            first.clearRequestLog();
            // The swap after a few steps; Stop Test by hand, should the test never stop.
            QTimer swapper;
            QObject::connect(&swapper, &QTimer::timeout, [&] {
                if (!swapped && voltageWrites(first) >= 3) {
                    swapped = true;
                    swap(first, second, false);
                }
            });
            swapper.start(10);
            QTimer stopper;
            stopper.setSingleShot(true);
            QObject::connect(&stopper, &QTimer::timeout, [&] {
                stoppedByHand = true;
                ModalDriver::click(w, "cmdStop");
            });
            stopper.start(20000);
            ModalDriver::click(w, "cmdStart"); // returns when the test has ended
            swapper.stop();
            stopper.stop();
            startEnabledAfter = w->findChild<QPushButton*>("cmdStart")->isEnabled();
            ModalDriver::click(w, "cmdExit");
        },
        60000);
    form->mnuAnalogTest->trigger();
    ASSERT_TRUE(run->ran && !run->timedOut);
    ASSERT_TRUE(swapped);

    // The test stopped by itself, with the message shown while it ran.
    EXPECT_FALSE(stoppedByHand) << "the test kept stepping";
    EXPECT_TRUE(runningAtMessage) << "the message came only after the test";
    EXPECT_EQ(otherSensorMessages(), 1);
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(" | ").toStdString();
    EXPECT_FALSE(startEnabledAfter);
    EXPECT_FALSE(gSensorSetup->SensorConnected());
    // Not a step, nor Exit's reset, reached the other sensor.
    EXPECT_TRUE(onlyTheIdentityRead(second));
}

// ---- the calibration wizard -------------------------------------------------------------------

TEST_F(SwapNotice, TheCalibrationWizardClosesWithTheMessage) {
    auto started = startSensor(false, 1000);
    ASSERT_TRUE(started);
    sim::SimulatedSensor& first = *started;
    sim::SimulatedSensor second(serialSensor(3000));
    connectTo(first, false);

    bool closedBySelf = false;
    auto run = ModalDriver::whenShown(
        "frmTRCalibrate",
        [&](QWidget* w) {
            // Step 1 with the live readings coming in; then the swap under them.
            ASSERT_TRUE(
                Wait::until([&] { return ModalDriver::visibleChild(w, "cmdNext"); }, 15000));
            swap(first, second, false);
            Wait::until([&] { return otherSensorMessages() > 0; }, 15000);
            closedBySelf = Wait::until([&] { return !w->isVisible(); }, 2000);
            if (!closedBySelf)
                ModalDriver::click(w, "cmdCancel");
        },
        60000);
    form->mnuRTCompCal_Click();
    ASSERT_TRUE(run->ran && !run->timedOut);

    EXPECT_TRUE(closedBySelf) << "the wizard stayed open on a connection that had ended";
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(otherSensorMessages(), 1) << boxes.texts()[0].toStdString();
    EXPECT_TRUE(onlyTheIdentityRead(second));
}

// ---- Connect ----------------------------------------------------------------------------------

// The correction report that Connect shows waits for the user while the live readings run; the
// other sensor noticed then ends the connection, and Connect does not bring the Sensor view up
// after it.
TEST_F(SwapNotice, AnotherSensorWhileConnectsCorrectionReportIsOpenLeavesNoSensorView) {
    auto started = startSensor(false, 1000);
    ASSERT_TRUE(started);
    sim::SimulatedSensor& first = *started;
    ASSERT_TRUE(first.setRegister(1, 7, 1)); // Range MIN of 1 count: out of range
    sim::SimulatedSensor second(serialSensor(3000));

    bool reportShown = false;
    boxes.onShow = [&](const MessageService::Request& r) {
        if (reportShown || !r.text.contains("Parameter CORRECTION(S)"))
            return;
        reportShown = true;
        swap(first, second, false);
        Wait::until([&] { return otherSensorMessages() > 0; }, 15000);
    };
    ASSERT_TRUE(link.pointAt(first.ptyPath()));
    load(QStringLiteral("AUTO COM1,%1,0").arg(kComPort));
    showAndActivate();
    ASSERT_TRUE(Wait::until([&] { return otherSensorMessages() > 0; }, 20000))
        << boxes.texts().join(" | ").toStdString();
    TestSupport::deliverPostedEvents();

    ASSERT_TRUE(reportShown);
    EXPECT_FALSE(gSensorSetup->SensorConnected());
    EXPECT_EQ(gCurrentView, 0);
    EXPECT_FALSE(form->tbrSensor->Enabled());
    EXPECT_FALSE(form->windowTitle().contains("Sensor =")) << form->windowTitle().toStdString();
    EXPECT_TRUE(onlyTheIdentityRead(second));
}

// ---- commands whose own request meets the other sensor ----------------------------------------

class SwapUnderACommand : public SwapNotice, public ::testing::WithParamInterface<bool> {
protected:
    // Connected to a model 1000 over the transport of the case, then swapped for a model 3000
    // under the next request; `beforeSwap` runs while the first sensor is still there.
    void SetUpSwap(const std::function<void()>& beforeSwap = {}) {
        const bool tcp = GetParam();
        first = startSensor(tcp, 1000);
        ASSERT_TRUE(first);
        connectTo(*first, tcp);
        if (beforeSwap)
            beforeSwap();
        second = std::make_unique<sim::SimulatedSensor>(tcp ? tcpSensor(3000, first->tcpPort())
                                                            : serialSensor(3000));
        swapUnderARequest(*first, *second, tcp);
        secondBefore = setUpRegisters(*second);
        workspaceBefore = gWorkspaceSetup->RegisterImage;
        boxes.clear();
    }
    // The one message, the connection ended, and nothing but the identity read at the other
    // sensor.
    void expectTheOneMessage() {
        ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(otherSensorMessages(), 1) << boxes.texts()[0].toStdString();
        EXPECT_FALSE(gSensorSetup->SensorConnected());
        EXPECT_FALSE(form->windowTitle().contains("Sensor =")) << form->windowTitle().toStdString();
        EXPECT_EQ(setUpRegisters(*second), secondBefore);
        EXPECT_TRUE(onlyTheIdentityRead(*second));
    }

    std::unique_ptr<sim::SimulatedSensor> first;
    std::unique_ptr<sim::SimulatedSensor> second;
    QVector<uint16_t> secondBefore;
    decltype(clsSensor::RegisterImage) workspaceBefore{};
};

TEST_P(SwapUnderACommand, MoveWorkspaceToSensorSaysAnotherSensorAnswersAndNothingElse) {
    SetUpSwap();
    form->mnuWriteSensor->trigger();
    TestSupport::deliverPostedEvents();

    // No "Write to Sensor" or "Terminal Error" that would send the user to reconnect and
    // compare as if the write had gone wrong alone; nothing taken for done (not the Sensor
    // view), and the Workspace keeps what was to be written.
    expectTheOneMessage();
    EXPECT_EQ(gCurrentView, 0);
}

TEST_P(SwapUnderACommand, MoveSensorToWorkspaceSaysAnotherSensorAnswersAndCopiesNothing) {
    SetUpSwap();
    form->mnuReadSensor->trigger();
    TestSupport::deliverPostedEvents();

    expectTheOneMessage(); // no "Read from Sensor" beside it
    EXPECT_EQ(gWorkspaceSetup->RegisterImage, workspaceBefore);
}

TEST_P(SwapUnderACommand, TheReReadAfterAChangeAtTheSensorSaysAnotherSensorAnswers) {
    // The change flag seen, the status timer held, so the tick below makes the re-read.
    SetUpSwap([&] {
        form->timSensorConnected->stop();
        ASSERT_TRUE(first->setDeltaTeach(1, true));
        ASSERT_TRUE(Wait::until([] { return gSensorSetup->Parameter(78) != 0; }, 15000));
    });
    form->timSensorConnected_Timer();

    expectTheOneMessage(); // no "Read from Sensor" beside it
}

TEST_P(SwapUnderACommand, TheCommunicationsDialogSaysAnotherSensorAnswersAndConnectsNowhere) {
    SetUpSwap();
    auto dialog = ModalDriver::whenShown(
        "frmCommunication",
        [&](QWidget* d) {
            d->findChild<MaskedEdit*>("numNetworkAddress")->setText("5");
            ModalDriver::click(d, "cmdOK"); // the probe of address 5 meets the other sensor
        },
        60000);
    // Reconnecting with new settings would open the connection dialog: it must not come.
    bool connectDialogShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* d = ModalDriver::findModal("frmConnectSensor")) {
            connectDialogShown = true;
            ModalDriver::click(d, "cmdCancel");
        }
    });
    watch.start(5);
    form->mnuCommunication->trigger();
    watch.stop();
    ASSERT_TRUE(dialog->ran && !dialog->timedOut);

    // No "Write to Sensor", no "Sensor Disconnected, please reconnect!".
    expectTheOneMessage();
    EXPECT_FALSE(ModalDriver::findModal("frmCommunication"));
    EXPECT_FALSE(connectDialogShown);
}

TEST_P(SwapUnderACommand, TheRangeTestEndsWithTheOneMessageAndSendsNoReset) {
    SetUpSwap();
    bool repeatShownAfter = false;
    bool stopShownAfter = true;
    auto run = ModalDriver::whenShown(
        "frmRangeTest",
        [&](QWidget* w) {
            ModalDriver::click(w, "cmdStart"); // the scan's first write meets the other sensor
            repeatShownAfter = ModalDriver::visibleChild(w, "cmdRepeat") != nullptr;
            stopShownAfter = ModalDriver::visibleChild(w, "cmdStop") != nullptr;
            ModalDriver::click(w, "cmdExit");
        },
        60000);
    form->mnuRangeTest_Click();
    ASSERT_TRUE(run->ran && !run->timedOut);

    // No "Error setting sensor ..." nor "Unable to reset the Sensor"; the test has ended.
    expectTheOneMessage();
    EXPECT_TRUE(repeatShownAfter);
    EXPECT_FALSE(stopShownAfter);
}

TEST_P(SwapUnderACommand, StoringTheDefaultsEndsWithTheOneMessage) {
    SetUpSwap();
    bool stillOpen = true;
    auto run = ModalDriver::whenShown(
        "frmActive2Default",
        [&](QWidget* w) {
            ModalDriver::click(w, "cmdOK");
            stillOpen = w->isVisible();
            if (stillOpen)
                ModalDriver::click(w, "cndCancel");
        },
        60000);
    form->HandleSensorPictureMouseDown(2, 4); // right button with Alt on the sensor's picture
    ASSERT_TRUE(run->ran && !run->timedOut);

    // No "Saving Custom Defaults!" error inviting another try at a sensor that is not there.
    expectTheOneMessage();
    EXPECT_FALSE(stillOpen);
}

INSTANTIATE_TEST_SUITE_P(Transports, SwapUnderACommand, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Tcp" : "Serial");
                         });

} // namespace
