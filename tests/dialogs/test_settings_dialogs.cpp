// What the five settings dialogs share: the names and prefixes of their range errors, OK
// without changes leaving the Workspace's registers as they were (model defaults and a set-up
// read from the simulated sensor), and Cancel after changes writing nothing.
#include "DialogFixture.h"
#include "dialogs/frmMeasurements.h"
#include "dialogs/frmMisc.h"
#include "dialogs/frmOutputs.h"
#include "dialogs/frmSwitches.h"
#include "dialogs/frmWiring.h"
#include "support/SimBus.h"
#include "transport/clsModbus.h"
#include "ui/WindowTable.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace {

// Adds to DialogTest a helper that opens any of the five settings dialogs by its window-table
// name, plus the name of each dialog's cancel button.
class SettingsDialogs : public DialogTest {
protected:
    // Opens the dialog of that name, lets `change` act, then presses its button `button`.
    void run(const QString& name, const std::function<void(QDialog&)>& change, const char* button) {
        // An unknown name gives no widget, and the assert stops the test there.
        QWidget* w = WindowTable::create(name);
        ASSERT_TRUE(w) << name.toStdString();
        // The fixture's dialog pointer takes the widget; qobject_cast gives null when it is not a
        // QDialog, which the next assert catches.
        dialog.reset(qobject_cast<QDialog*>(w));
        ASSERT_TRUE(dialog);
        dialog->show();
        // Waits until the window is exposed before acting on its boxes.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // change may be empty, because the OK-without-changes tests pass nullptr.
        if (change)
            change(*dialog);
        // Buttons are found by object name, so the name passed must match the one the dialog uses.
        auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(b) << button;
        b->click();
    }
    // Every loop over the dialogs runs them in this order.
    static constexpr const char* kDialogs[] = {"frmMeasurements", "frmOutputs", "frmSwitches",
                                               "frmWiring", "frmMisc"};
    // frmSwitches and frmWiring call their cancel button "cndCancel"; the other three use
    // "cmdCancel".
    static const char* cancelOf(const QString& name) {
        return name == "frmSwitches" || name == "frmWiring" ? "cndCancel" : "cmdCancel";
    }
};

// Finds a child widget by object name; when it is absent, it records a failure that names the
// widget and returns null.
template <typename T> T* child(QDialog& d, const char* name) {
    T* c = d.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

TEST_F(SettingsDialogs, RangeErrorsNameTheBoxAfterThePrefix) {
    // Each case types an out-of-range value into one box and expects the warning to begin with the
    // group name, a dash, and the parameter's name in quotes.
    const struct {
        const char* dialog;
        const char* box;
        const char* text;
        QString start;
    } cases[] = {
        {"frmMeasurements", "numMeasurements2Average", "999",
         "Filter Options - The value of the parameter 'Averaging Samples' must be"},
        {"frmMeasurements", "numCFCount", "999",
         "Filter Options - The value of the parameter 'Closer/Farther Samples' must be"},
        {"frmMeasurements", "numSlewLimit", "999",
         "Filter Options - The value of the parameter 'SlewRate' must be"},
        {"frmSwitches", "numSwitch2LOEDelay", "999",
         "Switch #2 - The value of the parameter 'Switch 2  No Target Delay' must be"},
        {"frmSwitches", "numSwitch1OffDelay", "999",
         "Switch #1 - The value of the parameter 'Switch 1 Delay Off' must be"},
        {"frmSwitches", "numSwitch2Hysteresis_Setpoint2", "999",
         "Switch #2 - The value of the parameter 'Switch 2 Hysterisis' must be"},
        {"frmOutputs", "numAnalogLOEDelay", "9999",
         "No Target Delay - The value of the parameter 'No Target Delay' must be"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        boxes.clear();
        // The register image before OK, which the refused OK must leave as it was.
        const auto before = image();
        run(
            QString::fromLatin1(c.dialog),
            [&](QDialog& d) { child<MaskedEdit>(d, c.box)->setText(c.text); }, "cmdOK");
        ASSERT_EQ(boxes.requests.size(), 1u);
        EXPECT_EQ(boxes.requests[0].boxType, 4);
        // The warning's caption is the dialog's own title.
        EXPECT_EQ(boxes.requests[0].caption, dialog->windowTitle());
        // Only the start of the message is compared, so the rest may vary without failing the
        // test.
        EXPECT_TRUE(boxes.requests[0].text.startsWith(c.start)) << boxes.requests[0].text;
        EXPECT_TRUE(stillOpen());
        EXPECT_EQ(image(), before);
    }
}

TEST_F(SettingsDialogs, OkWithoutChangesKeepsEveryModelsDefaults) {
    // Every model number from 0 to 24 is tried with every dialog.
    for (short model = 0; model < 25; ++model) {
        useModel(model);
        // Taken once per model, so each dialog's OK is compared with the same image.
        const auto before = image();
        for (const char* name : kDialogs) {
            SCOPED_TRACE(std::string(name) + " model " + std::to_string(model));
            boxes.clear();
            run(QString::fromLatin1(name), nullptr, "cmdOK");
            // On failure, prints every recorded message, joined by " | ".
            EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ");
            EXPECT_TRUE(closedWith(QDialog::Accepted));
            EXPECT_EQ(image(), before);
        }
    }
}

TEST_F(SettingsDialogs, OkWithoutChangesKeepsASetupReadFromTheSensor) {
    // The global Modbus pointer is kept here and put back once the simulated bus is gone.
    clsModbus* ownModbus = gModbus;
    {
        // The inner block ends the bus before the dialogs run, so they work only on the setup
        // already read.
        SimBus bus(SimTransport::Tcp);
        QString error;
        ASSERT_TRUE(bus.start(&error)) << error;
        ASSERT_TRUE(bus.open(1, 2000));
        // Odd counts where the dialogs show rounded values, gain codes between the list's steps.
        bus.sensor().setRegister(1, 17, 149);   // switch 1 hysteresis: 0.50 in
        bus.sensor().setRegister(1, 23, 151);   // switch 2 hysteresis
        bus.sensor().setRegister(1, 18, 3);     // switch 1 on delay: 0.015 s
        bus.sensor().setRegister(1, 25, 7);     // switch 2 off delay
        bus.sensor().setRegister(1, 37, 9);     // analog no-target delay
        bus.sensor().setRegister(1, 28, 13);    // no-sync delay 1.3 s
        bus.sensor().setRegister(1, 5, 11);     // interval 0.055 s
        bus.sensor().setRegister(1, 36, 12345); // slow/fast rate
        // High byte 20 and low byte 33 packed into one register: 20·256 + 33 = 5153.
        bus.sensor().setRegister(1, 29, (20 << 8) | 33);
        // Reads the registers set above into gSensorSetup; on failure its error string is printed.
        ASSERT_TRUE(gSensorSetup->ReadSensor()) << gSensorSetup->ErrorString();
    }
    gModbus = ownModbus;
    // The sensor's setup becomes the Workspace's, and EncodeRawData rebuilds the Workspace
    // registers from the copied fields before the image is taken.
    clsSensor::Copy(*gSensorSetup, *gWorkspaceSetup);
    gWorkspaceSetup->EncodeRawData();
    const auto before = image();
    // Inches, mm and counts: each rounds the shown distances its own way.
    for (short unit : {0, 3, 6}) {
        // The unit is stored before each dialog opens, so each dialog shows its distances in that
        // unit.
        gPreferences->IntParameter(Pref::DistanceUnits, unit);
        for (const char* name : kDialogs) {
            SCOPED_TRACE(std::string(name) + " unit " + std::to_string(unit));
            boxes.clear();
            run(QString::fromLatin1(name), nullptr, "cmdOK");
            EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ");
            EXPECT_TRUE(closedWith(QDialog::Accepted));
            // Compared register by register, so a failure names the register that moved.
            for (int r = 0; r < clsSensor::RegisterCount; ++r)
                EXPECT_EQ(image()[r], before[r]) << "register " << r;
        }
    }
}

TEST_F(SettingsDialogs, CancelAfterChangesWritesNothing) {
    // For each dialog, changes are spread over its lists, number boxes, a check box and the
    // description text, and Cancel must discard all of them.
    const std::map<QString, std::function<void(QDialog&)>> changes{
        {"frmMeasurements",
         [](QDialog& d) {
             choose(child<ChoiceList>(d, "cboMeasurementActivation"), 1);
             choose(child<ChoiceList>(d, "cboTemperatureCompensation"), 3);
             choose(child<ChoiceList>(d, "cboGainPreset"), 4);
             type(child<MaskedEdit>(d, "numMeasurementInterval"), "2.5");
             child<QCheckBox>(d, "chkShortMode")->setChecked(true);
         }},
        {"frmOutputs",
         [](QDialog& d) {
             choose(child<ChoiceList>(d, "CboVoltagePU"), 1);
             choose(child<ChoiceList>(d, "cboLOECurrent"), 2);
             type(child<MaskedEdit>(d, "numAnalogLOEDelay"), "3");
         }},
        {"frmSwitches",
         [](QDialog& d) {
             choose(child<ChoiceList>(d, "cboSwitch1WMode"), 1);
             choose(child<ChoiceList>(d, "cboSwitch2Polarity"), 1);
             type(child<MaskedEdit>(d, "numSwitch2OnDelay"), "1.5");
         }},
        {"frmWiring",
         [](QDialog& d) {
             choose(child<ChoiceList>(d, "cboOut1Config"), 3);
             choose(child<ChoiceList>(d, "cboSIndicator"), 3);
         }},
        {"frmMisc",
         [](QDialog& d) {
             choose(child<ChoiceList>(d, "cboRAMRefresh"), 1);
             child<QLineEdit>(d, "txtDescription")->setText("changed");
         }},
    };
    const auto before = image();
    // Kept apart because the description is checked separately from the register image.
    const QString description = gWorkspaceSetup->Description();
    for (const char* name : kDialogs) {
        SCOPED_TRACE(name);
        boxes.clear();
        // changes.at throws for a name with no entry, and every name in kDialogs has one.
        run(QString::fromLatin1(name), changes.at(QString::fromLatin1(name)),
            cancelOf(QString::fromLatin1(name)));
        EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ");
        // Each Cancel closes its dialog as rejected, with no message box.
        EXPECT_TRUE(closedWith(QDialog::Rejected));
        EXPECT_EQ(image(), before);
        EXPECT_EQ(gWorkspaceSetup->Description(), description);
    }
    // The close box is a Cancel too.
    run("frmOutputs", changes.at("frmOutputs"), "cmdOK");
    // After the frmOutputs OK above, model 0 is loaded and the image is taken again, giving a new
    // baseline for the close-box check.
    useModel(0);
    const auto again = image();
    // Built without run() so the dialog can be closed through its window instead of a button.
    QWidget* w = WindowTable::create("frmSwitches");
    dialog.reset(qobject_cast<QDialog*>(w));
    dialog->show();
    choose(child<ChoiceList>(*dialog, "cboSwitch1PwrUp"), 1);
    // close() acts like the title-bar close box.
    dialog->close();
    EXPECT_TRUE(closedWith(QDialog::Rejected));
    EXPECT_EQ(image(), again);
}

} // namespace

namespace {

// Even a value written before the failing one must be taken back when the Workspace refuses the
// distance.
TEST_F(SettingsDialogs, AValueTheSetupRefusesUndoesTheWholeOk) {
    // A model ID the model table does not know: distances cannot be stored.
    gWorkspaceSetup->Fields().ModelID = 999;
    // A copy of the record before OK, used to compare single fields afterwards.
    const SensorRecord before = gWorkspaceSetup->Fields();
    run(
        "frmSwitches",
        [](QDialog& d) {
            choose(child<ChoiceList>(d, "cboSwitch1PwrUp"), 1); // written before the distance
            type(child<MaskedEdit>(d, "numSwitch1Hysteresis_Setpoint2"), "1");
        },
        "cmdOK");
    // The refusal is the last box shown.
    ASSERT_FALSE(boxes.requests.empty());
    const auto& last = boxes.requests.back();
    EXPECT_EQ(last.boxType, 4);
    EXPECT_EQ(last.caption, "Switch Outputs");
    EXPECT_EQ(last.text, "The Workspace was not changed: the value of parameter 46 could not be "
                         "stored (Unknown sensor model).");
    EXPECT_TRUE(stillOpen());
    // The power-up choice, written first, was undone along with the refused distance.
    EXPECT_EQ(gWorkspaceSetup->Fields().Switch1PwrUp, before.Switch1PwrUp);
    EXPECT_EQ(gWorkspaceSetup->Fields().Switch1Hysteresis_Setpoint2,
              before.Switch1Hysteresis_Setpoint2);
}

} // namespace
