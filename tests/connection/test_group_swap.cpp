// Group Control's transfer to a target whose sensor is swapped behind a port that stays open,
// between the transfer's two writes: the bus serves the target it read alone, so the other
// sensor gets the identity read and nothing more, and that target's message says so.
#include "GroupControlFixture.h"
#include "connection/frmSensorSource.h"
#include "support/ModalDriver.h"
#include "support/Relay.h"
#include "support/SwitchWhenUnanswered.h"
#include "ui/ChoiceList.h"

namespace {

class GroupSwap : public GroupControlFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(GroupSwap, AnotherSensorBetweenTheTwoWritesGetsOnlyTheIdentityRead) {
    const bool tcp = GetParam();
    sim::SimOptions options;
    options.tcp = tcp;
    options.pty = !tcp;
    options.addresses = {3, 7};
    sim::SimulatedSensor first(options);
    ASSERT_TRUE(first.start());
    options.addresses = {7};
    options.modelId = 3000;
    sim::SimulatedSensor second(options);
    ASSERT_TRUE(second.start());
    Relay relay(tcp ? Relay::Kind::Tcp : Relay::Kind::Serial);
    ASSERT_TRUE(relay.isOpen());
    ASSERT_TRUE(tcp ? relay.forwardToPort(first.tcpPort())
                    : relay.forwardToDevice(first.ptyPath()));
    if (tcp) {
        gPreferences->StrParameter(Pref::CommunicationsIPAddress, QStringLiteral("127.0.0.1"));
        gPreferences->IntParameter(Pref::CommunicationsIPPort, short(relay.tcpPort()));
    } else {
        ComPortMap::instance().addEntry(kSimPort, relay.devicePath());
        gPreferences->IntParameter(Pref::CommunicationsCommPort, kSimPort);
        gPreferences->IntParameter(Pref::CommunicationsBaudrate, 0);
    }
    useIP(tcp);
    auto w = openAndScan(3, 7);
    ASSERT_EQ(listed(*w).size(), 2) << listed(*w).join(" | ").toStdString();
    box(*w, 1)->setChecked(true); // the target: ID 7
    checkBox(*w, "chkDescription")->setChecked(true);
    gWorkspaceSetup->Description("Pump line 1");
    const auto setUp = [&] {
        return second.registers(7, 0, 64) + second.registers(7, 768, 1) +
               second.registers(7, 773, 1);
    };
    const QVector<uint16_t> before = setUp();

    // The first write (the active set-up, from register 32) goes nowhere: the cable has moved
    // to the other sensor before the second write (the outputs).
    sim::FaultRule rule;
    rule.firstAddress = 7;
    rule.lastAddress = 7;
    rule.function = 16;
    rule.times = 1;
    rule.fault = sim::Fault::noReply();
    first.addFault(rule);
    first.clearRequestLog();
    SwitchWhenUnanswered cableMoved(first, [&] {
        if (tcp)
            relay.forwardToPort(second.tcpPort());
        else
            relay.forwardToDevice(second.ptyPath());
    });

    boxes.answers = {true};
    auto run = ModalDriver::whenShown("frmSensorSource",
                                      [](QWidget* d) { ModalDriver::click(d, "cmdOK"); });
    button(*w, "cmdWriteParameters")->click();
    EXPECT_TRUE(run->ran);
    EXPECT_TRUE(cableMoved.switched()) << "the first write was sent";

    // The target's message says what happened there, not which request failed.
    const auto got = recorded();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.back().caption, "Transfer Write to Sensor") << got.back().text.toStdString();
    const QString where = tcp ? QStringLiteral("IP address 127.0.0.1 port %1").arg(relay.tcpPort())
                              : QStringLiteral("COM%1").arg(kSimPort);
    EXPECT_EQ(got.back().text,
              "Another sensor answers at " + where +
                  ", address 7, in place of the sensor read there. Nothing more was written to "
                  "it.\r\nScan for Sensors again to list what answers there now.");
    EXPECT_EQ(setUp(), before);
    const auto log = second.requestLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].function, 3);
    EXPECT_EQ(log[0].startRegister, 800);
    EXPECT_EQ(log[0].count, 4);
    EXPECT_FALSE(w->GroupBusy());
}

INSTANTIATE_TEST_SUITE_P(Transports, GroupSwap, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Tcp" : "Serial");
                         });

} // namespace
