// Group Control's SYNC master test and switch against the simulated bus on the pty pair, whose
// master sends its letters on the line, and the operations refused while a master runs.
#include "GroupControlFixture.h"
#include "support/ModalDriver.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

using MessageService::BoxKind;

const QString kOn = QStringLiteral("Master SYNC = ON!");
const QString kOff = QStringLiteral("Master SYNC = OFF!");
constexpr uint16_t kMasterOff = 259;
constexpr uint16_t kMasterOn = 260;

// Counts the SYNC tests that listened to the line while it lives.
struct TestCounter {
    int tests = 0;
    QMetaObject::Connection connection;
    explicit TestCounter(frmNetList& w)
        : connection(QObject::connect(&w, &frmNetList::MasterSyncTested, [this] { ++tests; })) {}
    ~TestCounter() { QObject::disconnect(connection); }
};

TEST_F(GroupControlFixture, SyncTestListensAfterTheLineHasSettled) {
    startBus({1}, false);
    const struct {
        const char* name;
        std::function<void()> onTestStart; // runs once the port is open and settling
        QString status;
        bool fullLength; // silent to the end: about two seconds
    } cases[] = {
        {"silent line", [] {}, kOff, true},
        {"chatter while settling", [this] { sim->sendRawToLine("ABCDE"); }, kOff, true},
        // In the middle of the listening, which runs from 150 ms to about 2150 ms: far from
        // both ends on a loaded machine.
        {"one later character",
         [this] { QTimer::singleShot(1000, [this] { sim->sendRawToLine("C"); }); }, kOn, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gGroupControlState->MasterActive = false;
        auto w = std::make_unique<frmNetList>();
        QElapsedTimer listening;
        bool started = false;
        bool boldSeen = false;
        Poller watch([&] {
            if (!started && w->GroupBusy()) {
                started = true;
                listening.start();
                c.onTestStart();
            }
            boldSeen |= w->findChild<MyLabel*>("lblMasterStatus")->FontBold();
            return false;
        });
        w->show();
        ASSERT_TRUE(Wait::until([&] { return w->StartupCheckDone() && !w->GroupBusy(); }, 20000));
        const qint64 elapsed = listening.elapsed();
        EXPECT_EQ(status(*w), c.status);
        EXPECT_EQ(w->MasterActive(), c.status == kOn);
        EXPECT_EQ(elapsed >= 2000, c.fullLength) << elapsed;
        EXPECT_LT(elapsed, 15000);
        if (c.fullLength) {
            EXPECT_TRUE(boldSeen); // the status blinks while the test listens
        }
        // and is plain again from the next tick on
        EXPECT_TRUE(Wait::until(
            [&] { return !w->findChild<MyLabel*>("lblMasterStatus")->FontBold(); }, 2000));
        EXPECT_TRUE(boxes.requests.empty());
    }
}

// The requests the program has put on the serial line, counted where they are sent. The
// simulator's log may lack a broadcast: the serial client purges the port before each request,
// and on the simulator's pseudo-terminal that takes back a broadcast the simulator, loaded by
// other tests, has not read yet (on a wire it has left the port by then).
int sentRequests() {
    return gModbus->MB()->requestsSent();
}

struct OffCase {
    const char* name;
    bool master;
    bool neverStops;
    int broadcasts;
    int tests; // inside the click, its own included
    QString status;
};

class SyncOff : public GroupControlFixture, public ::testing::WithParamInterface<OffCase> {};

TEST_P(SyncOff, SwitchesOffInBatchesUntilTheLineIsQuiet) {
    const OffCase& c = GetParam();
    startBus({1, 2}, false);
    if (c.master)
        sim->setSyncMaster(1, true);
    if (c.neverStops) {
        sim::FaultRule rule; // the broadcasts never reach the master
        rule.firstAddress = 0;
        rule.lastAddress = 0;
        rule.fault = sim::Fault::noReply();
        sim->addFault(rule);
    }
    auto w = openWindow();
    ASSERT_EQ(status(*w), c.master ? kOn : kOff);
    sim->clearRequestLog();
    TestCounter counter(*w);
    const int sentBefore = sentRequests();

    button(*w, "cmdMasterOff")->click();

    EXPECT_EQ(sentRequests() - sentBefore, c.broadcasts);
    // The simulator heard the last command of each batch of 50 at least, and nothing else.
    EXPECT_TRUE(sim->waitForRequests(c.broadcasts / 50, 10000));
    EXPECT_EQ(broadcasts(kMasterOff), sim->requestCount());
    EXPECT_EQ(counter.tests, c.tests);
    EXPECT_EQ(status(*w), c.status);
    EXPECT_EQ(w->MasterActive(), c.status == kOn);
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_FALSE(w->GroupBusy());
}

const OffCase kOffCases[] = {
    {"master_stops_after_one_batch", true, false, 50, 2, kOff},
    {"master_never_stops", true, true, 250, 6, kOn},
    {"no_master", false, false, 0, 1, kOff},
};

INSTANTIATE_TEST_SUITE_P(Cases, SyncOff, ::testing::ValuesIn(kOffCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GroupControlFixture, SyncOnSendsTenCommandsThenTests) {
    startBus({1}, false);
    sim->setSyncMaster(1, true);
    auto w = openWindow();
    button(*w, "cmdMasterOff")->click();
    ASSERT_EQ(status(*w), kOff);
    sim->clearRequestLog();
    TestCounter counter(*w);
    const int sentBefore = sentRequests();

    button(*w, "cmdMasterOn")->click();

    EXPECT_EQ(sentRequests() - sentBefore, 10);
    EXPECT_TRUE(sim->waitForRequests(1, 10000));
    EXPECT_EQ(broadcasts(kMasterOn), sim->requestCount());
    EXPECT_EQ(counter.tests, 1);
    EXPECT_EQ(status(*w), kOn); // the master the commands started was heard
    EXPECT_TRUE(w->MasterActive());
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(GroupControlFixture, SyncPortThatWillNotOpenKeepsTheMasterState) {
    startBus({1}, false);
    sim->setSyncMaster(1, true);
    auto w = openWindow();
    ASSERT_TRUE(w->MasterActive());
    ComPortMap::instance().removeEntry(kSimPort); // the port is gone
    sim->clearRequestLog();

    button(*w, "cmdMasterOff")->click();

    EXPECT_EQ(
        recorded(),
        (std::vector<GroupBox>{
            {BoxKind::Plain, BoxInfo, MessageService::programTitle(), "Master Off MBOpen Error"},
            {BoxKind::Small, BoxError, "Master SYNC Control",
             "Error Opening Modbus while attempting to " + kCrLf + "turn SYNC OFF."},
            {BoxKind::Small, BoxError, "Master SYNC Control",
             "Error opening port for SYNC test."}}));
    EXPECT_EQ(status(*w), kOff);
    EXPECT_TRUE(w->MasterActive()); // nothing was heard either way
    EXPECT_EQ(sim->requestCount(), 0);
}

TEST_F(GroupControlFixture, WhileAMasterRunsNothingIsScannedOrWritten) {
    startBus({1}, false);
    auto w = openAndScan(1, 1);
    ASSERT_EQ(listed(*w).size(), 1);
    box(*w, 0)->setChecked(true);
    checkBox(*w, "chkDescription")->setChecked(true);
    sim->setSyncMaster(1, true);
    button(*w, "cmdMasterOn")->click(); // its test hears the master; the list stays
    ASSERT_TRUE(w->MasterActive());
    const QString folder = folders.documents();
    const QString group = folder + "/line1.grp";
    ASSERT_TRUE(TestSupport::writeFile(group, "[System]\r\nSensors=1\r\nProducts=0\r\n"));
    ASSERT_TRUE(TestSupport::writeFile(folder + "/line1-ID1.cfg", "[System]\r\n"));
    fileDialogs.answers = {folder + "/saved.grp", group};
    boxes.clear();
    sim->clearRequestLog();

    button(*w, "cmdScanCP")->click();
    button(*w, "cmdSaveGroup")->click();
    button(*w, "cmdLoadGroup")->click();
    auto source = ModalDriver::whenShown("frmSensorSource",
                                         [](QWidget* d) { ModalDriver::click(d, "cmdOK"); });
    button(*w, "cmdWriteParameters")->click();
    EXPECT_TRUE(source->ran);

    const GroupBox writeRefused{BoxKind::Small, BoxError, "Parameter Transfer",
                                "Parameters may not be written while the Master Sensor is "
                                "active!"};
    EXPECT_EQ(recorded(), (std::vector<GroupBox>{
                              {BoxKind::Small, BoxError, "Scan For Sensors",
                               "The bus may not be scanned while the Master Sensor is active!"},
                              writeRefused,
                              writeRefused,
                              writeRefused}));
    EXPECT_EQ(sim->requestCount(), 0);
    EXPECT_FALSE(QFile::exists(folder + "/saved-ID1.cfg"));
    EXPECT_FALSE(w->GroupBusy());
    EXPECT_TRUE(shown(*w, "cmdClose"));
}

TEST_F(GroupControlFixture, OverTcpIpTheMasterStateIsUnknownAndRefusesNothing) {
    startBus({1}, false);
    sim->setSyncMaster(1, true);
    openWindow()->findChild<QPushButton*>("cmdClose")->click();
    ASSERT_TRUE(gGroupControlState->MasterActive); // heard on the serial line
    sim->setSyncMaster(1, false);
    useIP(true);
    scanRange(1, 1);
    auto w = openWindow();
    EXPECT_EQ(status(*w), "Master SYNC State Unknown");
    EXPECT_FALSE(w->MasterActive());
    sim->clearRequestLog();
    button(*w, "cmdMasterOff")->click();
    EXPECT_EQ(broadcasts(kMasterOff), 0);
    button(*w, "cmdScanCP")->click();
    EXPECT_EQ(listed(*w).size(), 1);
    EXPECT_EQ(status(*w), "Master SYNC State Unknown");
    EXPECT_TRUE(boxes.requests.empty());
}

} // namespace
