// "Set Custom Parameters" against the simulated sensor: the copy of the active registers into
// the defaults, its failures, Cancel, and the dialog's commands while the copy runs.
#include "CalibrationFixture.h"
#include "dialogs/frmActive2Default.h"

#include <QPlainTextEdit>
#include <QTimer>

namespace {

// Connects the simulated sensor with active and default registers that differ, keeps copies of
// both setups, and opens the dialog with the request log cleared.
class StoreDefaults : public CalibrationFixture {
protected:
    void SetUp() override {
        connectSensor(0);
        // Active registers and stored defaults that differ everywhere.
        for (int r = 0; r < 64; ++r) {
            active.append(uint16_t(3 * r + 1));
            old.append(uint16_t(7000 + r));
        }
        // Active registers sit at 0..63 and defaults at 64..127.
        ASSERT_TRUE(sim->setRegisters(1, 0, active));
        ASSERT_TRUE(sim->setRegisters(1, 64, old));
        // Snapshots of both setups, compared after each copy to show that the dialog changes only
        // the sensor.
        workspaceImage = gWorkspaceSetup->RegisterImage;
        sensorImage = gSensorSetup->RegisterImage;
        workspaceFields = *gWorkspaceSetup;
        sensorFields = *gSensorSetup;
        // Cleared so that wire() lists only what the dialog sends.
        sim->clearRequestLog();
        dialog = std::make_unique<frmActive2Default>();
        dialog->show();
        // Lets the show take effect before a test acts.
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The dialog is destroyed first, while the base fixture's sensor connection still exists.
        dialog.reset();
        CalibrationFixture::TearDown();
    }
    // The copy reads the 64 active registers in two 32-register requests, then writes them at 64
    // and 96.
    std::vector<Wire> copyRequests() const {
        return {Read(0, 32), Read(32, 32), Write(64, active.mid(0, 32)),
                Write(96, active.mid(32, 32))};
    }
    void expectSetupsUnchanged() {
        EXPECT_EQ(gWorkspaceSetup->RegisterImage, workspaceImage);
        EXPECT_EQ(gSensorSetup->RegisterImage, sensorImage);
        EXPECT_TRUE(gWorkspaceSetup->Compare(*gWorkspaceSetup, workspaceFields));
        EXPECT_TRUE(gSensorSetup->Compare(*gSensorSetup, sensorFields));
    }
    QString errorText() const {
        // Every failure shows this prefix joined to the Modbus text for error 2.
        return "Copying Parameters to Defaults" + clsModbus::ModbusErrorText(2);
    }

    QVector<uint16_t> active, old;
    std::array<int16_t, clsSensor::RegisterCount> workspaceImage{}, sensorImage{};
    clsSensor workspaceFields, sensorFields;
    std::unique_ptr<frmActive2Default> dialog;
};

TEST_F(StoreDefaults, ShowsTheExplanation) {
    EXPECT_EQ(dialog->windowTitle(), "Set Custom Parameters");
    EXPECT_EQ(dialog->Text1->toPlainText(), "If 'OK' is selected below, the current Sensor\n"
                                            "Parameters will be stored into the Factory Defaults\n"
                                            "region of the Sensor.\n"
                                            "\n"
                                            "A Teach-17 function performed on the Sensor will\n"
                                            "restore these Parameters as the Active Parameters");
    EXPECT_TRUE(dialog->Text1->isReadOnly());
}

TEST_F(StoreDefaults, OkCopiesTheActiveRegistersIntoTheDefaults) {
    dialog->cmdOK->click();
    EXPECT_EQ(wire(), copyRequests());
    EXPECT_EQ(sim->registers(1, 64, 64), active);
    EXPECT_EQ(sim->registers(1, 0, 64), active);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(boxes.requests.empty());
    expectSetupsUnchanged();
}

TEST_F(StoreDefaults, FailuresAreReportedAndOkRunsTheWholeCopyAgain) {
    const struct {
        const char* what;
        int failingRequest; // index into the copy's four requests
        // Only a failing second write leaves the defaults half copied: the first 32 are already
        // written and the last 32 are still old.
        QVector<uint16_t> defaultsAfter;
    } cases[] = {
        {"first read", 0, old},
        {"second read", 1, old},
        {"first write", 2, old},
        {"second write", 3, active.mid(0, 32) + old.mid(32, 32)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Defaults are restored before each case so defaultsAfter is measured from the old values.
        ASSERT_TRUE(sim->setRegisters(1, 64, old));
        sim->clearRequestLog();
        boxes.clear();
        failRegisters(0, 127, 0, c.failingRequest);
        dialog->cmdOK->click();
        const auto all = copyRequests();
        // Requests stop at the failing one; with failingRequest 2 the log holds the two reads and
        // the first write.
        EXPECT_EQ(wire(), std::vector<Wire>(all.begin(), all.begin() + c.failingRequest + 1));
        EXPECT_EQ(sim->registers(1, 64, 64), c.defaultsAfter);
        EXPECT_EQ(shown(), std::vector<Box>({{BoxError, "Saving Custom Defaults!", errorText()}}));
        EXPECT_TRUE(dialog->isVisible()) << "stays open for another try";
    }
    sim->clearRequestLog();
    boxes.clear();
    // A clean OK repeats the whole copy from the first read, not from the request that failed.
    dialog->cmdOK->click();
    EXPECT_EQ(wire(), copyRequests());
    EXPECT_EQ(sim->registers(1, 64, 64), active);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(boxes.requests.empty());
    expectSetupsUnchanged();
}

TEST_F(StoreDefaults, CancelTouchesNoRegister) {
    dialog->cndCancel->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(wire().empty());
}

TEST_F(StoreDefaults, CommandsWaitForTheRunningCopy) {
    sim::FaultRule slow;
    // Function 16 is the Modbus write-multiple-registers request; limited to register 96, it
    // matches only the second write, which is delayed 1000 ms once.
    slow.function = 16;
    slow.firstRegister = 96;
    slow.lastRegister = 96;
    slow.times = 1;
    slow.fault = sim::Fault::delay(1000);
    sim->addFault(slow);
    bool acted = false;
    QTimer watch;
    watch.setInterval(1);
    // Polled every millisecond, the handler acts once: when the log holds four requests, that is,
    // while the delayed second write is under way.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto log = sim->requestLog();
        if (acted || log.size() < 4)
            return;
        acted = true;
        EXPECT_TRUE(dialog->Busy());
        // Cancel, Esc, the close box and a second OK are all tried mid-copy, and none of them
        // closes the dialog.
        dialog->cndCancel->click();
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        dialog->close();
        dialog->cmdOK->click();
        EXPECT_TRUE(dialog->isVisible());
    });
    watch.start();
    // The timer fires during this click, so the dialog keeps handling events while the copy waits.
    dialog->cmdOK->click();
    watch.stop();
    ASSERT_TRUE(acted);
    // The extra OK did not start a second copy.
    EXPECT_EQ(wire(), copyRequests()) << "one copy";
    EXPECT_FALSE(dialog->isVisible());
    // The first OK still finishes and accepts the dialog.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

} // namespace
