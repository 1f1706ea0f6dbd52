// The loopback test window against an echo at the far end of the in-memory line.
#include "MaintenanceFixture.h"
#include "maintenance/frmLoopbackTest.h"
#include "services/CommandScope.h"
#include "support/EchoPeer.h"

#include <QPushButton>
#include <QTest>

namespace {

using Kind = MemoryComPort::Event::Kind;
using Mode = EchoPeer::Mode;

class LoopbackTest : public MaintenanceFixture {
protected:
    EchoPeer echo;

    void SetUp() override {
        MaintenanceFixture::SetUp();
        line.setPeer(&echo);
    }
    // Reads the WindowText colour of lblStatus's palette; the tests compare it with red (255,0,0)
    // for a failure and green (0,200,0) for a full pass.
    QColor statusColor(QWidget* w) {
        return child<QLabel>(w, "lblStatus")->palette().color(QPalette::WindowText);
    }
};

TEST_F(LoopbackTest, OpensWithThePreferredPortAndTheInstructions) {
    prefs->IntParameter(Pref::CommunicationsCommPort, 12);
    frmLoopbackTest window;
    EXPECT_EQ(window.windowTitle(), "Loopback Test");
    EXPECT_EQ(text(&window, "lblComPort"), "12");
    EXPECT_TRUE(text(&window, "lblStatus").isEmpty());
    const QString description = text(&window, "lblDesc");
    EXPECT_TRUE(description.startsWith("This dialog is used to test the communications port being "
                                       "used\r\nby the Dravo KP-RV-DM RS-232 interface board."));
    // The 25 line breaks pin the instruction text's layout, so a rewrapped description fails here
    // even when the start and end still match.
    EXPECT_EQ(description.count("\r\n"), 25);
    EXPECT_TRUE(description.contains("lower two \r\nterminal block connections. This is where the "
                                     "sensor's \r\nyellow"));
    EXPECT_TRUE(description.endsWith("the test in progress, errors and completion state."));
    window.ComPortInfo(7);
    EXPECT_EQ(text(&window, "lblComPort"), "7");
}

// Echo modes per rate: what the status line says, its colour, the preferred port afterwards.
TEST_F(LoopbackTest, TestsEveryRateUntilTheFirstBadEcho) {
    CommandScope menuCommand; // the main window's command that opens the window
    const struct {
        const char* name;
        // Maps each baud rate the window opens to how the echo answers at it, so one case can pass
        // some rates and fail a later one.
        std::function<Mode(int32_t)> mode;
        QString status;
        QColor color;
        short preferredPort;
        QList<int> rates; // opened, in order
    } cases[] = {
        {"no jumper",
         [](int32_t) { return Mode::Silent; },
         "Read failure port 43@9600 Sent=4E Got=Nothing",
         QColor(255, 0, 0),
         5,
         {9600}},
        {"passes 9600, fails 19200",
         [](int32_t r) { return r == 9600 ? Mode::Echo : Mode::Silent; },
         "Read failure port 43@19200 Sent=4E Got=Nothing",
         QColor(255, 0, 0),
         43,
         {9600, 19200}},
        {"another byte back",
         [](int32_t) { return Mode::Altered; },
         "Read failure port 43@9600 Sent=4EGot=4F",
         QColor(255, 0, 0),
         5,
         {9600}},
        {"full pass",
         [](int32_t) { return Mode::Echo; },
         "Test complete, Port 43",
         QColor(0, 200, 0),
         43,
         {9600, 19200, 38400, 57600, 115200}},
    };
    // Each case resets the preferred port to 5, the echo's byte count and the line's events, so
    // nothing carries over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->IntParameter(Pref::CommunicationsCommPort, 5);
        echo.mode = c.mode;
        echo.bytesHeard = 0;
        line.clearEvents();
        frmLoopbackTest window;
        // The window sends 0x4E, which the statuses show as Sent=4E; in Altered mode the echo
        // returns 4F instead.
        window.Rnd = [] { return 0x4E / 256.0; };
        window.ComPortInfo(kPort);
        click(&window, "cmdTest");
        EXPECT_EQ(text(&window, "lblStatus"), c.status);
        EXPECT_EQ(statusColor(&window), c.color);
        // The preferred port becomes 43 only when at least 9600 passed; when the first rate fails
        // it stays at 5, as in the no jumper and another byte back cases.
        EXPECT_EQ(prefs->IntParameter(Pref::CommunicationsCommPort), c.preferredPort);
        EXPECT_EQ(openedRates(), c.rates);
        EXPECT_EQ(lineEvents(Kind::Close), c.rates.size()); // closed after each rate
        // Each fully passed rate hears 250 bytes and a failing rate hears only its first one:
        // passing 9600 and failing 19200 gives 250 + 1 = 251, and a full pass gives 5 × 250 =
        // 1250.
        EXPECT_EQ(echo.bytesHeard,
                  250 * (c.rates.size() - 1) + (c.color == QColor(0, 200, 0) ? 250 : 1));
        EXPECT_FALSE(window.Running());
        EXPECT_TRUE(child<QPushButton>(&window, "cmdTest")->isEnabled());
    }
    EXPECT_TRUE(boxes.requests.empty());
}

// The in-memory line with a port whose writes fail from the nth write at one speed on (an
// adapter pulled out during the test, say).
class WriteFailingLine : public RawPortBackend {
public:
    // Holds a reference to the fixture's line and forwards every call to it; only write can be
    // made to fail.
    explicit WriteFailingLine(MemoryComPort& line) : line_(line) {}
    int32_t failingRate = 0;
    int failFrom = 1; // counted from the port's opening

    // Resetting the count on each open makes failFrom count the writes of the current rate only.
    bool open(int16_t port, int32_t baudRate) override {
        writes_ = 0;
        return line_.open(port, baudRate);
    }
    void close() override { line_.close(); }
    QByteArray read(int maxBytes) override { return line_.read(maxBytes); }
    bool write(const QByteArray& bytes) override {
        // Writes are counted only at failingRate, so other rates pass untouched; with failFrom 100
        // at 19200, writes 1 to 99 reach the echo and the 100th fails, giving 250 + 99 bytes
        // heard.
        if (line_.baudRate() == failingRate && ++writes_ >= failFrom)
            return false;
        return line_.write(bytes);
    }
    void purge() override { line_.purge(); }

private:
    MemoryComPort& line_;
    int writes_ = 0;
};

// A write that fails: its status in red, the port closed, the rates after it untested.
TEST_F(LoopbackTest, WriteFailureEndsTheTestWithThePortClosed) {
    const struct {
        const char* name;
        int32_t failingRate;
        int failFrom;
        int byte;
        QString status;
        short preferredPort;
        QList<int> rates; // opened, in order
        int bytesHeard;
    } cases[] = {
        {"first byte at 9600", 9600, 1, 0x4E, "Write failure port 43@9600 Data =4E", 5, {9600}, 0},
        {"byte 100 at 19200",
         19200,
         100,
         0x0A,
         "Write failure port 43@19200 Data =A",
         43,
         {9600, 19200},
         250 + 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFailingLine failing(line);
        failing.failingRate = c.failingRate;
        failing.failFrom = c.failFrom;
        // The port now writes through the wrapper; the backend is set back to the line at the end
        // of each case, so later cases and tests are not affected.
        comPort->SetBackend(&failing);
        prefs->IntParameter(Pref::CommunicationsCommPort, 5);
        echo.bytesHeard = 0;
        line.clearEvents();
        frmLoopbackTest window;
        // The lambda captures c by reference, so each case sends its own byte; 0x0A shows as Data
        // =A with no leading zero.
        window.Rnd = [&] { return c.byte / 256.0; };
        window.ComPortInfo(kPort);
        click(&window, "cmdTest");

        EXPECT_EQ(text(&window, "lblStatus"), c.status);
        EXPECT_EQ(statusColor(&window), QColor(255, 0, 0));
        // A running blink timer would hide the red status again, so it must be stopped after a
        // write failure.
        EXPECT_FALSE(child<QTimer>(&window, "timBlink")->isActive()); // the red stays
        EXPECT_EQ(prefs->IntParameter(Pref::CommunicationsCommPort), c.preferredPort);
        EXPECT_EQ(openedRates(), c.rates);
        EXPECT_FALSE(line.isOpen());
        EXPECT_EQ(lineEvents(Kind::Close), c.rates.size());
        // A Close as the last event shows the port was closed after the failed write, with nothing
        // opened after it.
        EXPECT_TRUE(!line.events().empty() && line.events().back().kind == Kind::Close);
        EXPECT_EQ(echo.bytesHeard, c.bytesHeard);
        EXPECT_FALSE(window.Running());
        EXPECT_TRUE(child<QPushButton>(&window, "cmdTest")->isEnabled());
        comPort->SetBackend(&line);
    }
    EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(LoopbackTest, PortThatDoesNotOpenEndsTheTest) {
    // Every open is refused, so the test ends at 9600 before any write; the port was never open,
    // so no Close is recorded.
    line.setOpenRefusal([](int16_t, int32_t) { return true; });
    frmLoopbackTest window;
    window.ComPortInfo(kPort);
    click(&window, "cmdTest");
    EXPECT_EQ(text(&window, "lblStatus"), "Failure of open port 43@9600");
    EXPECT_EQ(statusColor(&window), QColor(255, 0, 0));
    EXPECT_EQ(lineEvents(Kind::Close), 0);
}

TEST_F(LoopbackTest, CloseDuringATestStopsItThenClosesTheWindow) {
    frmLoopbackTest window;
    window.ComPortInfo(kPort);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    bool disabledMeanwhile = false;
    // The callback runs while the test is sending and waits until ten bytes have reached the echo;
    // it then checks that both buttons are disabled and presses Cancel.
    auto closer = whileRunning([&] {
        if (echo.bytesHeard < 10)
            return false;
        disabledMeanwhile = !child<QPushButton>(&window, "cmdTest")->isEnabled() &&
                            !child<QPushButton>(&window, "cmdSelectPort")->isEnabled();
        click(&window, "cmdCancel");
        EXPECT_TRUE(window.isVisible()); // not before the test has stopped
        return true;
    });
    click(&window, "cmdTest");
    EXPECT_TRUE(disabledMeanwhile);
    // Exactly ten bytes shows that sending stops as soon as Cancel is handled.
    EXPECT_EQ(echo.bytesHeard, 10);
    EXPECT_EQ(lineEvents(Kind::Close), 1);
    EXPECT_TRUE(Wait::until([&] { return !window.isVisible(); }, 20000));
    // The count is checked again after the window hides, to show that closing the window does not
    // close the port a second time.
    EXPECT_EQ(lineEvents(Kind::Close), 1);
}

TEST_F(LoopbackTest, ConnectedSensorClosesTheWindowBeforeAnythingIsSent) {
    // With a sensor marked connected, the window closes itself once shown, after one error box and
    // before any line event.
    sensorSetup->SensorConnected(true);
    frmLoopbackTest window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(Wait::until([&] { return !window.isVisible(); }, 20000));
    Wait::doEvents();
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].boxType, BoxError);
    EXPECT_EQ(boxes.requests[0].caption, "Loopback Test");
    EXPECT_EQ(boxes.requests[0].text, "Sensor must be disconnected before running test!");
    EXPECT_TRUE(line.events().empty());
}

TEST_F(LoopbackTest, ChangeTakesThePortChosenInTheConnectionDialog) {
    frmLoopbackTest window;
    window.ComPortInfo(3);
    auto run = ModalDriver::whenShown("frmConnectSensor", [](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Select Loopback Connection");
        ModalDriver::click(dialog, "cmdConnect");
    });
    // The dialog's Connect hands back the fixture's port 43, which replaces the port 3 shown
    // before.
    click(&window, "cmdSelectPort");
    EXPECT_TRUE(run->ran);
    EXPECT_EQ(text(&window, "lblComPort"), "43");
}

} // namespace
