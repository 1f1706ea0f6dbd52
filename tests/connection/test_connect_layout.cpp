// The connection dialog as the user sees it: every caption and text whole in both transports,
// and the help balloons going when the pointer leaves their control.
#include "ConnectFixture.h"
#include "support/LayoutCheck.h"
#include "ui/BalloonToolTip.h"
#include "ui/ChoiceList.h"
#include "ui/modSetControlStyles.h"

#include <QComboBox>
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
