#include "platform/ComPortMap.h"

#include "support/TestPorts.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Sets or clears an environment variable for one test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

class ComPortMapTest : public ::testing::Test {
protected:
    // A map over the test's file whose "system" lists `devices`.
    std::unique_ptr<ComPortMap> makeMap() {
        return std::make_unique<ComPortMap>(file(), [this] { return devices; });
    }
    QString file() const { return dir.filePath("comports.map"); }
    // A real file standing in for a device node.
    QString node(const QString& name) {
        const QString path = dir.filePath(name);
        TestSupport::writeFile(path, "x");
        return path;
    }

    QTemporaryDir dir;
    QStringList devices;
    ScopedEnv noOverrides{"BRENNOMAT_COMPORTS", QByteArray()};
};

} // namespace

TEST_F(ComPortMapTest, NewDevicesTakeTheLowestFreeNumbersInNaturalOrder) {
    devices = {"/dev/ttyUSB0", "/dev/ttyS10", "/dev/ttyS1", "/dev/ttyS0", "/dev/ttyS2"};
    auto map = makeMap();
    EXPECT_EQ(map->devicePath(1), "/dev/ttyS0");
    EXPECT_EQ(map->devicePath(2), "/dev/ttyS1");
    EXPECT_EQ(map->devicePath(3), "/dev/ttyS2");
    EXPECT_EQ(map->devicePath(4), "/dev/ttyS10");
    EXPECT_EQ(map->devicePath(5), "/dev/ttyUSB0");
    EXPECT_EQ(map->numbers(), QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(map->comNumber("/dev/ttyS10"), 4);
    EXPECT_EQ(map->comNumber("/dev/ttyS9"), 0);
    EXPECT_EQ(map->devicePath(6), QString());
    EXPECT_FALSE(map->exists(6));
}

TEST_F(ComPortMapTest, NumbersStayWithTheirDevices) {
    const QString adapter = "/dev/serial/by-id/usb-Maker_Adapter_A1-if00-port0";
    devices = {"/dev/ttyS0", adapter, "/dev/ttyACM0"};
    auto first = makeMap();
    ASSERT_EQ(first->comNumber(adapter), 1);
    ASSERT_EQ(first->comNumber("/dev/ttyACM0"), 2);
    ASSERT_EQ(first->comNumber("/dev/ttyS0"), 3);

    // Next run: ttyS0 is gone, a new port came: numbers are kept, the gap is not reused.
    devices = {"/dev/ttyACM0", "/dev/rfcomm0", adapter};
    auto map = makeMap();
    EXPECT_EQ(map->comNumber(adapter), 1);
    EXPECT_EQ(map->comNumber("/dev/ttyACM0"), 2);
    EXPECT_EQ(map->comNumber("/dev/rfcomm0"), 4);
    EXPECT_FALSE(map->exists(3));
    EXPECT_EQ(map->devicePath(3), "/dev/ttyS0"); // remembered while absent
    EXPECT_EQ(map->numbers(), QList<int>({1, 2, 4}));

    // The same map sees the device come back after a rescan.
    devices << "/dev/ttyS0";
    map->rescan();
    EXPECT_TRUE(map->exists(3));
}

TEST_F(ComPortMapTest, FreeNumbersAreFilledFromTheBottom) {
    TestSupport::writeFile(file(), "# comment\n1=/dev/ttyS0\n3=/dev/ttyS1\nbad line\n0=/dev/x\n"
                                   "4=\n5=/dev/ttyS0\n");
    devices = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS1"};
    auto map = makeMap();
    EXPECT_EQ(map->comNumber("/dev/ttyUSB0"), 2);
    EXPECT_EQ(map->comNumber("/dev/ttyUSB1"), 4);
    EXPECT_EQ(map->comNumber("/dev/ttyS1"), 3);
    EXPECT_EQ(map->devicePath(5), QString()); // a second number for one device is dropped
    // What was remembered is readable by the next run.
    EXPECT_EQ(makeMap()->devicePath(4), "/dev/ttyUSB1");
}

TEST_F(ComPortMapTest, OverridesWinAndAreNotRemembered) {
    devices = {"/dev/ttyS0", "/dev/ttyS1"};
    const QString ptyA = node("ptyA"), ptyB = node("ptyB"), ptyC = node("ptyC");
    makeMap()->numbers(); // a first run numbers ttyS0 and ttyS1
    {
        ScopedEnv env("BRENNOMAT_COMPORTS",
                      ("2=" + ptyA + ";x=/a;0=/b;;7=" + dir.filePath("missing") + ";9=").toUtf8());
        auto map = makeMap();
        EXPECT_EQ(map->devicePath(2), ptyA);
        EXPECT_TRUE(map->exists(2));
        EXPECT_EQ(map->devicePath(7), dir.filePath("missing"));
        EXPECT_FALSE(map->exists(7));
        EXPECT_EQ(map->comNumber(ptyA), 2);
        // ttyS1 keeps its number, but it is shadowed while the override holds it.
        EXPECT_EQ(map->comNumber("/dev/ttyS1"), 0);
        EXPECT_EQ(map->numbers(), QList<int>({1, 2}));

        // An entry of the running process wins over the environment.
        map->addEntry(2, ptyB);
        map->addEntry(3, ptyC);
        EXPECT_EQ(map->devicePath(2), ptyB);
        EXPECT_EQ(map->comNumber(ptyC), 3);
        // A device found now does not take a number an override holds.
        devices << "/dev/ttyUSB0";
        map->rescan();
        EXPECT_EQ(map->comNumber("/dev/ttyUSB0"), 4);
        map->removeEntry(2);
        EXPECT_EQ(map->devicePath(2), ptyA);
        map->clearEntries();
        EXPECT_EQ(map->devicePath(3), QString());
    }
    // Without the overrides the remembered numbers are back; nothing of them was saved.
    auto map = makeMap();
    EXPECT_EQ(map->devicePath(2), "/dev/ttyS1");
    EXPECT_FALSE(TestSupport::readFile(file()).contains("ptyA"));
}

TEST_F(ComPortMapTest, AnyPathNamingTheDeviceFindsItsNumber) {
    const QString real = node("ttyUSB7");
    const QString link = dir.filePath("by-id-link");
    ASSERT_TRUE(QFile::link(real, link));
    devices = {link};
    auto map = makeMap();
    EXPECT_EQ(map->comNumber(link), 1);
    EXPECT_EQ(map->comNumber(real), 1);
}

// The map every test's ports go through, put in place by the test main: none of this machine's
// devices (else COM1 would be its first serial device), and its numbers kept in a temporary
// folder, never in the user's config.
TEST(TestPortMap, ListsOnlyThePortsTestsMake) {
    ComPortMap& map = ComPortMap::instance();
    EXPECT_EQ(map.numbers(), QList<int>{});
    EXPECT_EQ(map.devicePath(1).toStdString(), "");
    {
        MappedPty port(1);
        ASSERT_TRUE(port.pty.isOpen());
        EXPECT_EQ(map.numbers(), QList<int>{1});
        EXPECT_EQ(map.devicePath(1), port.pty.slavePath());
    }
    EXPECT_EQ(map.numbers(), QList<int>{});

    const QString file = QFileInfo(map.filePath()).absoluteFilePath();
    EXPECT_TRUE(file.startsWith(QDir::tempPath() + "/")) << file.toStdString();
    const QString userConfig =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_FALSE(file.startsWith(userConfig + "/")) << file.toStdString();
}
