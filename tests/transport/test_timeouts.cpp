/*
 * Checks that SetTimeouts picks the four timeouts from the transport chosen in the preferences,
 * which it reads through the global gPreferences, so the test points that global at a loaded
 * clsTollvaneINI and clears it at the end.
 */
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "support/TestFolders.h"
#include "transport/clsTimeouts.h"

#include <gtest/gtest.h>

TEST(Timeouts, ChosenByTransportFromThePreferences) {
    ScopedTestFolders folders;
    clsTollvaneINI prefs;
    ASSERT_TRUE(prefs.Load());
    gPreferences = &prefs;

    clsTimeouts t;
    EXPECT_EQ(t.GeneralTimeout() + t.QuickTimeout() + t.FastTimeout() + t.UpdateRateTimeout(),
              0); // nothing until SetTimeouts

    // One row per transport setting: the two transport flags, the two Bluetooth preferences, then
    // the four timeouts expected after SetTimeouts.
    struct Case {
        bool ip, bluetooth;
        short btTimeout, btPoll;
        short general, quick, fast, update;
    } cases[] = {
        {false, false, 1000, 250, 1500, 1000, 500, 25},  // serial line
        {true, false, 1000, 250, 5000, 5000, 5000, 500}, // TCP/IP
        {false, true, 1000, 250, 1000, 1000, 1000, 250}, // Bluetooth defaults
        {true, true, 3000, 400, 3000, 3000, 3000, 400},  // Bluetooth wins over TCP/IP
    };
    for (const auto& c : cases) {
        prefs.BoolParameter(Pref::CommunicationsUseIP, c.ip);
        prefs.BoolParameter(Pref::CommunicationsUseBluetooth, c.bluetooth);
        prefs.IntParameter(Pref::CommunicationsBluetoothTimeout, c.btTimeout);
        prefs.IntParameter(Pref::CommunicationsBluetoothPollRate, c.btPoll);
        // The timeouts are set from the preferences only when SetTimeouts runs, so it is called
        // again after each row's preferences are written.
        t.SetTimeouts();
        EXPECT_EQ(t.GeneralTimeout(), c.general) << c.ip << c.bluetooth;
        EXPECT_EQ(t.QuickTimeout(), c.quick) << c.ip << c.bluetooth;
        EXPECT_EQ(t.FastTimeout(), c.fast) << c.ip << c.bluetooth;
        EXPECT_EQ(t.UpdateRateTimeout(), c.update) << c.ip << c.bluetooth;
    }
    // Clearing the global keeps later tests from reaching prefs, which is destroyed when this test
    // ends.
    gPreferences = nullptr;
}
