// The simulator as a program: prints its transports, serves them, and ends on SIGTERM.
#include "RawClients.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace simtest;

namespace {

// The simulator binary is expected in the same directory as the test executable.
QString program() {
    return QCoreApplication::applicationDirPath() + "/brennomat-sensor-sim";
}

TEST(SensorSimProgram, PrintsItsTransportsAndServesUntilTerminated) {
    ASSERT_TRUE(QFileInfo::exists(program()));
    QProcess sim;
    // TCP port 0 is passed, and the port actually served is read back from the first printed line;
    // addresses 3 and 4 share both transports.
    sim.start(program(), {"--tcp", "0", "--pty", "--model", "2000", "--address", "3", "--address",
                          "4", "--serial", "305419896"});
    ASSERT_TRUE(sim.waitForStarted(20000));
    QStringList lines;
    // Output is collected until two whole lines have arrived, or until 20 s pass with no new data.
    while (lines.size() < 2 && sim.waitForReadyRead(20000))
        while (sim.canReadLine())
            lines << QString::fromLocal8Bit(sim.readLine()).trimmed();
    ASSERT_EQ(lines.size(), 2) << sim.readAllStandardError().toStdString();
    ASSERT_TRUE(lines[0].startsWith("tcp 127.0.0.1:"));
    ASSERT_TRUE(lines[1].startsWith("pty /dev/pts/"));

    TcpClient tcp;
    // The text after the first colon of the tcp line is the port number.
    ASSERT_TRUE(tcp.connectTo(static_cast<uint16_t>(lines[0].section(':', 1).toUInt())));
    EXPECT_EQ(readValues(tcp.transact(4, readPdu(800, 1)).value_or("")), QVector<int>{2000});
    // The serial number 0x12345678, high word first.
    EXPECT_EQ(readValues(tcp.transact(3, readPdu(802, 2)).value_or("")),
              (QVector<int>{0x1234, 0x5678}));
    PtyClient rtu;
    ASSERT_TRUE(rtu.open(lines[1].section(' ', 1)));
    // Register 770 holds the network address, so address 3 answers with 3 over the pty.
    EXPECT_EQ(readValues(rtu.transact(3, readPdu(770, 1)).value_or("")), QVector<int>{3});

    // QProcess::terminate sends SIGTERM; the program must then exit normally with code 0.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(20000));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
}

// Each argument list must end the program on its own with exit code 2, nothing on stdout and a
// message on stderr. The cases are no transport, a missing or out-of-range port, an unknown model,
// address 248, a refused baud rate, an unknown option, and serial numbers outside 0..4294967295.
TEST(SensorSimProgram, RefusesBadArguments) {
    const QStringList cases[] = {
        {},
        {"--tcp"},
        {"--tcp", "70000"},
        {"--pty", "--model", "4004"},
        {"--pty", "--address", "248"},
        {"--pty", "--baud", "4800"},
        {"--pty", "--frobnicate"},
        {"--pty", "--serial", "4294967296"},
        {"--pty", "--serial", "-1"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess sim;
        sim.start(program(), args);
        // The program is never terminated here, so it has to exit by itself.
        ASSERT_TRUE(sim.waitForFinished(20000));
        EXPECT_EQ(sim.exitCode(), 2);
        EXPECT_TRUE(sim.readAllStandardOutput().isEmpty());
        EXPECT_FALSE(sim.readAllStandardError().isEmpty());
    }
}

} // namespace
