// The logger opened from the Sensor view records what the simulated sensor's cyclic read
// delivers, and saves it as CSV.
#include "LoggerFixture.h"
#include "platform/Wait.h"
#include "sensor/LiveDataRouting.h"
#include "support/SimBus.h"
#include "transport/clsModbus.h"

#include <memory>

namespace {

class LoggerEndToEnd : public LoggerFixture {
protected:
    void SetUp() override {
        LoggerFixture::SetUp();
        bus = std::make_unique<SimBus>(SimTransport::Tcp);
        QString error;
        ASSERT_TRUE(bus->start(&error)) << error.toStdString();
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
    std::unique_ptr<SimBus> bus;
};

TEST_F(LoggerEndToEnd, RecordsTheSensorsLiveBlockAndSavesCsv) {
    sim::LiveBlock held;
    held.distance = 3647;           // 12.34 in
    held.unfilteredDistance = 3652; // 12.36 in
    held.temperature = 96;          // 24 C, 75.2 F
    held.cycleCount = 10;
    held.advanceCycle = true;
    ASSERT_TRUE(bus->sensor().holdLiveBlock(1, held));

    frmLogging& w = open(1);
    ASSERT_TRUE(bus->modbus().ProcReadTask(25));
    ASSERT_TRUE(Wait::until([&] { return w.LiveValues().Distance != 0; }, 10000));
    EXPECT_EQ(w.LiveValues().Distance, 12.34);
    EXPECT_EQ(w.LiveValues().UnfilteredDistance, 12.36);
    EXPECT_EQ(w.LiveValues().Temperature, 752);

    w.tbrRecord->setState(true);
    std::vector<int> cycles;
    for (int i = 0; i < 5; ++i) {
        // The next record waits for a new measurement.
        const int seen = w.LiveValues().CycleCount;
        ASSERT_TRUE(Wait::until([&] { return w.LiveValues().CycleCount != seen; }, 10000));
        cycles.push_back(w.LiveValues().CycleCount);
        tick(50);
    }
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

} // namespace
