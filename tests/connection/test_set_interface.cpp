// The Set Interface dialog against the simulated sensor (over TCP): connect through the
// connection dialog, convert the interface, and leave (Exit or the close box).
#include "ConnectFixture.h"
#include "SensorRegisters.h"
#include "connection/frmSetInterface.h"
#include "support/ModalDriver.h"

#include <QSignalSpy>
#include <QTimer>

namespace {

using MessageService::BoxKind;

// Each test here starts from ConnectFixture's set-up and then calls useIP(true) so that the
// connection dialog reaches the simulated sensor over the network link.
class SetInterface : public ConnectFixture {
protected:
    void SetUp() override {
        ConnectFixture::SetUp();
        useIP(true);
    }

    // Finds the QLabel child with this object name and returns its caption; every caller passes a
    // name the dialog has.
    static QString text(QWidget& w, const char* name) {
        return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    // Shows the dialog and connects through the connection dialog (or cancels it there).
    std::unique_ptr<frmSetInterface> openAndConnect(bool cancel = false) {
        auto dialog = std::make_unique<frmSetInterface>();
        dialog->show();
        // The handler is armed before Connect is clicked because that click does not return until
        // the connection dialog has been handled, which the check on run right after the click
        // relies on.
        auto run = ModalDriver::whenShown(
            "frmConnectSensor",
            [cancel](QWidget* w) { ModalDriver::click(w, cancel ? "cmdCancel" : "cmdConnect"); },
            20000);
        button(*dialog, "cmdConnect")->click();
        // ran alone is not enough: the handler must also have fired within the 20000 limit, or the
        // dialog state checked next would be left over from a stuck connection dialog.
        EXPECT_TRUE(run->ran && !run->timedOut);
        return dialog;
    }
};

// Each row gives the interface register before connecting, the prompt the dialog must offer, and
// the value Convert must write: 2 and 6 both convert to 1, and 1 converts to 6.
TEST_F(SetInterface, ConvertsBetweenRs232AndRs485) {
    const struct {
        uint16_t before;
        const char* prompt;
        uint16_t after;
    } cases[] = {
        {2, "2) Convert to RS-232", 1}, // RS-232 half duplex
        {1, "2) Convert to RS-485", 6},
        {6, "2) Convert to RS-232", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // The register is set on unit 1 before connecting, so the dialog's choice of prompt comes
        // from what it reads on connect.
        sim->setRegister(1, sim::reg::kInterface, c.before);
        auto dialog = openAndConnect();
        // If a box did appear, its texts are joined with "|" into the failure message.
        EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join("|").toStdString();
        EXPECT_FALSE(shown(*dialog, "cmdConnect"));
        EXPECT_TRUE(shown(*dialog, "lblConnected"));
        EXPECT_EQ(text(*dialog, "lblPrompt2"), c.prompt);
        EXPECT_TRUE(shown(*dialog, "cmdConvert"));
        EXPECT_FALSE(shown(*dialog, "lblPrompt3"));
        EXPECT_EQ(sim->registerValue(1, sim::reg::kInterface), c.before); // nothing written yet

        button(*dialog, "cmdConvert")->click();

        EXPECT_EQ(sim->registerValue(1, sim::reg::kInterface), c.after);
        EXPECT_FALSE(shown(*dialog, "cmdConvert"));
        EXPECT_TRUE(shown(*dialog, "lblConverted"));
        EXPECT_EQ(text(*dialog, "lblConverted"), "Converted!");
        EXPECT_TRUE(shown(*dialog, "lblPrompt3"));
        // The bus is closed at the end of each row so that the next row's openAndConnect connects
        // afresh and reads the new register value.
        gModbus->CloseBus();
    }
}

// The first half cancels the connection dialog, which must give exactly one error box and leave
// Connect usable; the second half reuses that same dialog.
TEST_F(SetInterface, FailuresOfConnectAndConvert) {
    // No connection: the box, and Connect stays for another try.
    auto dialog = openAndConnect(true);
    EXPECT_EQ(recorded(), (std::vector<Box>{{BoxKind::Small, BoxError, "Sensor Connect",
                                             "Could not connect to Sensor!"}}));
    EXPECT_TRUE(shown(*dialog, "cmdConnect"));
    EXPECT_FALSE(shown(*dialog, "lblConnected"));
    EXPECT_FALSE(shown(*dialog, "cmdConvert"));
    // The recorded boxes are cleared so that the empty check at the end concerns only the failed
    // convert.
    boxes.clear();

    // Connected, but the sensor refuses the interface: only the label says so.
    sim::FaultRule rule;
    // Function 16 is the Modbus write-multiple-registers request; the rule answers writes to the
    // interface register alone with exception code 4, so connecting, which reads, still succeeds.
    rule.function = 16;
    rule.firstRegister = rule.lastRegister = sim::reg::kInterface;
    rule.fault = sim::Fault::exception(4);
    sim->addFault(rule);
    auto run = ModalDriver::whenShown(
        "frmConnectSensor", [](QWidget* w) { ModalDriver::click(w, "cmdConnect"); }, 20000);
    button(*dialog, "cmdConnect")->click();
    // These are assertions, not expectations, because the convert click below needs a connected
    // dialog with Convert shown.
    ASSERT_TRUE(run->ran);
    ASSERT_TRUE(shown(*dialog, "cmdConvert"));
    button(*dialog, "cmdConvert")->click();
    EXPECT_EQ(text(*dialog, "lblConverted"), "Error!");
    EXPECT_TRUE(shown(*dialog, "lblConverted"));
    EXPECT_TRUE(shown(*dialog, "lblPrompt3"));
    EXPECT_TRUE(boxes.requests.empty());
}

// Both ways of leaving the dialog run on a fresh connection, so each must close the bus and end
// the dialog by itself.
TEST_F(SetInterface, ExitAndTheCloseBoxCloseTheBusAndEndIt) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Exit");
        auto dialog = openAndConnect();
        ASSERT_TRUE(gModbus->MB()->isOpen());
        // The spy counts finished signals, so the check below proves the dialog ended exactly once
        // and was not only hidden.
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        if (closeBox)
            dialog->close();
        else
            button(*dialog, "cmdExit")->click();
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(gModbus->MB()->isOpen());
    }
}

// A 200 delay on the interface write keeps the convert in progress long enough for a close and a
// second Convert click to arrive while it waits.
TEST_F(SetInterface, CloseDuringConvertIsTakenWhenItReturns) {
    auto dialog = openAndConnect();
    sim::FaultRule slow;
    slow.function = 16;
    slow.firstRegister = slow.lastRegister = sim::reg::kInterface;
    slow.fault = sim::Fault::delay(200);
    sim->addFault(slow);
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    bool wasBusy = false;
    // A zero-delay timer only runs when events are processed, which here happens inside the
    // convert's wait for the delayed reply; wasBusy proves that. Inside it the close is held back,
    // so the dialog stays visible and finished is not yet emitted.
    QTimer::singleShot(0, dialog.get(), [&] {
        wasBusy = dialog->Busy();
        dialog->close();
        button(*dialog, "cmdConvert")->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(finished.count(), 0);
    });
    // Once this click returns, the held-back close must have been carried out: one finished
    // signal, the dialog hidden and the bus closed.
    button(*dialog, "cmdConvert")->click();
    ASSERT_TRUE(wasBusy);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(gModbus->MB()->isOpen());
    // Counting function-16 requests on the interface register in the simulator's log proves that
    // the Convert click made during the busy convert sent no second write.
    int writes = 0;
    for (const auto& r : sim->requestLog())
        writes += r.function == 16 && r.startRegister == sim::reg::kInterface;
    EXPECT_EQ(writes, 1);
}

} // namespace
