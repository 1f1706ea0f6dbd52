#include "platform/Clock.h"
#include "platform/ComPortMap.h"
#include "platform/Wait.h"
#include "transport/MemoryComPort.h"
#include "transport/clsComPort.h"

#include "support/EchoPeer.h"
#include "support/PtyPair.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <termios.h>

namespace {

constexpr int16_t kPort = 240;
constexpr int16_t kOtherPort = 241;

class ComPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.isOpen());
        ASSERT_TRUE(other.isOpen());
        ComPortMap::instance().addEntry(kPort, pty.slavePath());
        ComPortMap::instance().addEntry(kOtherPort, other.slavePath());
    }
    void TearDown() override {
        ComPortMap::instance().removeEntry(kPort);
        ComPortMap::instance().removeEntry(kOtherPort);
    }
    // Sends bytes from the far end and waits until they are ready to be read.
    void arrive(const QByteArray& bytes) {
        ASSERT_TRUE(pty.writeMaster(bytes));
        ASSERT_TRUE(Wait::until([&] { return pty.pendingForSlave() >= bytes.size(); }, 10000));
    }

    PtyPair pty;
    PtyPair other;
    clsComPort port;
};

} // namespace

TEST_F(ComPortTest, WritesBytesUnchanged) {
    ASSERT_TRUE(port.OpenComPort(kPort, 9600));
    const QByteArray bytes("AT\r\n\x00\x11\x13\x7F\x80\xFF", 10);
    EXPECT_TRUE(port.WriteComString(bytes));
    EXPECT_EQ(pty.readMaster(int(bytes.size())), bytes);

    // Longer than any caller writes at once: all of it goes out.
    QByteArray longText(1000, '\0');
    for (int i = 0; i < longText.size(); ++i)
        longText[i] = char(i * 7);
    EXPECT_TRUE(port.WriteComString(longText));
    EXPECT_EQ(pty.readMaster(int(longText.size())), longText);

    // The empty text sends nothing.
    EXPECT_FALSE(port.WriteComString(QByteArray()));
    EXPECT_TRUE(pty.readMasterAll(0).isEmpty());
}

TEST_F(ComPortTest, ReadsAtMostOneHundredBytesWithoutWaiting) {
    ASSERT_TRUE(port.OpenComPort(kPort, 38400));
    EXPECT_TRUE(port.ReadComString().isEmpty()); // nothing has arrived: returns at once

    QByteArray bytes(250, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i);
    arrive(bytes);
    EXPECT_EQ(port.ReadComString(), bytes.mid(0, 100));
    EXPECT_EQ(port.ReadComString(), bytes.mid(100, 100));
    EXPECT_EQ(port.ReadComString(), bytes.mid(200));
    EXPECT_TRUE(port.ReadComString().isEmpty());
}

TEST_F(ComPortTest, OpensWithTheSensorLineSettings) {
    ASSERT_TRUE(port.OpenComPort(kPort, 19200));
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.slaveFd(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B19200));
    EXPECT_EQ(cfgetispeed(&tio), speed_t(B19200));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), tcflag_t(0));
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), tcflag_t(0));
    EXPECT_EQ(tio.c_oflag & OPOST, tcflag_t(0));

    // A rate the line cannot run at is refused and leaves no port open.
    EXPECT_FALSE(port.OpenComPort(kPort, 12345));
    EXPECT_FALSE(port.WriteComString("x"));
    clsComPort second;
    EXPECT_TRUE(second.OpenComPort(kPort, 9600));
}

TEST_F(ComPortTest, PurgeDropsWhatHasArrived) {
    ASSERT_TRUE(port.OpenComPort(kPort, 9600));
    arrive("stale data");
    port.Purge();
    EXPECT_TRUE(port.ReadComString().isEmpty());
    arrive("fresh");
    EXPECT_EQ(port.ReadComString(), QByteArray("fresh"));

    // Opening purges as well.
    arrive("left over");
    ASSERT_TRUE(port.OpenComPort(kPort, 9600));
    EXPECT_TRUE(port.ReadComString().isEmpty());
}

// What one session wrote was on the line even when the far end has not read it yet (a device
// behind a pseudo-terminal that is slow to read): opening the port again must not take it back.
TEST_F(ComPortTest, OpeningAgainKeepsWhatWasWrittenBefore) {
    ASSERT_TRUE(port.OpenComPort(kPort, 115200));
    ASSERT_TRUE(port.WriteComString("last command"));
    port.CloseComPort();
    ASSERT_TRUE(port.OpenComPort(kPort, 115200));
    EXPECT_EQ(pty.readMaster(12), QByteArray("last command"));
}

TEST_F(ComPortTest, CloseIsHarmlessAndTheClosedPortIsFree) {
    port.CloseComPort(); // never opened
    ASSERT_TRUE(port.OpenComPort(kPort, 9600));
    port.CloseComPort();
    port.CloseComPort();
    EXPECT_FALSE(port.WriteComString("x"));
    EXPECT_TRUE(port.ReadComString().isEmpty());
    // The port is not left exclusive or locked: it opens again, here and elsewhere.
    ASSERT_TRUE(port.OpenComPort(kPort, 9600));
    port.CloseComPort();
    clsComPort second;
    EXPECT_TRUE(second.OpenComPort(kPort, 9600));
}

TEST_F(ComPortTest, AHeldPortIsInUse) {
    ASSERT_TRUE(port.OpenComPort(kPort, 9600));
    clsComPort second;
    EXPECT_FALSE(second.OpenComPort(kPort, 9600));
    EXPECT_FALSE(second.ComPortOpenable(kPort));
    // Asking about the port it holds leaves the holder's port open and working.
    EXPECT_FALSE(port.ComPortOpenable(kPort));
    arrive("still here");
    EXPECT_EQ(port.ReadComString(), QByteArray("still here"));

    port.CloseComPort();
    EXPECT_TRUE(second.ComPortOpenable(kPort));
    EXPECT_TRUE(second.OpenComPort(kPort, 9600));
}

TEST_F(ComPortTest, OpeningAnotherPortReleasesTheFirst) {
    ASSERT_TRUE(port.OpenComPort(kPort, 9600));
    ASSERT_TRUE(port.OpenComPort(kOtherPort, 9600));
    clsComPort second;
    EXPECT_TRUE(second.OpenComPort(kPort, 9600));
    // The object now talks on the second port only.
    EXPECT_TRUE(port.WriteComString("B"));
    EXPECT_EQ(other.readMaster(1), QByteArray("B"));
    EXPECT_TRUE(pty.readMasterAll(0).isEmpty());
}

TEST_F(ComPortTest, APortHeldThroughQSerialPortIsInUse) {
    QSerialPort serial(pty.slavePath());
    ASSERT_TRUE(serial.open(QIODevice::ReadWrite));
    EXPECT_FALSE(port.ComPortOpenable(kPort));
    EXPECT_FALSE(port.OpenComPort(kPort, 9600));
    serial.close();
    EXPECT_TRUE(port.OpenComPort(kPort, 9600));
}

TEST_F(ComPortTest, PortsThatAreNotThereDoNotOpen) {
    QTemporaryDir dir;
    const QString plainFile = dir.filePath("not-a-tty");
    ASSERT_TRUE(TestSupport::writeFile(plainFile, "x"));
    ComPortMap::instance().addEntry(242, plainFile);
    ComPortMap::instance().addEntry(243, dir.filePath("gone"));
    EXPECT_FALSE(port.OpenComPort(242, 9600));
    EXPECT_FALSE(port.OpenComPort(243, 9600));
    EXPECT_FALSE(port.ComPortExists(243));
    ComPortMap::instance().removeEntry(242);
    ComPortMap::instance().removeEntry(243);
}

TEST(ComPortSurvey, TellsFreeHeldAndForbiddenPortsApart) {
    PtyPair free, held, forbidden;
    ASSERT_TRUE(free.isOpen() && held.isOpen() && forbidden.isOpen());
    const QByteArray old = qgetenv("BRENNOMAT_COMPORTS");
    qputenv("BRENNOMAT_COMPORTS", "250=" + free.slavePath().toUtf8() +
                                      ";251=" + held.slavePath().toUtf8() +
                                      ";252=" + forbidden.slavePath().toUtf8());

    clsComPort holder, survey;
    ASSERT_TRUE(holder.OpenComPort(251, 9600));
    EXPECT_EQ(survey.StartingPort(), 0);
    EXPECT_EQ(survey.EndingPort(), 0);
    survey.SetPortLimits();
    EXPECT_EQ(survey.StartingPort(), 1);
    EXPECT_EQ(survey.EndingPort(), 255);

    // As an ordinary user: the first two are open to all (the second is held), the third only to
    // another user.
    ASSERT_EQ(::chmod(QFile::encodeName(free.slavePath()).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(held.slavePath()).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(forbidden.slavePath()).constData(), 0), 0);
    QString report;
    {
        TestSupport::UnprivilegedScope unprivileged;
        ASSERT_TRUE(unprivileged.ok());
        EXPECT_EQ(survey.ComPortState(250), clsComPort::PortState::Available);
        EXPECT_EQ(survey.ComPortState(251), clsComPort::PortState::InUse);
        EXPECT_EQ(survey.ComPortState(252), clsComPort::PortState::NoPermission);
        EXPECT_TRUE(survey.ComPortOpenable(250));
        EXPECT_FALSE(survey.ComPortOpenable(252));
        report = survey.SurveyReport();
    }
    EXPECT_EQ(report.toStdString(),
              "Port 250 Available\r\nPort 251 In-Use\r\nPort 252 No-Permission\r\n");
    // The survey's open and close left the free port free.
    EXPECT_TRUE(survey.OpenComPort(250, 9600));

    old.isNull() ? qunsetenv("BRENNOMAT_COMPORTS") : qputenv("BRENNOMAT_COMPORTS", old);
}

namespace {

// The in-memory line on virtual time: bytes take their line time both ways, the wrong speed
// garbles them, a closed port loses them; a close waits out the line time of the last write.
TEST(MemoryComPortLine, TimingSpeedAndCloseAsOnAWire) {
    Clock::Manual clock;
    Wait::VirtualTime hook(clock);
    EchoPeer echo;
    MemoryComPort line(&echo);
    clsComPort port;
    port.SetBackend(&line);

    ASSERT_TRUE(port.OpenComPort(3, 9600));
    ASSERT_TRUE(port.WriteComString("AB"));
    Wait::sleepNoEvents(3); // 1.04 ms a byte out and as long back: "A" only
    EXPECT_EQ(port.ReadComString(), "A");
    Wait::sleepNoEvents(1);
    EXPECT_EQ(port.ReadComString(), "B");

    echo.mode = [](int32_t) { return EchoPeer::Mode::Altered; };
    ASSERT_TRUE(port.WriteComString(QByteArray(11, 'x')));
    const int64_t wrote = Clock::nowMs();
    port.CloseComPort(); // 11 bytes at 9600: 11.46 ms on the line
    EXPECT_EQ(Clock::nowMs() - wrote, 12);
    ASSERT_TRUE(port.OpenComPort(3, 9600));
    EXPECT_TRUE(port.ReadComString().isEmpty()); // what came back meanwhile is gone

    // Unwritten: no wait; long after the write: at least the settle time.
    port.CloseComPort();
    EXPECT_EQ(Clock::nowMs() - wrote, 12);
    ASSERT_TRUE(port.OpenComPort(3, 38400));
    ASSERT_TRUE(port.WriteComString("y"));
    Wait::sleepNoEvents(100);
    const int64_t late = Clock::nowMs();
    port.CloseComPort();
    EXPECT_EQ(Clock::nowMs() - late, clsComPort::kCloseSettleMs);

    // Sent back at 38400 to a port at 19200: other bits arrive.
    echo.mode = {};
    MemoryComPort other;
    struct Fixed : BytePeer {
        void fromHost(const QByteArray&, int32_t, int64_t) override {}
        std::vector<Chunk> toHost(int64_t nowUs) override {
            std::vector<Chunk> out;
            if (!sent) {
                out.push_back({"h", 38400, nowUs});
                sent = true;
            }
            return out;
        }
        bool sent = false;
    } talker;
    other.setPeer(&talker);
    port.SetBackend(&other);
    ASSERT_TRUE(port.OpenComPort(3, 19200));
    Wait::sleepNoEvents(1);
    EXPECT_EQ(port.ReadComString(), QByteArray(1, char('h' ^ 0x80)));
    port.SetBackend(nullptr);
}

// Wherever within a millisecond the write and the close fall, the port closes only once the
// last written byte is through on the line, never sooner than the settle time after the close
// began, and less than a millisecond after both (the wait is rounded up to whole
// milliseconds, not cut down to them).
TEST(MemoryComPortLine, ACloseNeverCutsTheLastWriteShort) {
    Clock::Manual clock;
    Wait::VirtualTime hook(clock);
    MemoryComPort line;
    clsComPort port;
    port.SetBackend(&line);
    constexpr int64_t settleUs = clsComPort::kCloseSettleMs * 1000;
    int cases = 0;
    int early = 0;     // closed before the last byte was through: its tail cut
    int unsettled = 0; // waited less than the settle time
    int late = 0;      // waited a millisecond or more beyond both
    for (const int32_t baud : {9600, 19200, 38400, 57600, 115200}) {
        for (const int bytes : {1, 3, 11, 67}) {
            const int64_t lineUs = bytes * MemoryComPort::characterUs(baud);
            for (int64_t writeAtUs = 0; writeAtUs < 1000; writeAtUs += 125) {
                for (int64_t closeAfterUs = 0; closeAfterUs <= lineUs + 1500; closeAfterUs += 137) {
                    // The write at `writeAtUs` into a millisecond of a second of its own.
                    clock.setUs((Clock::nowUs() / 1000000 + 1) * 1000000 + writeAtUs);
                    ASSERT_TRUE(port.OpenComPort(3, baud));
                    ASSERT_TRUE(port.WriteComString(QByteArray(bytes, 'x')));
                    const int64_t writeUs = Clock::nowUs();
                    const int64_t lineFreeUs = line.hostLineFreeUs();
                    ASSERT_EQ(lineFreeUs - writeUs, lineUs);
                    clock.advanceUs(closeAfterUs);
                    const int64_t closeUs = Clock::nowUs();
                    line.clearEvents();
                    port.CloseComPort();
                    ASSERT_EQ(line.events().size(), 1u);
                    const int64_t closedUs = line.events().back().us;
                    ++cases;
                    const bool cut = closedUs < lineFreeUs;
                    early += cut;
                    unsettled += closedUs - closeUs < settleUs;
                    late += closedUs >= std::max(lineFreeUs, closeUs + settleUs) + 1000;
                    if (cut && early <= 3) {
                        ADD_FAILURE() << bytes << " bytes at " << baud << " baud, written "
                                      << writeAtUs << " us into a millisecond and closed "
                                      << closeAfterUs << " us later: the port closed "
                                      << closedUs - writeUs << " us after the write, the line "
                                      << "needs " << lineUs << " us";
                    }
                }
            }
        }
    }
    EXPECT_EQ(early, 0) << "of " << cases << " closes";
    EXPECT_EQ(unsettled, 0) << "of " << cases << " closes";
    EXPECT_EQ(late, 0) << "of " << cases << " closes";
    port.SetBackend(nullptr);
}

} // namespace
