// The connection dialog as the user sees it: every caption and text whole in both transports.
#include "ConnectFixture.h"
#include "connection/IPAddressEntry.h"
#include "support/LayoutCheck.h"

#include <QTest>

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

} // namespace
