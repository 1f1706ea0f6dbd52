// The Communications command over a serial line: the real dialog writes a new address and baud
// rate while the live read task runs, and the window connects again at the new settings. The
// simulated sensor on its pty pair hears only requests sent at its own speed.
#include "CommandsFixture.h"
#include "SensorRegisters.h"
#include "platform/ComPortMap.h"
#include "ui/ChoiceList.h"

namespace {

constexpr short kPort = 43;

const char* const kDisconnected = "Sensor Disconnected, please reconnect!\r\n(This is an intended "
                                  "operation and not an error!)   ";

class SerialCommunications : public Commands {
protected:
    void TearDown() override {
        Commands::TearDown();
        ComPortMap::instance().removeEntry(kPort);
    }

    // Reads of the live block at `address` since the log was cleared.
    int liveReads(int address) const {
        int n = 0;
        for (const auto& r : simulator->requestLog())
            n += r.address == address && r.function == 3 && r.startRegister == 520 && r.count == 8;
        return n;
    }
};

TEST_F(SerialCommunications, NewAddressAndRateAreWrittenUnderTheLiveReadsAndConnectedAgain) {
    loadRecording();
    sim::SimOptions options;
    options.pty = true;
    options.addresses = {1};
    options.baudRate = 9600;
    options.characterTiming = true;
    options.lineSpeedCheck = true;
    simulator = std::make_unique<sim::SimulatedSensor>(options);
    QString error;
    ASSERT_TRUE(simulator->start(&error)) << error.toStdString();
    ComPortMap::instance().addEntry(kPort, simulator->ptyPath());
    gPreferences->BoolParameter(Pref::CommunicationsUseIP, false);
    gPreferences->IntParameter(Pref::CommunicationsCommPort, kPort);
    gPreferences->IntParameter(Pref::CommunicationsBaudrate, 0);
    gPreferences->IntParameter(Pref::CommunicationsNetAddress, 1);
    gTimeouts->SetTimeouts();
    auto first = ModalDriver::whenShown(
        "frmConnectSensor", [](QWidget*) {}, 60000);
    form->hiddenButtonSensor_Click(); // the quick connect
    ASSERT_FALSE(first->timedOut);
    ASSERT_TRUE(gSensorSetup->SensorConnected()) << boxes.texts().join(" | ").toStdString();
    ASSERT_DOUBLE_EQ(gModbus->PollPeriod(), 0.025);
    boxes.clear();

    int liveReadsWhileOpen = 0;
    auto dialog = ModalDriver::whenShown(
        "frmCommunication",
        [&](QWidget* d) {
            // The read task goes on while the dialog is open.
            simulator->clearRequestLog();
            Wait::until([&] { return liveReads(1) >= 3; }, 20000);
            liveReadsWhileOpen = liveReads(1);
            d->findChild<MaskedEdit*>("numNetworkAddress")->setText("5");
            d->findChild<ChoiceList*>("cboBaudRate")->setListIndex(1); // 19200
            ModalDriver::click(d, "cmdOK");
        },
        60000);
    int shownAddress = -1;
    int shownBaud = -1;
    auto reconnect = ModalDriver::whenShown(
        "frmConnectSensor",
        [&](QWidget* d) {
            shownAddress = d->findChild<ChoiceList*>("cboNetworkAddress")->ListIndex() + 1;
            shownBaud = d->findChild<ChoiceList*>("cboBaudRate")->ListIndex();
            ModalDriver::click(d, "cmdConnect");
            if (d->isVisible()) // the attempt failed: its box says why
                ModalDriver::click(d, "cmdCancel");
        },
        60000);

    form->mnuCommunication_Click();

    ASSERT_TRUE(dialog->ran && !dialog->timedOut);
    ASSERT_TRUE(reconnect->ran && !reconnect->timedOut);
    EXPECT_GE(liveReadsWhileOpen, 3);
    EXPECT_EQ(boxes.texts().join(" | ").toStdString(), kDisconnected);
    // One write of address, interface and baud code, to the sensor at its old address.
    QVector<sim::RequestRecord> commWrites;
    for (const auto& r : simulator->requestLog())
        if (r.function == 16 && r.startRegister == sim::reg::kNetworkAddress)
            commWrites << r;
    ASSERT_EQ(commWrites.size(), 1);
    EXPECT_EQ(commWrites[0].address, 1);
    EXPECT_EQ(commWrites[0].values.value(0), 5);
    EXPECT_EQ(commWrites[0].values.value(2), sim::reg::baudCode(19200));
    // The sensor moved: it answers at 5, at 19200 bit/s only.
    EXPECT_EQ(simulator->addresses(), QVector<int>{5});
    EXPECT_EQ(simulator->registerValue(5, sim::reg::kBaudCode), sim::reg::baudCode(19200));
    EXPECT_EQ(shownAddress, 5);
    EXPECT_EQ(shownBaud, 1);
    ASSERT_TRUE(gSensorSetup->SensorConnected()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(gModbus->SlaveAddress(), 5);
    EXPECT_EQ(gModbus->BaudRate(), 19200);
    EXPECT_EQ(gSensorSetup->Parameter(93), 5);
    EXPECT_EQ(gPreferences->IntParameter(Pref::CommunicationsNetAddress), 5);
    EXPECT_EQ(gPreferences->IntParameter(Pref::CommunicationsBaudrate), 1);
    EXPECT_EQ(gConnectionDescription, "Port:43 @ 19200 baud");
    EXPECT_EQ(gCurrentView, 1);
    // The live reads go on at the new address.
    EXPECT_DOUBLE_EQ(gModbus->PollPeriod(), 0.025);
    simulator->clearRequestLog();
    EXPECT_TRUE(Wait::until([&] { return liveReads(5) >= 3; }, 20000));
    EXPECT_EQ(liveReads(1), 0);
}

} // namespace
