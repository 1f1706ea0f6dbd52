// The connection dialog as the user sees it: every caption and text whole in both transports,
// and the help balloons going when the pointer leaves their control.
#include "ConnectFixture.h"
#include "support/LayoutCheck.h"
#include "ui/BalloonToolTip.h"
#include "ui/ChoiceList.h"
#include "ui/modSetControlStyles.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <functional>

namespace {

class ConnectLayout : public ConnectFixture {};

TEST_F(ConnectLayout, EveryCaptionAndTheWidestAddressShowWhole) {
    // The widest values the IP entry holds: three-digit octets and a four-digit port.
    prefs->StrParameter(Pref::CommunicationsIPAddress, QStringLiteral("192.168.100.200"));
    prefs->IntParameter(Pref::CommunicationsIPPort, 9999);
    for (const bool ip : {false, true}) {
        SCOPED_TRACE(ip ? "TCP/IP" : "serial");
        useIP(ip);
        frmConnectSensor dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(shown(dialog, "ipAddress"), ip);
        EXPECT_TRUE(LayoutCheck::textsWhole(&dialog));
        dialog.hide();
    }
}

// Each mode shows only some of the controls; what stays keeps its own size, packed as in the
// plain dialog, and the window fits it: no list drawn tall, no frame left mostly empty.
TEST_F(ConnectLayout, EveryModeIsPackedToWhatItShows) {
    enum Mode { Plain, GroupControl, Loopback, FieldUpdate };
    const struct {
        Mode mode;
        const char* name;
        const char* title;
        std::vector<const char*> serialShows; // with TCP/IP ticked, ipAddress for fraCommPort
        std::vector<const char*> hidden;
        bool allowsIP;
    } modes[] = {
        {Plain,
         "plain",
         "Connect Sensor",
         {"fraCommPort", "cboPorts", "cboBaudRate", "cboNetworkAddress", "fraScan"},
         {},
         true},
        {GroupControl,
         "Group Control",
         "Select Group Control Connection",
         {"fraCommPort", "cboPorts", "cboBaudRate"},
         {"cboNetworkAddress", "fraScan", "cmdAdvanced"},
         true},
        {Loopback,
         "loopback",
         "Select Loopback Connection",
         {"fraCommPort", "cboPorts"},
         {"cboBaudRate", "cboNetworkAddress", "fraScan", "chkUseIP"},
         false},
        {FieldUpdate,
         "firmware update",
         "Select Update Connection",
         {"fraCommPort", "cboPorts"},
         {"cboBaudRate", "cboNetworkAddress", "fraScan", "chkUseIP"},
         false},
    };
    for (const auto& m : modes) {
        for (const bool ip : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (ip ? ", TCP/IP ticked" : ", serial"));
            useIP(ip);
            frmConnectSensor dialog;
            if (m.mode == GroupControl)
                dialog.SetControlGroupConnect();
            else if (m.mode == Loopback)
                dialog.SetLoopbackConnect();
            else if (m.mode == FieldUpdate)
                dialog.SetFieldUpdateConnect();
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(m.title));
            const bool overIP = ip && m.allowsIP;
            EXPECT_EQ(shown(dialog, "ipAddress"), overIP);
            for (const char* name : m.serialShows) {
                const bool serialPart =
                    QByteArray(name) != "cboNetworkAddress" && QByteArray(name) != "fraScan";
                EXPECT_EQ(shown(dialog, name), !overIP || !serialPart) << name;
            }
            for (const char* name : m.hidden)
                EXPECT_FALSE(shown(dialog, name)) << name;
            EXPECT_TRUE(LayoutCheck::packed(&dialog));
            EXPECT_TRUE(LayoutCheck::textsWhole(&dialog));
            // Centred at the size it shows; the firmware update's and the loopback test's
            // choosers start at the middle of the screen.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            const QRect frame = dialog.frameGeometry();
            if (m.allowsIP)
                EXPECT_LE((frame.center() - screen.center()).manhattanLength(), 2);
            else
                EXPECT_EQ(frame.left(), screen.width() / 2);
            EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
            dialog.hide();
        }
    }
}

// Keeps Leave events from a widget, as when the window system does not report the pointer's
// leaving to it.
class LeaveSwallower : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Leave; }
};

// A point of the dialog's own surface, on none of its controls.
QPoint freeSurface(QWidget& dialog) {
    for (int y = dialog.height() - 2; y > 0; y -= 3)
        for (int x = 2; x < dialog.width(); x += 3)
            if (!dialog.childAt(x, y))
                return {x, y};
    return {};
}

TEST_F(ConnectLayout, BaudListBalloonGoesWhenThePointerLeavesTheList) {
    prefs->BoolParameter(Pref::SystemShowTTT, true);
    prefs->LongParameter(Pref::SystemTTTDelayTime, 10);
    prefs->LongParameter(Pref::SystemTTTVisibleTime, 30000);
    frmConnectSensor dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    BalloonToolTip* tips = modSetControlStyles::BalloonTTT(&dialog);
    ASSERT_TRUE(tips);
    auto* baud = dialog.findChild<ChoiceList*>("cboBaudRate");
    ASSERT_TRUE(baud && tips->tipFor(baud));
    QComboBox* list = baud->combo();
    const QPoint free = freeSurface(dialog);
    ASSERT_FALSE(free.isNull());

    const struct {
        const char* way;
        std::function<void()> leave;
    } ways[] = {
        {"onto the dialog's surface", [&] { QTest::mouseMove(&dialog, free); }},
        {"out of every window",
         [&] { QCursor::setPos(dialog.mapToGlobal(QPoint(-40, dialog.height() + 40))); }},
        {"onto the balloon", [&] { QCursor::setPos(tips->shownBalloon()->geometry().center()); }},
        {"a key in the list", [&] { QTest::keyClick(list, Qt::Key_Down); }},
        {"away unheard by the list",
         [&] {
             LeaveSwallower swallower;
             baud->installEventFilter(&swallower);
             QTest::mouseMove(&dialog, free);
             EXPECT_TRUE(Wait::until([&] { return tips->shownBalloon() == nullptr; }, 20000));
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        QTest::mouseMove(&dialog, free);
        QTest::mouseMove(list, list->rect().center());
        ASSERT_TRUE(Wait::until([&] { return tips->shownBalloon() != nullptr; }, 20000));
        EXPECT_EQ(tips->shownBalloon()->findChild<QLabel*>("Title")->text(),
                  tips->tipFor(baud)->title);
        w.leave();
        EXPECT_TRUE(Wait::until([&] { return tips->shownBalloon() == nullptr; }, 20000));
    }
}

} // namespace
