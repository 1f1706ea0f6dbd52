// The "Analog Outputs" and "Switch Outputs" dialogs: the no-sync parts for a SYNC slave only,
// what OK writes, the switches' modes and the order of their checks.
#include "DialogFixture.h"
#include "dialogs/frmOutputs.h"
#include "dialogs/frmSwitches.h"
#include "support/LayoutCheck.h"
#include "ui/BalloonToolTip.h"
#include "ui/modSetControlStyles.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <map>
#include <string>

namespace {

class OutputDialogs : public DialogTest {};

// The BackColor of a disabled no-sync list. An enabled one reports -1.
constexpr long kGreyed = 0xC8C8C8; // RGB(200, 200, 200)

// Only role 2, the slave, enables the no-sync lists and frames. OK writes the no-sync values back
// unchanged for every role, so 17, 18, 40 and 50 keep what was set.
TEST_F(OutputDialogs, NoSyncPartsAreForASlaveOnlyAndAlwaysWritten) {
    for (int role : {0, 1, 2}) {
        SCOPED_TRACE(role);
        useModel(0);
        set(60, role);
        set(17, 2);
        set(18, 1);
        set(40, 2);
        set(50, 1);
        const bool slave = role == 2;

        frmOutputs& outputs = open<frmOutputs>();
        for (ChoiceList* list : {outputs.cboLOSVoltage, outputs.cboLOSCurrent}) {
            EXPECT_EQ(list->isEnabled(), slave);
            EXPECT_EQ(list->BackColor(), slave ? -1 : kGreyed);
        }
        EXPECT_EQ(outputs.lblLOSMessage2->isEnabled(), slave);
        EXPECT_EQ(outputs.cboLOSVoltage->ListIndex(), 2);
        choose(outputs.CboVoltagePU, 1);
        outputs.cmdOK->click();
        EXPECT_TRUE(closedWith(QDialog::Accepted));
        // 19 takes the voltage power-up choice. 17 and 18 remain as set, even where the lists were
        // disabled.
        EXPECT_EQ(get(19), 1);
        EXPECT_EQ(get(17), 2);
        EXPECT_EQ(get(18), 1);

        frmSwitches& switches = open<frmSwitches>();
        for (const auto& s : switches.Switch) {
            EXPECT_EQ(s.cboLOSSwitch->isEnabled(), slave);
            EXPECT_EQ(s.cboLOSSwitch->BackColor(), slave ? -1 : kGreyed);
            EXPECT_EQ(s.fraLOS->isEnabled(), slave);
        }
        switches.cmdOK->click();
        EXPECT_TRUE(closedWith(QDialog::Accepted));
        EXPECT_EQ(get(40), 2);
        EXPECT_EQ(get(50), 1);
    }
}

TEST_F(OutputDialogs, OutputsWriteTheirListsAndDelay) {
    frmOutputs& d = open<frmOutputs>();
    // The delay box opens showing "2". OK writes the current power-up choice to 21, the two LOE
    // lists to 20 and 22, and the delay to 39.
    EXPECT_EQ(d.numAnalogLOEDelay->Text(), "2");
    choose(d.CboCurrentPU, 1);
    choose(d.cboLOEVoltage, 2);
    choose(d.cboLOECurrent, 1);
    type(d.numAnalogLOEDelay, "1.25");
    d.cmdOK->click();
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(get(21), 1);
    EXPECT_EQ(get(20), 2);
    EXPECT_EQ(get(22), 1);
    EXPECT_EQ(get(39), 1.25);
}

// 43=1 and 53=0 open switch 1 on polarity 1 and switch 2 on polarity 0. Window mode swaps the
// polarity texts, the frame caption and the tip title, but keeps the polarity index. It touches
// only its own switch.
TEST_F(OutputDialogs, SwitchModeChangesTextsCaptionAndTip) {
    set(43, 1);
    set(53, 0);
    frmSwitches& d = open<frmSwitches>();
    auto& s1 = d.Switch[0];
    auto& s2 = d.Switch[1];
    const auto entries = [](ChoiceList* list) { return QStringList{list->List(0), list->List(1)}; };
    const auto tipTitle = [&](MaskedEdit* box) {
        BalloonToolTip* tips = modSetControlStyles::BalloonTTT(&d);
        const auto tip = tips ? tips->tipFor(box) : std::nullopt;
        return tip ? tip->title : QString();
    };
    EXPECT_EQ(entries(s1.cboPolarity), QStringList({"ON-Closer", "ON-Farther"}));
    EXPECT_EQ(s1.cboPolarity->ListIndex(), 1);
    EXPECT_EQ(s1.fraHysterisis->title(), "Hysterisis");
    EXPECT_EQ(tipTitle(s1.numHysteresis_Setpoint2), "Hysteresis");

    choose(s1.cboWMode, 1);
    EXPECT_EQ(entries(s1.cboPolarity), QStringList({"ON-In Window", "OFF-In Window"}));
    EXPECT_EQ(s1.cboPolarity->ListIndex(), 1);
    EXPECT_EQ(s1.fraHysterisis->title(), "Width");
    EXPECT_EQ(tipTitle(s1.numHysteresis_Setpoint2), "Width");
    EXPECT_EQ(s2.fraHysterisis->title(), "Hysterisis");
    EXPECT_EQ(s2.cboPolarity->ListIndex(), 0);
    EXPECT_TRUE(LayoutCheck::textsWhole(&d));

    choose(s1.cboWMode, 0);
    EXPECT_EQ(entries(s1.cboPolarity), QStringList({"ON-Closer", "ON-Farther"}));
    EXPECT_EQ(s1.cboPolarity->ListIndex(), 1);
    EXPECT_EQ(s1.fraHysterisis->title(), "Hysterisis");
    EXPECT_EQ(tipTitle(s1.numHysteresis_Setpoint2), "Hysteresis");

    // OK writes each switch's window mode to 42 and 52, and leaves the polarities 43 and 53 as
    // they were.
    choose(s2.cboWMode, 1);
    d.cmdOK->click();
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(get(42), 0);
    EXPECT_EQ(get(52), 1);
    EXPECT_EQ(get(43), 1);
    EXPECT_EQ(get(53), 0);
}

// Both switches hold an out-of-range delay, but switch 1's is reported first. Switch 2's is
// reported only once switch 1 passes. Neither refusal writes anything.
TEST_F(OutputDialogs, SwitchOneIsCheckedBeforeSwitchTwo) {
    frmSwitches& d = open<frmSwitches>();
    type(d.Switch[1].numOnDelay, "999");
    type(d.Switch[0].numLOEDelay, "999");
    const auto before = image();
    d.cmdOK->click();
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].caption, "Switch Outputs");
    EXPECT_TRUE(boxes.requests[0].text.startsWith(
        "Switch #1 - The value of the parameter 'Switch 1 No Target Delay' must be inclusively "
        "between 0 and"))
        << boxes.requests[0].text;
    EXPECT_TRUE(stillOpen());
    type(d.Switch[0].numLOEDelay, "1");
    boxes.clear();
    d.cmdOK->click();
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_TRUE(boxes.requests[0].text.startsWith(
        "Switch #2 - The value of the parameter 'Switch 2 Delay On' must be"));
    EXPECT_EQ(image(), before);

    type(d.Switch[1].numOnDelay, "0.25");
    d.cmdOK->click();
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    // 49 takes switch 1's no-target delay, and 57 takes switch 2's on delay.
    EXPECT_EQ(get(49), 1);
    EXPECT_EQ(get(57), 0.25);
}

// Every file under a folder (its path in the folder) with its bytes.
std::map<std::string, std::string> filesUnder(const QString& folder) {
    // Keyed by path relative to the folder and including hidden files. A file that cannot be read
    // is recorded with a marker instead of its bytes, so the comparison still covers it.
    std::map<std::string, std::string> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        files[QDir(folder).relativeFilePath(f.fileName()).toStdString()] =
            f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "(unreadable)";
    }
    return files;
}

// Cancel runs the layout export over the dialog, which shows nothing for the dialog's own
// controls; nothing reaches the Workspace or the disk. A control of a kind the export cannot
// take, added for the test, is named in a plain box: the export did walk the dialog.
TEST_F(OutputDialogs, SwitchesCancelRunsTheLayoutExportAndWritesNothing) {
    for (const bool foreignControl : {false, true}) {
        SCOPED_TRACE(foreignControl ? "with a foreign control" : "as built");
        useModel(0);
        const auto before = image();
        const auto filesBefore = filesUnder(folders.root());
        frmSwitches& d = open<frmSwitches>();
        for (const auto& s : d.Switch) {
            // Each list has two entries, so 1 minus the index flips it. Every switch then differs
            // from what was loaded.
            choose(s.cboPwrUp, 1 - s.cboPwrUp->ListIndex());
            choose(s.cboWMode, 1 - s.cboWMode->ListIndex());
            choose(s.cboPolarity, 1 - s.cboPolarity->ListIndex());
            type(s.numOnDelay, "1.5");
            type(s.numHysteresis_Setpoint2, "2");
        }
        // Parented to the dialog, which owns and deletes it.
        if (foreignControl)
            (new QCheckBox(QStringLiteral("Probe"), &d))->setObjectName("chkProbe");
        boxes.clear();
        d.cndCancel->click();
        EXPECT_TRUE(closedWith(QDialog::Rejected));
        // The export names the foreign control's class in one plain box. Built as it is, the
        // dialog raises no box.
        EXPECT_EQ(boxes.texts(), foreignControl ? QStringList{"QCheckBox"} : QStringList{});
        for (const auto& r : boxes.requests)
            EXPECT_EQ(r.kind, MessageService::BoxKind::Plain);
        EXPECT_EQ(image(), before);
        // The files under the root, compared path by path and byte by byte, show that Cancel
        // creates and changes nothing on disk.
        EXPECT_EQ(filesUnder(folders.root()), filesBefore);
    }
}

} // namespace
