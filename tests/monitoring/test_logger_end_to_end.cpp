// The logger opened from the Sensor view records what the simulated sensor's cyclic read
// delivers, and saves it as CSV; a recording over the serial line across a gap in which the
// sensor's device was away holds live readings again after it.
#include "LoggerFixture.h"
#include "platform/Wait.h"
#include "sensor/LiveDataRouting.h"
#include "support/DeviceLink.h"
#include "support/SimBus.h"
#include "support/TaskEventLog.h"
#include "transport/clsModbus.h"

#include <QDate>
#include <QDateTime>
#include <bit>
#include <cmath>
#include <memory>

namespace {

// The log file's fields read by hand from the layout (little-endian, doubles IEEE 754), apart
// from the program's own decoder, so a fault shared by its writer and reader still shows.
uint64_t littleEndian(const QByteArray& bytes, int offset, int width) {
    uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | uchar(bytes.at(offset + i));
    return v;
}
double doubleAt(const QByteArray& bytes, int offset) {
    return std::bit_cast<double>(littleEndian(bytes, offset, 8));
}
int32_t int32At(const QByteArray& bytes, int offset) {
    return int32_t(uint32_t(littleEndian(bytes, offset, 4)));
}
int16_t int16At(const QByteArray& bytes, int offset) {
    return int16_t(uint16_t(littleEndian(bytes, offset, 2)));
}
// Days since 1899-12-30 with the time of day as the fraction.
double oleDate(const QDateTime& local) {
    return double(QDate(1899, 12, 30).daysTo(local.date())) +
           local.time().msecsSinceStartOfDay() / 86400000.0;
}

class LoggerEndToEnd : public LoggerFixture {
protected:
    void SetUp() override {
        LoggerFixture::SetUp();
        startBus(SimTransport::Tcp);
    }
    void startBus(SimTransport transport) {
        bus = std::make_unique<SimBus>(transport);
        QString error;
        ASSERT_TRUE(bus->start(&error)) << error.toStdString();
        if (transport == SimTransport::Pty) {
            // The device reached through a link, as /dev/serial/by-id names an adapter.
            link = std::make_unique<DeviceLink>(SimBus::kComPort);
            ASSERT_TRUE(link->pointAt(bus->sensor().ptyPath()));
        }
        ASSERT_TRUE(bus->open(1, 3000));
        LiveDataRouting::connectTaskEvents(&bus->modbus());
    }
    void TearDown() override {
        if (bus)
            bus->modbus().KillReadTask();
        delete window.data();
        bus.reset();
        LoggerFixture::TearDown();
    }
    // The sensor's live block held at 12.34 in, 12.36 in unfiltered and 75.2 F, its cycle
    // count advancing from `firstCycle` with each measurement.
    bool holdLiveBlock(int firstCycle) {
        sim::LiveBlock held;
        held.distance = 3647;           // 12.34 in
        held.unfilteredDistance = 3652; // 12.36 in
        held.temperature = 96;          // 24 C, 75.2 F
        held.cycleCount = firstCycle;
        held.advanceCycle = true;
        return bus->sensor().holdLiveBlock(1, held);
    }
    // Records `count` records, each after a new measurement has arrived; their cycle counts.
    std::vector<int> recordNewMeasurements(frmLogging& w, int count) {
        std::vector<int> cycles;
        for (int i = 0; i < count; ++i) {
            const int seen = w.LiveValues().CycleCount;
            if (!Wait::until([&] { return w.LiveValues().CycleCount != seen; }, 10000))
                break;
            cycles.push_back(w.LiveValues().CycleCount);
            tick(50);
        }
        return cycles;
    }
    std::unique_ptr<SimBus> bus;
    std::unique_ptr<DeviceLink> link;
};

class SerialLoggerEndToEnd : public LoggerEndToEnd {
protected:
    void SetUp() override {
        LoggerFixture::SetUp();
        startBus(SimTransport::Pty);
    }
};

TEST_F(LoggerEndToEnd, RecordsTheSensorsLiveBlockAndSavesCsv) {
    ASSERT_TRUE(holdLiveBlock(10));

    frmLogging& w = open(1);
    ASSERT_TRUE(bus->modbus().ProcReadTask(25));
    ASSERT_TRUE(Wait::until([&] { return w.LiveValues().Distance != 0; }, 10000));
    EXPECT_EQ(w.LiveValues().Distance, 12.34);
    EXPECT_EQ(w.LiveValues().UnfilteredDistance, 12.36);
    EXPECT_EQ(w.LiveValues().Temperature, 752);

    w.tbrRecord->setState(true);
    const std::vector<int> cycles = recordNewMeasurements(w, 5);
    ASSERT_EQ(cycles.size(), 5u) << "no new measurement arrived";
    w.tbrStop->setState(true);
    bus->modbus().KillReadTask();
    ASSERT_EQ(w.store().Header().RecordCount, 5);

    boxes.answers = {false}; // CSV
    dialogs.answers.push_back(path("live.csv"));
    w.tbrSave->setState(true);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].title, "Save Logfile - Enter a file name");
    const QList<QByteArray> lines = TestSupport::readFile(path("live.csv")).split('\n');
    ASSERT_EQ(lines.size(), 13); // seven, five records, and what follows the last CR LF
    EXPECT_EQ(lines[3], "Records:,5\r");
    EXPECT_EQ(lines[6], "Number,(Secs),(Inches),(Inches),(F)\r");
    for (int n = 1; n <= 5; ++n) {
        const QByteArray time = QByteArray::number(n * 0.05, 'f', 3);
        EXPECT_EQ(lines[6 + n], QByteArray::number(n) + "," + time + ",12.34,12.36,75.2, " +
                                    QByteArray::number(cycles[size_t(n - 1)]) + "\r");
    }
    EXPECT_TRUE(lines[12].isEmpty());
    EXPECT_TRUE(boxes.texts().size() == 1);
}

// A recording through the window, its file read back field by field: the live block's four
// values in every record; the rate, the page width and grid chosen in the window and the
// sensor's Range MAX and MIN in the header. Every field holds a value of its own, so two
// fields swapped show.
TEST_F(LoggerEndToEnd, RecordingsHeaderAndRecordsHoldTheirOwnFields) {
    constexpr double kInchesPerCount = 0.003384;         // model 1000
    ASSERT_TRUE(bus->sensor().setRegister(1, 7, 1500));  // Range MIN, 5.08 in
    ASSERT_TRUE(bus->sensor().setRegister(1, 8, 15000)); // Range MAX, 50.76 in
    ASSERT_TRUE(sensorSetup.ReadSensor()) << sensorSetup.ErrorString().toStdString();
    const double minRange = sensorSetup.Parameter(31);
    const double maxRange = sensorSetup.Parameter(32);
    EXPECT_NEAR(minRange, 1500 * kInchesPerCount, 0.01);
    EXPECT_NEAR(maxRange, 15000 * kInchesPerCount, 0.01);
    ASSERT_TRUE(holdLiveBlock(40));
    prefs.DoubParameter(Pref::LoggingLoggingRate, 0.04);

    frmLogging& w = open(1);
    ASSERT_EQ(w.LoggingRate(), 0.04);
    w.cboPageWidth->setListIndex(2); // " 1 Minute": 60 s, 5 divisions
    Q_EMIT w.cboPageWidth->SelectionChange();
    ASSERT_EQ(w.PageWidth(), 60);
    ASSERT_EQ(w.GridDivisions(), 5);
    ASSERT_TRUE(bus->modbus().ProcReadTask(25));
    ASSERT_TRUE(Wait::until([&] { return w.LiveValues().Distance != 0; }, 10000));

    const QDateTime before = QDateTime::currentDateTime();
    w.tbrRecord->setState(true);
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_TRUE(w.Recording());
    const QString recording = w.store().LogFileName();
    const std::vector<int> cycles = recordNewMeasurements(w, 3);
    ASSERT_EQ(cycles.size(), 3u) << "no new measurement arrived";
    w.tbrStop->setState(true);
    bus->modbus().KillReadTask();

    // Saved as a log file: the same bytes as the recording.
    boxes.answers = {true};
    dialogs.answers.push_back(path("recorded.log"));
    w.tbrSave->setState(true);
    const QByteArray bytes = TestSupport::readFile(recording);
    EXPECT_EQ(TestSupport::readFile(path("recorded.log")), bytes);

    ASSERT_EQ(bytes.size(), 60 + 3 * 32);
    const double start = doubleAt(bytes, 0);
    EXPECT_GE(start, oleDate(before) - 1.0 / 86400);
    EXPECT_LE(start, oleDate(after) + 1.0 / 86400);
    EXPECT_EQ(doubleAt(bytes, 8), 0.04);      // logging interval
    EXPECT_EQ(doubleAt(bytes, 16), 60);       // page width
    EXPECT_EQ(int16At(bytes, 24), 5);         // grid divisions
    EXPECT_EQ(int16At(bytes, 26), 0);         // reserved
    EXPECT_EQ(doubleAt(bytes, 28), maxRange); // Max Range
    EXPECT_EQ(doubleAt(bytes, 36), minRange); // Min Range
    EXPECT_EQ(doubleAt(bytes, 44), 3 * 0.04); // time of the last record
    EXPECT_EQ(int32At(bytes, 52), 3);         // record count
    EXPECT_EQ(int16At(bytes, 56), -1);        // marker
    EXPECT_EQ(int16At(bytes, 58), 0);         // reserved
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const int at = 28 + 32 * n;
        EXPECT_EQ(int32At(bytes, at), n);
        EXPECT_EQ(doubleAt(bytes, at + 4), n * 0.04);
        EXPECT_EQ(doubleAt(bytes, at + 12), 12.34);                // parameter 77
        EXPECT_EQ(doubleAt(bytes, at + 20), 12.36);                // parameter 85
        EXPECT_EQ(int16At(bytes, at + 28), 752);                   // parameter 84, F x 10
        EXPECT_EQ(int16At(bytes, at + 30), cycles[size_t(n - 1)]); // parameter 80
    }

    // Opened again through the window: the program's reader agrees, and the page width, grid
    // and rate come from the file.
    w.cboPageWidth->setListIndex(1);
    Q_EMIT w.cboPageWidth->SelectionChange();
    w.numLoggingRate->setText("0.100");
    w.numLoggingRate_LostFocus();
    ASSERT_EQ(w.LoggingRate(), 0.1);
    openLog(path("recorded.log"));
    const LogFileHeader& h = w.store().Header();
    EXPECT_EQ(h.StartDate, start);
    EXPECT_EQ(h.LoggingInterval, 0.04);
    EXPECT_EQ(h.PageWidth, 60);
    EXPECT_EQ(h.GridDivisions, 5);
    EXPECT_EQ(h.MaxRange, maxRange);
    EXPECT_EQ(h.MinRange, minRange);
    EXPECT_EQ(h.LastRecordTime, 3 * 0.04);
    EXPECT_EQ(h.RecordCount, 3);
    EXPECT_EQ(w.cboPageWidth->ListIndex(), 2);
    EXPECT_EQ(w.PageWidth(), 60);
    EXPECT_EQ(w.GridDivisions(), 5);
    EXPECT_EQ(w.LoggingRate(), 0.04);
    EXPECT_EQ(w.numLoggingRate->Text(), "0.04");
    EXPECT_EQ(shownRecords(), 3);
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(" | ").toStdString(); // log or CSV
}

// The sensor's device goes under a recording and comes back under a new name. During the gap
// the logger records the last reading again (its own way); after it, live readings again,
// through the port opened again by the first request that found the device back.
TEST_F(SerialLoggerEndToEnd, ARecordingAcrossAGapOfTheDeviceHoldsLiveReadingsAgainAfterIt) {
    ASSERT_TRUE(holdLiveBlock(10));
    frmLogging& w = open(1);
    ASSERT_TRUE(bus->modbus().ProcReadTask(25));
    ASSERT_TRUE(Wait::until([&] { return w.LiveValues().Distance != 0; }, 10000));
    TaskEventLog log(bus->modbus().MB());

    w.tbrRecord->setState(true);
    ASSERT_TRUE(w.Recording());
    const QString recording = w.store().LogFileName();
    const std::vector<int> before = recordNewMeasurements(w, 3);
    ASSERT_EQ(before.size(), 3u) << "no new measurement arrived";

    constexpr int kGapRecords = 5;
    ASSERT_TRUE(link->pointAway());
    bus->sensor().stop();
    const size_t eventsGone = log.size();
    ASSERT_TRUE(Wait::until([&] { return log.size() > eventsGone; }, 10000));
    ASSERT_NE(log.events().back().code, ModbusMaster::Ok);
    tick(50, kGapRecords);

    ASSERT_TRUE(bus->sensor().start());
    ASSERT_TRUE(link->pointAt(bus->sensor().ptyPath()));
    const int attemptsBack = bus->modbus().MB()->reopenAttempts();
    const std::vector<int> after = recordNewMeasurements(w, 3);
    ASSERT_EQ(after.size(), 3u) << "no live reading after the gap";
    w.tbrStop->setState(true);
    bus->modbus().KillReadTask();
    EXPECT_EQ(log.firstAfterAttempt(attemptsBack), ModbusMaster::Ok);

    const QByteArray bytes = TestSupport::readFile(recording);
    const int count = 3 + kGapRecords + 3;
    ASSERT_EQ(bytes.size(), 60 + count * 32);
    ASSERT_EQ(int32At(bytes, 52), count);
    std::vector<int> expected = before;
    expected.insert(expected.end(), kGapRecords, before.back());
    expected.insert(expected.end(), after.begin(), after.end());
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE(n);
        const int at = 28 + 32 * n;
        EXPECT_EQ(doubleAt(bytes, at + 12), 12.34);
        EXPECT_EQ(int16At(bytes, at + 30), expected[size_t(n - 1)]);
    }
    for (int cycle : after)
        EXPECT_GT(cycle, before.back()) << "a reading from before the gap";
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

} // namespace
