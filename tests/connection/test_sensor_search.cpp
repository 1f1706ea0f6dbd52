// "Find Sensor" of the connection dialog against the simulated sensor: the first try, the
// address, baud-rate and port loops, Stop, the end without a find, TCP/IP, the unlock gesture
// and the bouncing bar.
#include "ConnectFixture.h"
#include "SensorRegisters.h"
#include "connection/IPAddressEntry.h"
#include "sensor/UnlockWord.h"
#include "sensor/modModelModule.h"
#include "ui/ChoiceList.h"

#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

using MessageService::BoxKind;
// Drives frmConnectSensor's "Find Sensor" (cmdScan) against one or two simulated sensors and
// checks what the search asked, what it reported and the state it left. Each test resets and
// starts the simulator, shortens time-outs where nobody answers, opens the dialog (which clears
// recorded boxes), clears the request log, queues the answers the message boxes will give and then
// clicks the button. The click returns only when the search is over; actions in the middle come
// from WhenDuring, whose timer fires while the search yields to the message loop. Results are read
// from recorded boxes, the simulators' request logs, the dialog's lists and expectIdle.
const QString kCrLf = QStringLiteral("\r\n");
// The fixture's silent port number, reused here as the name under which startOtherSimulator maps
// the second simulator's pty (COM42); the port-search test removes that mapping when it is done.
constexpr short kOtherPort = ConnectFixture::kSilentPort;

// Runs `action` once from the message loop (while the search yields) as soon as `when` holds.
class WhenDuring {
public:
    // The timer polls `when` every 2 ms, but it only fires while something runs the event loop,
    // which during a test means while the search yields; the lambda holds `this`, so the object
    // must outlive the clicked search.
    WhenDuring(std::function<bool()> when, std::function<void()> action) {
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this, when, action] {
            // Checking `ran` first keeps the action to one run even if another timeout is already
            // queued when it starts.
            if (ran || !when())
                return;
            // `ran` is set and the timer stopped before the action, because the action can itself
            // run the event loop (key clicks, Stop) and the timer would otherwise fire again
            // inside it.
            ran = true;
            timer_.stop();
            action();
        });
        timer_.start();
    }
    bool ran = false;

private:
    QTimer timer_;
};

class SensorSearch : public ConnectFixture {
protected:
    // The transport is chosen before the dialog is built, and boxes are cleared after show, so
    // recorded() holds only what the search itself raises.
    std::unique_ptr<frmConnectSensor> openDialog(bool overIP) {
        useIP(overIP);
        auto dialog = std::make_unique<frmConnectSensor>();
        dialog->show();
        boxes.clear();
        return dialog;
    }

    static ChoiceList* list(QWidget& w, const char* name) {
        return w.findChild<ChoiceList*>(QString::fromLatin1(name));
    }
    static QComboBox* ports(QWidget& w) { return w.findChild<QComboBox*>("cboPorts"); }
    static void tick(QWidget& w, const char* name) {
        w.findChild<QCheckBox*>(QString::fromLatin1(name))->setChecked(true);
    }
    static void selectPort(QWidget& w, short port) {
        QComboBox* p = ports(w);
        // findText gives -1 for a port the list does not hold; the ASSERT then returns from this
        // helper only, and the test goes on with the old selection.
        const int entry = p->findText(QStringLiteral("COM%1").arg(port));
        ASSERT_GE(entry, 0) << port;
        p->setCurrentIndex(entry);
    }

    // The search is over: the connect controls are back, the searching display gone, the bus
    // closed and the dialog still open.
    static void expectIdle(frmConnectSensor& dialog) {
        EXPECT_FALSE(dialog.Searching());
        EXPECT_FALSE(dialog.Connecting());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(shown(dialog, "fraScan"));
        EXPECT_FALSE(shown(dialog, "fraScanningDisplay"));
        for (const char* name : {"cmdConnect", "cmdCancel", "fraCommPort", "cboNetworkAddress",
                                 "cboBaudRate", "chkUseIP"})
            EXPECT_TRUE(child(dialog, name)->isEnabled()) << name;
        EXPECT_TRUE(dialog.findChild<IPAddressEntry*>("ipAddress")->Enabled());
        EXPECT_FALSE(gModbus->MB()->isOpen());
    }

    static QString modelName(uint16_t modelId) {
        return gModelNames.value(modModelModule::ModelID2ProductID(short(modelId)));
    }
    // For model 1000, address 1, port 41 and 9600 this gives "<name> Sensor Found!", "Network
    // Address: 1", "COM41 @ 9600bps", an empty line and "Use this Sensor?", joined by CR LF; the
    // TCP/IP form is built inline in the tests instead.
    static QString serialQuestion(uint16_t modelId, int address, short port, int baud) {
        return modelName(modelId) + " Sensor Found!" + kCrLf +
               QStringLiteral("Network Address: %1").arg(address) + kCrLf +
               QStringLiteral("COM%1 @ %2bps").arg(port).arg(baud) + kCrLf + kCrLf +
               "Use this Sensor?";
    }

    // Addresses of the requests, in the order they reached a simulator.
    static QVector<int> addressesAsked(const sim::SimulatedSensor& s) {
        // One entry per logged request, so an address asked twice appears twice and count() on the
        // result measures repeats.
        QVector<int> out;
        for (const auto& r : s.requestLog())
            out << r.address;
        return out;
    }

    // A second simulated sensor on its own pty pair as COM42.
    std::unique_ptr<sim::SimulatedSensor> startOtherSimulator(sim::SimOptions options) {
        // The second simulator is reached only through the port map, so it always gets a pty
        // whatever the caller passed.
        options.pty = true;
        auto other = std::make_unique<sim::SimulatedSensor>(options);
        EXPECT_TRUE(other->start());
        ComPortMap::instance().addEntry(kOtherPort, other->ptyPath());
        return other;
    }
};

TEST_F(SensorSearch, FirstTryTakesTheSelectedSettingsWithoutSearching) {
    for (bool overIP : {false, true}) {
        SCOPED_TRACE(overIP ? "TCP/IP" : "serial");
        auto dialog = openDialog(overIP);
        sim->clearRequestLog();
        boxes.answers = {true};
        // Runs while the question box is up, so it sees the dialog mid-search: the first try shows
        // neither the scan frame nor the scanning display and keeps Connect and the IP box
        // disabled.
        boxes.onShow = [&](const MessageService::Request&) {
            EXPECT_TRUE(dialog->Searching());
            EXPECT_FALSE(shown(*dialog, "fraScanningDisplay"));
            EXPECT_FALSE(shown(*dialog, "fraScan"));
            EXPECT_FALSE(button(*dialog, "cmdConnect")->isEnabled());
            EXPECT_FALSE(dialog->findChild<QCheckBox*>("chkUseIP")->isEnabled());
        };
        button(*dialog, "cmdScan")->click();

        const QString where =
            overIP ? QStringLiteral("IP Address: 127.0.0.1 Port: %1").arg(sim->tcpPort())
                   : QStringLiteral("COM41 @ 9600bps");
        EXPECT_EQ(recorded(), (std::vector<Box>{{BoxKind::Small, BoxQuestion, "Scan Results",
                                                 modelName(1000) + " Sensor Found!" + kCrLf +
                                                     "Network Address: 1" + kCrLf + where + kCrLf +
                                                     kCrLf + "Use this Sensor?"}}));
        expectIdle(*dialog);
        EXPECT_EQ(list(*dialog, "cboNetworkAddress")->Text(), "1");
        EXPECT_EQ(requestsTo(sim::reg::kUnlock), 0);
        // Every request went to address 1: the first try used the selected address and never moved
        // into the address loop.
        EXPECT_EQ(addressesAsked(*sim).count(1), sim->requestCount());
        boxes.onShow = nullptr;
        boxes.clear();
    }
}

TEST_F(SensorSearch, LoopsFindAnotherAddressAndBaudRateAndNeverAskTheFirstAddressAgain) {
    // Address 1 at 9600 (found first, declined), address 5 at 38400; each hears only its speed.
    sim.reset();
    sim::SimOptions options;
    // With the speed check the simulator answers only frames sent at a sensor's own baud rate, so
    // address 5 can be found only once the baud loop reaches 38400.
    options.lineSpeedCheck = true;
    options.addresses = {1};
    startSimulator(options);
    constexpr uint16_t kModel = 3000;
    ASSERT_TRUE(sim->addSensor(5, kModel));
    sim->setRegister(5, sim::reg::kBaudCode, sim::reg::baudCode(38400));
    useShortTimeouts(1000);
    auto dialog = openDialog(false);
    tick(*dialog, "chkAllBaudRates");
    sim->clearRequestLog();
    // The first find (address 1) is declined so the search goes on; the second is accepted and
    // ends it.
    boxes.answers = {false, true};

    button(*dialog, "cmdScan")->click();

    EXPECT_EQ(recorded(), (std::vector<Box>{
                              {BoxKind::Small, BoxQuestion, "Scan Results",
                               serialQuestion(1000, 1, kSimPort, 9600)},
                              {BoxKind::Small, BoxQuestion, "Scan Results",
                               serialQuestion(kModel, 5, kSimPort, 38400)},
                          }));
    expectIdle(*dialog);
    EXPECT_EQ(list(*dialog, "cboNetworkAddress")->Text(), "5");
    EXPECT_EQ(list(*dialog, "cboBaudRate")->Text(), "38400");
    EXPECT_EQ(list(*dialog, "cboSensorModel")->Text(), modelName(kModel));
    EXPECT_EQ(ports(*dialog)->currentText(), "COM41");
    // Address 1 only in the first try, before any other address.
    const QVector<int> asked = addressesAsked(*sim);
    // Index of the first request to an address other than 1; greater than zero means the first try
    // went to address 1 before the loop started.
    const int firstOther =
        int(std::find_if(asked.begin(), asked.end(), [](int a) { return a != 1; }) - asked.begin());
    ASSERT_LT(firstOther, asked.size());
    EXPECT_GT(firstOther, 0);
    // After the loop has begun, address 1 must not come back even though all baud rates are tried.
    EXPECT_EQ(asked.mid(firstOther).count(1), 0);
    // Every baud rate was tried at the addresses between.
    for (int a = 2; a <= 4; ++a)
        EXPECT_EQ(asked.count(a), 5) << a;
}

TEST_F(SensorSearch, PortsSearchedAreTheSelectedOneOrAllAndAFindSelectsItsPort) {
    // COM41 has a sensor at address 3, COM42 one at address 4; nobody at the first address.
    sim.reset();
    sim::SimOptions options;
    options.addresses = {3};
    startSimulator(options);
    sim::SimOptions otherOptions;
    otherOptions.addresses = {4};
    auto other = startOtherSimulator(otherOptions);
    useShortTimeouts(1000);

    struct Case {
        const char* name;
        bool allPorts;
        short foundPort;
        int foundAddress;
    } cases[] = {{"selected port only", false, kOtherPort, 4}, {"all ports", true, kSimPort, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = openDialog(false);
        selectPort(*dialog, kOtherPort);
        if (c.allPorts)
            tick(*dialog, "chkAllPorts");
        sim->clearRequestLog();
        other->clearRequestLog();
        boxes.answers = {true};

        button(*dialog, "cmdScan")->click();

        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(recorded()[0].text, serialQuestion(1000, c.foundAddress, c.foundPort, 9600));
        EXPECT_EQ(ports(*dialog)->currentText(), QStringLiteral("COM%1").arg(c.foundPort));
        EXPECT_EQ(list(*dialog, "cboNetworkAddress")->Text(), QString::number(c.foundAddress));
        if (!c.allPorts) {
            EXPECT_EQ(sim->requestCount(), 0); // the port not selected was never used
        } else {
            // With all ports ticked, COM42 was searched as well, not only the port where the
            // sensor turned up.
            EXPECT_GT(other->requestCount(), 0);
        }
        expectIdle(*dialog);
    }
    // Later tests must not see the second simulator's port in the dialog's list.
    ComPortMap::instance().removeEntry(kOtherPort);
}

TEST_F(SensorSearch, StopEndsAfterTheCurrentTestWhileEscCloseAndTcpIpDoNothing) {
    sim.reset();
    sim::SimOptions options;
    // The only sensor sits at address 200, far past the point where the test stops, so no box
    // should appear.
    options.addresses = {200};
    startSimulator(options);
    useShortTimeouts(1000); // nobody answers: the simulator has time to read each try
    // The stored address 2 is the first try; the assertion at the end expects the list to show it
    // again after Stop.
    prefs->IntParameter(Pref::CommunicationsNetAddress, 2);
    auto dialog = openDialog(false);
    auto* addressList = list(*dialog, "cboNetworkAddress");
    auto* useIp = dialog->findChild<QCheckBox*>("chkUseIP");
    sim->clearRequestLog();
    int stoppedAt = 0;
    // ListIndex 4 is the fifth entry, i.e. address 5 when the list starts at address 1.
    WhenDuring atFive([&] { return addressList->ListIndex() == 4; },
                      [&] {
                          EXPECT_TRUE(dialog->Searching());
                          EXPECT_TRUE(shown(*dialog, "fraScanningDisplay"));
                          EXPECT_FALSE(useIp->isEnabled());
                          // Escape, closing the window and a click on chkUseIP are all sent while
                          // searching; the checks after them expect the dialog still visible, the
                          // box unchecked and the scanning display still shown.
                          QTest::keyClick(dialog.get(), Qt::Key_Escape);
                          dialog->close();
                          QTest::mouseClick(useIp, Qt::LeftButton, {},
                                            QPoint(5, useIp->height() / 2));
                          EXPECT_TRUE(dialog->isVisible());
                          EXPECT_FALSE(useIp->isChecked());
                          EXPECT_TRUE(shown(*dialog, "fraCommPort"));
                          EXPECT_TRUE(shown(*dialog, "fraScanningDisplay"));
                          // ListIndex is zero-based, so adding 1 gives the address under test; for
                          // index 4 that is address 5, and the highest address asked must be 5 or
                          // 6.
                          stoppedAt = addressList->ListIndex() + 1;
                          button(*dialog, "cmdStop")->click();
                      });

    button(*dialog, "cmdScan")->click();

    ASSERT_TRUE(atFive.ran);
    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join("|").toStdString();
    // The test under way when Stop came (at most the one after it) was the last. The simulator,
    // loaded by other tests, may still be reading it.
    EXPECT_TRUE(Wait::until([&] { return addressesAsked(*sim).contains(stoppedAt); }, 10000));
    const QVector<int> asked = addressesAsked(*sim);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_GE(*std::max_element(asked.begin(), asked.end()), stoppedAt);
    EXPECT_LE(*std::max_element(asked.begin(), asked.end()), stoppedAt + 1);
    EXPECT_EQ(addressList->Text(), "2"); // the stored address again
    EXPECT_FALSE(prefs->BoolParameter(Pref::CommunicationsUseIP));
    expectIdle(*dialog);
}

TEST_F(SensorSearch, NothingFoundAsksEveryAddressOnceAndSaysSo) {
    // The one sensor listens at 19200; the search runs at 9600.
    sim.reset();
    sim::SimOptions options;
    options.lineSpeedCheck = true;
    startSimulator(options);
    // The speed check makes the sensor deaf at 9600, so the whole range is walked without an
    // answer.
    sim->setRegister(1, sim::reg::kBaudCode, sim::reg::baudCode(19200));
    useShortTimeouts(15); // nothing answers: the time-out is all each address costs
    auto dialog = openDialog(false);
    sim->clearRequestLog();
    const int sentBefore = gModbus->MB()->requestsSent();

    button(*dialog, "cmdScan")->click();

    EXPECT_EQ(recorded(), (std::vector<Box>{{BoxKind::Small, BoxWarning, "Scan Results",
                                             "Can't find a sensor, or none selected!"}}));
    expectIdle(*dialog);
    EXPECT_EQ(list(*dialog, "cboNetworkAddress")->Text(), "247"); // the last one tested
    // One request an address, counted where it was sent; the simulator saw them in order and
    // none twice. It may miss one: the serial client purges the port before the next request,
    // which on the pseudo-terminal takes back a frame the simulator has not read yet.
    EXPECT_EQ(gModbus->MB()->requestsSent() - sentBefore, 247);
    const QVector<int> asked = addressesAsked(*sim);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
    // On a sorted list, no equal neighbours means no address appears twice.
    EXPECT_EQ(std::adjacent_find(asked.begin(), asked.end()), asked.end());
    EXPECT_GE(asked.front(), 1);
    EXPECT_LE(asked.back(), 247);
}

TEST_F(SensorSearch, OverTcpIpOnlyTheAddressVaries) {
    sim.reset();
    sim::SimOptions options;
    options.addresses = {3};
    startSimulator(options);
    prefs->IntParameter(Pref::CommunicationsIPPort, short(sim->tcpPort()));
    // Baud-rate index 2 is stored before opening; the test expects it still selected afterwards,
    // since no baud loop runs over TCP/IP.
    prefs->IntParameter(Pref::CommunicationsBaudrate, 2);
    useShortTimeouts(1000);
    auto dialog = openDialog(true);
    EXPECT_FALSE(shown(*dialog, "chkAllPorts"));
    EXPECT_FALSE(shown(*dialog, "chkAllBaudRates"));
    sim->clearRequestLog();
    boxes.answers = {true};

    button(*dialog, "cmdScan")->click();

    EXPECT_EQ(recorded(),
              (std::vector<Box>{
                  {BoxKind::Small, BoxQuestion, "Scan Results",
                   modelName(1000) + " Sensor Found!" + kCrLf + "Network Address: 3" + kCrLf +
                       QStringLiteral("IP Address: 127.0.0.1 Port: %1").arg(sim->tcpPort()) +
                       kCrLf + kCrLf + "Use this Sensor?"}}));
    // Address 2 is asked exactly once: there is no baud or port loop to repeat it before address 3
    // answers.
    EXPECT_EQ(addressesAsked(*sim).count(2), 1);
    EXPECT_EQ(list(*dialog, "cboBaudRate")->ListIndex(), 2);
    EXPECT_EQ(gModbus->PortType(), 2);
    expectIdle(*dialog);
}

TEST_F(SensorSearch, AnIpAddressMadeInvalidMidSearchEndsIt) {
    sim.reset();
    sim::SimOptions options;
    options.addresses = {50};
    startSimulator(options);
    prefs->IntParameter(Pref::CommunicationsIPPort, short(sim->tcpPort()));
    useShortTimeouts(100);
    auto dialog = openDialog(true);
    auto* addressList = list(*dialog, "cboNetworkAddress");
    auto* ip = dialog->findChild<IPAddressEntry*>("ipAddress");
    // The IP fields stay live during the search.
    WhenDuring atThree([&] { return addressList->ListIndex() == 2; },
                       [&] { ip->IPAddressFull(QStringLiteral("10.0")); });
    sim->clearRequestLog();

    button(*dialog, "cmdScan")->click();

    ASSERT_TRUE(atThree.ran);
    EXPECT_EQ(recorded(), (std::vector<Box>{
                              {BoxKind::Small, BoxError, "Scan Results", "Invalid IP Address."}}));
    // Address 3 was under way when the entry changed; its request may still be in flight to the
    // simulator.
    EXPECT_TRUE(Wait::until([&] { return addressesAsked(*sim).contains(3); }, 10000));
    const QVector<int> asked = addressesAsked(*sim);
    EXPECT_EQ(asked.count(3), 1);
    EXPECT_EQ(asked.count(4), 0);
    expectIdle(*dialog);
}

TEST_F(SensorSearch, NoPortEndsTheSearchBeforeItStarts) {
    // Port 300 is not in the list, so no port is selected and the search must fail before sending
    // anything.
    prefs->IntParameter(Pref::CommunicationsCommPort, 300); // nothing selected
    auto dialog = openDialog(false);
    sim->clearRequestLog();
    button(*dialog, "cmdScan")->click();
    EXPECT_EQ(recorded(), (std::vector<Box>{{BoxKind::Small, BoxError, "Scan Results",
                                             "There are no available Communication Ports on "
                                             "this PC!"}}));
    EXPECT_EQ(sim->requestCount(), 0);
    expectIdle(*dialog);
}

TEST_F(SensorSearch, RightButtonWithShiftAndAltArmsTheUnlockWithoutSearching) {
    // Only the right button with both Shift and Alt arms the unlock; an extra Ctrl still arms,
    // Shift alone, Alt with Ctrl, or the middle button do not.
    const struct {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        bool arms;
    } cases[] = {
        {Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier, true},
        {Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier, true},
        {Qt::RightButton, Qt::ShiftModifier, false},
        {Qt::RightButton, Qt::AltModifier | Qt::ControlModifier, false},
        {Qt::MiddleButton, Qt::ShiftModifier | Qt::AltModifier, false},
    };
    auto dialog = openDialog(false);
    QPushButton* scan = button(*dialog, "cmdScan");
    sim->clearRequestLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.button));
        SCOPED_TRACE(int(c.modifiers));
        // A fresh sensor per case keeps one case's armed state from leaking into the next;
        // gSensorSetup points at it only until the restore below, before it goes out of scope.
        clsSensor fresh;
        gSensorSetup = &fresh;
        const QPointF at(5, 5);
        // Press and release are sent straight to the button with sendEvent, so no real click
        // happens and the search must not start.
        QMouseEvent press(QEvent::MouseButtonPress, at, scan->mapToGlobal(at), c.button, c.button,
                          c.modifiers);
        QApplication::sendEvent(scan, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, scan->mapToGlobal(at), c.button,
                            Qt::NoButton, c.modifiers);
        QApplication::sendEvent(scan, &release);
        EXPECT_EQ(fresh.UnlockAllowed(), c.arms);
        gSensorSetup = sensorSetup.get();
    }
    EXPECT_EQ(sim->requestCount(), 0);
    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_FALSE(dialog->Searching());
}

TEST_F(SensorSearch, ArmedUnlockGoesBeforeEveryLoopTestButNotTheFirstTry) {
    sim.reset();
    sim::SimOptions options;
    options.addresses = {3};
    startSimulator(options);
    useShortTimeouts(1000);
    auto dialog = openDialog(false);
    // Armed after the dialog is open and before the click, so every step of this one search sees
    // the unlock allowed.
    gSensorSetup->AllowUnlock();
    sim->clearRequestLog();
    boxes.answers = {true};

    button(*dialog, "cmdScan")->click();

    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(recorded()[0].text, serialQuestion(1000, 3, kSimPort, 9600));
    // Per address: the unlock word twice, then the identification.
    QMap<int, QVector<int>> registersAsked;
    for (const auto& r : sim->requestLog()) {
        registersAsked[r.address] << r.startRegister;
        if (r.startRegister == sim::reg::kUnlock) {
            EXPECT_EQ(r.values, QVector<uint16_t>{UnlockWord::value()});
        }
    }
    // The first try at address 1 sends no unlock word; addresses 2 and 3 come from the loop and
    // each get the word twice before the model ID read.
    EXPECT_EQ(registersAsked[1].count(sim::reg::kUnlock), 0);
    for (int a : {2, 3}) {
        ASSERT_GE(registersAsked[a].size(), 3) << a;
        EXPECT_EQ(registersAsked[a].mid(0, 3),
                  (QVector<int>{sim::reg::kUnlock, sim::reg::kUnlock, sim::reg::kModelId}))
            << a;
        EXPECT_EQ(registersAsked[a].count(sim::reg::kUnlock), 2) << a;
    }
    // The two writes to address 3 must have unlocked that sensor in the simulator.
    EXPECT_TRUE(sim->isUnlocked(3));
}

TEST(SearchBar, BouncesBetweenTheEndsOfItsBackground) {
    using Bar = frmConnectSensor::BarPosition;
    // Arguments are the left edge, bar width, background left, background width, direction and a
    // step of 100; the result is the next left edge and direction.
    const struct {
        int left;
        short direction;
        int backgroundLeft;
        Bar next;
    } cases[] = {
        {0, 1, 0, {100, 1}},
        {4339, 1, 0, {4439, 1}},  // right edge after the step 4574: still inside
        {4340, 1, 0, {4340, -1}}, // it would reach the right end: turn
        {4440, 1, 0, {4440, -1}},
        {101, -1, 0, {1, -1}},
        {100, -1, 0, {100, 1}}, // it would reach the left end: turn
        {0, -1, 0, {0, 1}},
        {600, -1, 500, {600, 1}},
        {600, -1, 499, {500, -1}},
    };
    // Reading of the cases: 4339 + 100 puts the bar's right edge at 4574, inside, so it moves;
    // from 4340 it would reach 4575, so it stays and turns. On the left, 101 - 100 = 1 stays
    // inside, while 100 - 100 = 0 reaches the left end and turns; with the background at 500, 600
    // - 100 = 500 turns, but with it at 499 the bar moves to 500.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(frmConnectSensor::BounceSearchBar(
                      c.left, frmConnectSensor::kBarWidthTwips, c.backgroundLeft,
                      frmConnectSensor::kBarBackgroundTwips, c.direction, 100),
                  c.next);
    }
}

} // namespace
