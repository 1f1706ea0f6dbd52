// Group Control's Load Group and parameter transfer when one sensor of three fails: the boxes
// the user sees, and what each sensor holds afterwards, against the simulated bus over TCP.
#include "GroupControlFixture.h"
#include "support/ModalDriver.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <map>

namespace {

using MessageService::BoxKind;

const QString kMemberFilesError = QStringLiteral(
    "An error occured while writing the individual Sensor configuration files. Unable to "
    "continue!");
const GroupBox kConfirm{BoxKind::Small, BoxQuestion, "Parameter Transfer",
                        "Are you sure that you want to transfer these\r\nparameters to the "
                        "selected sensors?"};

constexpr int kFirst = 3;
constexpr int kSecond = 4;
constexpr int kThird = 5;

// Every request of `function` to `address` that touches registers first..last gets an
// exception reply; with `skip`, the first ones of them pass.
sim::FaultRule refuse(int address, int function, int first, int last, int skip = 0) {
    sim::FaultRule rule;
    rule.firstAddress = rule.lastAddress = address;
    rule.function = function;
    rule.firstRegister = first;
    rule.lastRegister = last;
    rule.skip = skip;
    rule.times = skip ? 1 : -1;
    rule.fault = sim::Fault::exception(2);
    return rule;
}

class GroupErrors : public GroupControlFixture {
public:
    QString path(const QString& name) const { return folders.documents() + "/" + name; }

    // Requests to `address` since the log was cleared, of `function` (0: any).
    QVector<sim::RequestRecord> requestsTo(int address, int function = 0) const {
        QVector<sim::RequestRecord> out;
        for (const auto& r : sim->requestLog())
            if (r.address == address && (function == 0 || r.function == function))
                out << r;
        return out;
    }
    // The first registers of the writes to `address`, in order.
    QList<int> writesTo(int address) const {
        QList<int> out;
        for (const auto& r : requestsTo(address, 16))
            out << r.startRegister;
        return out;
    }
};

// --- Load Group ---

struct LoadFault {
    const char* name;
    std::function<void(GroupErrors&)> inject;
    GroupBox first; // the box about the second sensor; the "Unable to continue!" box follows
    bool flashWritten;
};
void PrintTo(const LoadFault& c, std::ostream* os) {
    *os << c.name;
}

class LoadGroupFault : public GroupErrors, public ::testing::WithParamInterface<LoadFault> {};

TEST_P(LoadGroupFault, StopsAtTheSecondSensorWithTheFirstWrittenAndTheThirdUntouched) {
    const LoadFault& c = GetParam();
    startBus({kFirst, kSecond, kThird}, true);
    auto w = openAndScan(kFirst, kThird);
    ASSERT_EQ(listed(*w).size(), 3);
    fileDialogs.answers = {path("line.grp")};
    button(*w, "cmdSaveGroup")->click();
    ASSERT_EQ(boxes.requests.size(), 1u) << boxes.texts().join(" | ").toStdString();
    ASSERT_EQ(boxes.requests[0].caption, "Writing Group File");
    c.inject(*this);
    std::map<int, QVector<uint16_t>> saved;
    std::map<int, QVector<uint16_t>> changed;
    for (int a : {kFirst, kSecond, kThird}) {
        saved[a] = setupRegisters(a);
        // Changed since the save: a set-point and the output configuration.
        sim->setRegister(a, 16, uint16_t(sim->registerValue(a, 16) + 100 + a));
        sim->setRegister(a, sim::reg::kOutputConfig,
                         uint16_t(sim->registerValue(a, sim::reg::kOutputConfig) ^ 0x0101));
        changed[a] = setupRegisters(a);
        ASSERT_NE(changed[a], saved[a]);
    }
    boxes.clear();
    sim->clearRequestLog();
    fileDialogs.answers = {path("line.grp")};

    button(*w, "cmdLoadGroup")->click();

    EXPECT_EQ(recorded(),
              (std::vector<GroupBox>{
                  c.first, {BoxKind::Small, BoxError, "Reading INI Files", kMemberFilesError}}));
    EXPECT_EQ(setupRegisters(kFirst), saved[kFirst]);
    EXPECT_EQ(requestsTo(kThird).size(), 0);
    EXPECT_EQ(setupRegisters(kThird), changed[kThird]);
    // The second sensor: the stored set-up only when its write went through; its indicators
    // never, as the outputs follow the set-up and stop at their first refused register.
    QVector<uint16_t> second = changed[kSecond];
    if (c.flashWritten)
        std::copy_n(saved[kSecond].begin(), 64, second.begin());
    EXPECT_EQ(setupRegisters(kSecond), second);
    EXPECT_FALSE(writesTo(kSecond).contains(sim::reg::kIndicators));
    EXPECT_FALSE(w->GroupBusy());
    EXPECT_FALSE(shown(*w, "frmWritingDisplay"));
    EXPECT_FALSE(button(*w, "cmdStopWriting")->isHidden());
}

GroupBox readFileError() {
    return {BoxKind::Small, BoxError, "Reading Configuration File",
            "Error reading config file for Sensor at ID=4"};
}
GroupBox writeError() {
    return {BoxKind::Small, BoxError, "Writing Configuration File",
            "Error writing to Sensor at ID=4"};
}

const LoadFault kLoadFaults[] = {
    {"Offline",
     [](GroupErrors& f) { f.sim->faultAddresses(kSecond, kSecond, sim::Fault::noReply()); },
     {BoxKind::Small, BoxError, "Writing CFG File", "Error connecting to ID #4!"},
     false},
    {"MemberFileIsAFolder",
     [](GroupErrors& f) {
         const QString file = f.path("line-ID4.cfg");
         ASSERT_TRUE(QFile::remove(file));
         ASSERT_TRUE(QDir().mkdir(file));
     },
     readFileError(), false},
    {"MemberFileCutShort",
     [](GroupErrors& f) {
         const QString file = f.path("line-ID4.cfg");
         const QByteArray whole = TestSupport::readFile(file);
         ASSERT_GT(whole.size(), 200);
         QFile out(file);
         ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
         out.write(whole.left(whole.size() / 3));
     },
     readFileError(), false},
    {"SetupWriteRefused",
     [](GroupErrors& f) { f.sim->addFault(refuse(kSecond, 16, 0, sim::reg::kActiveEnd)); },
     writeError(), false},
    // Replaced since the scan by a sensor of another model: the list still shows the old one.
    {"ReplacedByAnotherModel",
     [](GroupErrors& f) {
         ASSERT_TRUE(f.sim->setRegister(kSecond, sim::reg::kNetworkAddress, 200));
         ASSERT_TRUE(f.sim->addSensor(kSecond, 3000));
     },
     {BoxKind::Small, BoxError, "Writing Configuration File",
      "The Sensor at ID=4 is a Quarrotone 30 <Standard>, but its configuration file holds a "
      "Quarrotone 14 <Standard> set-up.\r\nNothing was written to this Sensor."},
     false},
    // Edited by hand to a value the model does not allow: 100 counts, 0.34 in.
    {"MemberFileValueOutsideTheModelsLimits",
     [](GroupErrors& f) {
         const QString file = f.path("line-ID4.cfg");
         QByteArray bytes = TestSupport::readFile(file);
         const qsizetype at = bytes.indexOf("\r\nMinRange=");
         ASSERT_GE(at, 0);
         const qsizetype end = bytes.indexOf("\r\n", at + 2);
         bytes.replace(at, end - at, "\r\nMinRange=100");
         ASSERT_TRUE(TestSupport::writeFile(file, bytes));
     },
     {BoxKind::Big, BoxError, "Writing Configuration File",
      "The configuration file for the Sensor at ID=4 (Quarrotone 14 <Standard>) holds a value "
      "outside the limits of its model:\r\nParameter 31 (Range MIN): 0.34 is outside the range "
      "4 to 200.5\r\nNothing was written to this Sensor."},
     false},
    {"OutputsWriteRefused",
     [](GroupErrors& f) {
         f.sim->addFault(refuse(kSecond, 16, sim::reg::kOutputConfig, sim::reg::kIndicators));
     },
     writeError(), true},
};

INSTANTIATE_TEST_SUITE_P(Faults, LoadGroupFault, ::testing::ValuesIn(kLoadFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// --- parameter transfer ---

// The registers 48 to 63 that hold a description.
QVector<uint16_t> descriptionWords(const QString& text) {
    clsSensor setup;
    setup.Description(text);
    setup.EncodeRawData();
    QVector<uint16_t> out;
    for (int r = sim::reg::kDescription; r < sim::reg::kDescription + 16; ++r)
        out << uint16_t(setup.RegisterImage[r]);
    return out;
}

struct TransferFault {
    const char* name;
    sim::FaultRule rule;
    GroupBox box;
    bool descriptionWritten; // the second sensor got the new description
    QList<int> writes;       // the writes to the second sensor, by first register
};
void PrintTo(const TransferFault& c, std::ostream* os) {
    *os << c.name;
}

class TransferFaults : public GroupErrors, public ::testing::WithParamInterface<TransferFault> {};

TEST_P(TransferFaults, EachFailureHasItsBoxAndTheNextTargetIsWritten) {
    const TransferFault& c = GetParam();
    startBus({kFirst, kSecond, kThird}, true);
    auto w = openAndScan(kFirst, kThird);
    ASSERT_EQ(listed(*w).size(), 3);
    button(*w, "cmdAll")->click();
    checkBox(*w, "chkDescription")->setChecked(true);
    gWorkspaceSetup->Description("Pump line 1");
    const QVector<uint16_t> oldWords = sim->registers(kSecond, sim::reg::kDescription, 16);
    const QVector<uint16_t> newWords = descriptionWords("Pump line 1");
    ASSERT_NE(oldWords, newWords);
    sim->addFault(c.rule);
    sim->clearRequestLog();
    boxes.answers = {true};

    auto run = ModalDriver::whenShown("frmSensorSource",
                                      [](QWidget* d) { ModalDriver::click(d, "cmdOK"); });
    button(*w, "cmdWriteParameters")->click();
    ASSERT_TRUE(run->ran && !run->timedOut);

    EXPECT_EQ(recorded(), (std::vector<GroupBox>{kConfirm, c.box}));
    EXPECT_EQ(sim->registers(kFirst, sim::reg::kDescription, 16), newWords);
    EXPECT_EQ(sim->registers(kSecond, sim::reg::kDescription, 16),
              c.descriptionWritten ? newWords : oldWords);
    EXPECT_EQ(sim->registers(kThird, sim::reg::kDescription, 16), newWords);
    EXPECT_EQ(writesTo(kSecond), c.writes);
    // The third target came after the second one's failure.
    const auto third = requestsTo(kThird, 16);
    ASSERT_FALSE(third.isEmpty());
    const auto second = requestsTo(kSecond);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_GT(third.front().sequence, second.back().sequence);
    EXPECT_FALSE(w->GroupBusy());
    EXPECT_FALSE(shown(*w, "frmWritingDisplay"));
}

const QList<int> kAllWrites{32, 0, sim::reg::kOutputConfig, sim::reg::kIndicators};

const TransferFault kTransferFaults[] = {
    {"ReadFails",
     refuse(kSecond, 3, 96, 127),
     {BoxKind::Small, BoxError, "Read of Current Sensor Values",
      "Reading Sensor Address 96Error(2) Illegal Data Address"},
     false,
     {}},
    // The outputs are still written when the set-up is refused.
    {"SetupWriteFails",
     refuse(kSecond, 16, 32, 63),
     {BoxKind::Small, BoxError, "Transfer Write to Sensor",
      "Writing Sensor Address 32Error(2) Illegal Data Address"},
     false,
     {32, sim::reg::kOutputConfig, sim::reg::kIndicators}},
    {"OutputsWriteFails",
     refuse(kSecond, 16, sim::reg::kOutputConfig, sim::reg::kOutputConfig),
     {BoxKind::Small, BoxError, "Transfer Write to Sensor",
      "Writing Sensor Configuration 768Error(2) Illegal Data Address"},
     true,
     {32, 0, sim::reg::kOutputConfig}},
    // The first read passes, the one after the writes fails.
    {"ReReadFails",
     refuse(kSecond, 3, 96, 127, 1),
     {BoxKind::Small, BoxError, "Re-Read of Current Sensor Values",
      "Reading Sensor Address 96Error(2) Illegal Data Address"},
     true,
     kAllWrites},
};

INSTANTIATE_TEST_SUITE_P(Faults, TransferFaults, ::testing::ValuesIn(kTransferFaults),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
