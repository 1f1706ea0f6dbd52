// The "User Preferences" dialog: the checks of OK, what OK stores, Esc in the number boxes, the
// colour boxes, the unit list and the COM port survey.
#include "dialogs/frmTollvanePrefs.h"
#include "platform/ComPortMap.h"
#include "platform/MessageService.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "startup/modPublicClasses.h"
#include "support/PtyPair.h"
#include "support/TestFolders.h"
#include "transport/clsComPort.h"
#include "ui/ChoiceList.h"
#include "ui/ColorBox.h"
#include "ui/MaskedEdit.h"
#include "ui/MyLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class PreferencesDialog : public ::testing::Test {
protected:
    // Loading the stored preferences must succeed before any dialog opens, and gFormBackColor is
    // taken from the stored header background so the colour-reset checks can compare against it.
    void SetUp() override {
        ASSERT_TRUE(gPreferences->Load());
        gFormBackColor = gPreferences->LongParameter(Pref::SystemHeaderBackground);
    }
    // Clears the colour chooser hook after every test, because the chooser set in
    // ColourBoxesAndResets captures one of that test's local variables by reference.
    void TearDown() override { frmTollvanePrefs::SetColorChooser(nullptr); }

    // Opens the dialog (shown and active, as the user sees it).
    frmTollvanePrefs& open() {
        // Assigning a new dialog destroys the previous one, so each call builds a dialog that
        // reads the preferences as they stand at that moment.
        dialog = std::make_unique<frmTollvanePrefs>();
        dialog->show();
        dialog->activateWindow();
        // Waiting for activation lets the focus checks and the simulated key presses reach the
        // dialog's widgets.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    // True while the dialog is visible and its result is still 0, which an accepted close would
    // have changed to QDialog::Accepted.
    bool stillOpen() const { return dialog->isVisible() && dialog->result() == 0; }

    ScopedTestFolders folders;
    GlobalObjects globals;
    MessageService::RecordingResponder boxes;
    // Installs the recording responder for the fixture's lifetime, so the message boxes the dialog
    // asks for end up in boxes.requests, where the tests count and read them.
    MessageService::ScopedResponder scoped{&boxes};
    // Declared last, so it is destroyed first, while the globals and the responder above it still
    // exist.
    std::unique_ptr<frmTollvanePrefs> dialog;
};

} // namespace

TEST_F(PreferencesDialog, OkChecksTheNumberBoxes) {
    const QString delayMessage = "Tool Tip Delay Time must be >= 0.1 seconds!";
    const QString displayMessage = "Tool Tip Display Time must be >= 3 seconds!";
    // The cases trace these limits: the delay must be at least 0.1 s ("0.0" and empty are
    // refused), the display time at least 3 s ("2" and empty are refused), and the poll rate and
    // time-out only need to be filled in, "0" included.
    const struct {
        const char *delay, *display, *pollRate, *timeout;
        int refusedBox; // 0 accepted, else 1 delay, 2 display, 3 poll rate, 4 time-out
        int32_t delayMs = 0, displayMs = 0;
    } cases[] = {
        {"0.1", "3", "250", "1000", 0, 100, 3000},
        {"0.5", "32", "100", "0", 0, 500, 32000},
        {"9.9", "10", "1000", "15000", 0, 9900, 10000},
        {"0.0", "3", "250", "1000", 1},
        {"", "3", "250", "1000", 1},
        {"0.1", "2", "250", "1000", 2},
        {"0.1", "", "250", "1000", 2},
        {"0.1", "3", "", "1000", 3},
        {"0.1", "3", "250", "", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.delay) + "/" + c.display + "/" + c.pollRate + "/" + c.timeout);
        // The scan range is set to 5..50 and Dirty is cleared before each case, so a refused OK
        // can be told apart from an accepted one, which resets the range to 1..10.
        gPreferences->IntParameter(Pref::GroupControlScanAddressStart, 5);
        gPreferences->IntParameter(Pref::GroupControlScanAddressLimit, 50);
        gPreferences->Dirty(false);
        // Cleared per case so that the single expected warning belongs to this case.
        boxes.clear();

        frmTollvanePrefs& d = open();
        d.numTTTDelayTime->setText(c.delay);
        d.numTTTVisibleTime->setText(c.display);
        d.numBluetoothPollRate->setText(c.pollRate);
        d.numBluetoothTimeout->setText(c.timeout);
        // Group control is checked in every case, and only an accepted OK then stores the 1..10
        // scan range.
        d.chkGroupControl->setChecked(true);
        d.cmdOK->click();

        if (c.refusedBox) {
            // Ordered so that refusedBox minus one picks the box named in the case; for example,
            // refusedBox 3 selects the poll-rate box.
            MaskedEdit* boxes4[] = {d.numTTTDelayTime, d.numTTTVisibleTime, d.numBluetoothPollRate,
                                    d.numBluetoothTimeout};
            ASSERT_EQ(boxes.requests.size(), 1u);
            EXPECT_EQ(boxes.requests[0].boxType, BoxWarning);
            EXPECT_EQ(boxes.requests[0].caption, "User Preferences");
            // Only the delay and display messages are matched word for word; for the poll rate and
            // the time-out only the box type, caption and focus are checked.
            if (c.refusedBox == 1) {
                EXPECT_EQ(boxes.requests[0].text, delayMessage);
            }
            if (c.refusedBox == 2) {
                EXPECT_EQ(boxes.requests[0].text, displayMessage);
            }
            EXPECT_TRUE(stillOpen());
            // The refused box gets the focus back so the user can correct it at once.
            EXPECT_TRUE(boxes4[c.refusedBox - 1]->edit()->hasFocus());
            // Nothing stored, the group-control reset included; Cancel then leaves it so.
            d.cmdCancel->click();
            EXPECT_FALSE(d.isVisible());
            EXPECT_FALSE(gPreferences->Dirty());
            EXPECT_EQ(gPreferences->IntParameter(Pref::GroupControlScanAddressStart), 5);
            EXPECT_EQ(gPreferences->IntParameter(Pref::GroupControlScanAddressLimit), 50);
        } else {
            EXPECT_TRUE(boxes.requests.empty());
            EXPECT_EQ(d.result(), QDialog::Accepted);
            // Seconds are stored as milliseconds: "0.5" becomes 500 and "32" becomes 32000.
            EXPECT_EQ(gPreferences->LongParameter(Pref::SystemTTTDelayTime), c.delayMs);
            EXPECT_EQ(gPreferences->LongParameter(Pref::SystemTTTVisibleTime), c.displayMs);
            // The poll rate and time-out are stored as the integers typed, so the time-out "0" of
            // the second case is stored as 0.
            EXPECT_EQ(gPreferences->IntParameter(Pref::CommunicationsBluetoothPollRate),
                      QString(c.pollRate).toInt());
            EXPECT_EQ(gPreferences->IntParameter(Pref::CommunicationsBluetoothTimeout),
                      QString(c.timeout).toInt());
            // The accepted OK replaced the 5..50 range set at the top of the loop.
            EXPECT_EQ(gPreferences->IntParameter(Pref::GroupControlScanAddressStart), 1);
            EXPECT_EQ(gPreferences->IntParameter(Pref::GroupControlScanAddressLimit), 10);
        }
    }
}

TEST_F(PreferencesDialog, OkWithNothingChangedStoresOnlyItsFixedValues) {
    frmTollvanePrefs& d = open();
    EXPECT_EQ(d.numTTTDelayTime->Text(), "0.2"); // 200 ms
    EXPECT_EQ(d.numTTTVisibleTime->Text(), "32");
    d.cmdOK->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // OK with nothing changed leaves Dirty false, yet the preferences file exists afterwards.
    EXPECT_FALSE(gPreferences->Dirty());
    EXPECT_TRUE(QFileInfo::exists(gPreferences->FileName())); // saved

    // The hidden delays are stored as 0 and the starting port as 1, whatever they held.
    gPreferences->IntParameter(Pref::CommunicationsBluetoothOpenDelay, 300);
    // These values differ from the fixed ones OK stores, and Dirty is cleared so the checks after
    // the next OK show what that OK itself did.
    gPreferences->IntParameter(Pref::CommunicationsStartingCommPort, 4);
    gPreferences->Dirty(false);
    // A fresh dialog, because open() replaced the one used above.
    open().cmdOK->click();
    EXPECT_EQ(gPreferences->IntParameter(Pref::CommunicationsBluetoothOpenDelay), 0);
    EXPECT_EQ(gPreferences->IntParameter(Pref::CommunicationsStartingCommPort), 1);
    // The 300 and 4 set above were replaced, and Dirty is now set.
    EXPECT_TRUE(gPreferences->Dirty());
}

TEST_F(PreferencesDialog, EscInANumberBoxUndoesTheEditAndKeepsTheDialogOpen) {
    frmTollvanePrefs& d = open();
    // Key events go to the QLineEdit inside the MaskedEdit, not to the MaskedEdit itself.
    QLineEdit* edit = d.numBluetoothTimeout->edit();
    edit->setFocus();
    // Selecting everything first makes the typed "42" replace the old text instead of adding to
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, "42");
    ASSERT_EQ(d.numBluetoothTimeout->Text(), "42");
    QTest::keyClick(edit, Qt::Key_Escape);
    // Esc brings back "1000", the text the box held when the dialog opened.
    EXPECT_EQ(d.numBluetoothTimeout->Text(), "1000");
    // The box takes the Esc, so it does not reject the dialog.
    EXPECT_TRUE(stillOpen());
    // Esc elsewhere is no way out either.
    d.chkTTT->setFocus();
    QTest::keyClick(d.chkTTT, Qt::Key_Escape);
    EXPECT_TRUE(stillOpen());
}

TEST_F(PreferencesDialog, ColourBoxesAndResets) {
    frmTollvanePrefs& d = open();
    // A cancelled colour choice changes nothing.
    frmTollvanePrefs::SetColorChooser([](const QColor&, QWidget*) { return std::nullopt; });
    QTest::mouseClick(d.picHeaderBackground, Qt::LeftButton);
    // The box keeps the colour it opened with.
    EXPECT_EQ(d.picHeaderBackground->BackColor(), 14215660);

    // A chosen one shows in its box and in the example label.
    QColor offered;
    // Captures offered by reference, which is why TearDown clears the chooser.
    frmTollvanePrefs::SetColorChooser([&](const QColor& initial, QWidget*) {
        offered = initial;
        return std::optional<QColor>(QColor(255, 0, 0));
    });
    QTest::mouseClick(d.picHeaderBackground, Qt::LeftButton);
    // Colours are kept as longs with red in the low byte: QColor(255, 0, 0) gives 255, and (236,
    // 233, 216) gives 236 + 233·256 + 216·65536 = 14215660, the value the box held above.
    EXPECT_EQ(offered, QColor(236, 233, 216)); // the box's colour is the initial one
    EXPECT_EQ(d.picHeaderBackground->BackColor(), 255);
    // Choosing the header background also paints the example label.
    EXPECT_EQ(d.lblExample->BackColor(), 255);
    // The same chooser hook serves every colour box, so this box turns red too.
    QTest::mouseClick(d.picStripchartUnfilteredNoEcho, Qt::LeftButton);
    EXPECT_EQ(d.picStripchartUnfilteredNoEcho->BackColor(), 255);

    // The label reset also switches the help tips on, which shows their boxes.
    d.chkTTT->setChecked(false);
    EXPECT_FALSE(d.numTTTDelayTime->isVisible());
    // cmdReset restores the header colours and also checks chkTTT again.
    d.cmdReset->click();
    EXPECT_TRUE(d.chkTTT->isChecked());
    EXPECT_TRUE(d.numTTTDelayTime->isVisible());
    // The header background returns to gFormBackColor, the stored value read in SetUp.
    EXPECT_EQ(d.picHeaderBackground->BackColor(), gFormBackColor);
    EXPECT_EQ(d.picHeaderForeground->BackColor(), 16711680);

    d.picStripchartFilteredDraw->setBackColor(0);
    // cmdReset2 resets the strip-chart colours, overwriting the 0 just set on the filtered draw
    // box.
    d.cmdReset2->click();
    EXPECT_EQ(d.picStripchartFilteredDraw->BackColor(), 32768);
    EXPECT_EQ(d.picStripchartFilteredNoEcho->BackColor(), 8421631);
    EXPECT_EQ(d.picStripchartUnfilteredNoEcho->BackColor(), 255);

    // With headers off, both the example label and the header foreground box are hidden.
    d.chkUseHeaders->setChecked(false);
    EXPECT_FALSE(d.lblExample->isVisible());
    EXPECT_FALSE(d.picHeaderForeground->isVisible());

    // Nothing is stored before OK.
    EXPECT_FALSE(gPreferences->Dirty());
    d.cmdOK->click();
    // OK stores the reset background and the headers-off choice.
    EXPECT_EQ(gPreferences->LongParameter(Pref::SystemHeaderBackground), gFormBackColor);
    EXPECT_FALSE(gPreferences->BoolParameter(Pref::SystemShowHeaders));
}

TEST_F(PreferencesDialog, UnitListFollowsTheUserUnit) {
    // The cases trace two mappings. With user unit "User", the seven fixed units are listed, the
    // index is the stored unit, and a stored 7 shows as index 0. With any other name, only that
    // name and "Counts" are listed, index 0 stores 7 and index 1 stores 6, and a stored 2 falls
    // back to index 0.
    const struct {
        QString userUnits;
        short stored;
        QStringList entries;
        int selected;
        int choose;
        short storedByOk;
    } cases[] = {
        {"User",
         3,
         {"Inches", "Feet", "Yards", "Millimeters", "Centimeters", "Meters", "Counts"},
         3,
         5,
         5},
        {"User",
         7,
         {"Inches", "Feet", "Yards", "Millimeters", "Centimeters", "Meters", "Counts"},
         0,
         0,
         0},
        {"Furlongs", 6, {"Furlongs", "Counts"}, 1, 1, 6},
        {"Furlongs", 7, {"Furlongs", "Counts"}, 0, 0, 7},
        {"Furlongs", 2, {"Furlongs", "Counts"}, 0, 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userUnits.toStdString() + " " + std::to_string(c.stored));
        // Set before open() so the new dialog lists this name.
        gUnits->UserUnits(c.userUnits);
        gPreferences->IntParameter(Pref::DistanceUnits, c.stored);
        frmTollvanePrefs& d = open();
        QStringList entries;
        // Collects every entry in list order for comparison with the case.
        for (int i = 0; i < d.cboDistanceUnits->ListCount(); ++i)
            entries << d.cboDistanceUnits->List(i);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(d.cboDistanceUnits->ListIndex(), c.selected);
        // OK stores the unit for the index chosen here, not the index itself.
        d.cboDistanceUnits->setListIndex(c.choose);
        d.cmdOK->click();
        EXPECT_EQ(gPreferences->IntParameter(Pref::DistanceUnits), c.storedByOk);
    }
}

TEST_F(PreferencesDialog, ComPortSurveyReportsFreeAndHeldPorts) {
    // Two pseudo-terminal pairs, whose slave ends are mapped to port numbers 250 and 251.
    PtyPair free, held;
    ASSERT_TRUE(free.isOpen() && held.isOpen());
    ComPortMap::instance().addEntry(250, free.slavePath());
    ComPortMap::instance().addEntry(251, held.slavePath());
    // holder keeps port 251 open through the survey, so it reports as in use.
    clsComPort holder;
    ASSERT_TRUE(holder.OpenComPort(251, 9600));

    frmTollvanePrefs& d = open();
    // The survey button is shown while the preferences do not select TCP/IP.
    ASSERT_TRUE(d.cmdCPInfo->isVisible());
    d.cmdCPInfo->click();
    // The survey reports in a single information box.
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].boxType, BoxInfo);
    EXPECT_EQ(boxes.requests[0].caption, "Com-Port Report");
    // Ports of this machine may come first; ours are the last two lines.
    EXPECT_TRUE(boxes.requests[0].text.endsWith("Port 250 Available\r\nPort 251 In-Use\r\n"))
        << boxes.requests[0].text.toStdString();
    // The survey left the free port free.
    clsComPort other;
    // Port 250 can still be opened, so the survey did not leave it open.
    EXPECT_TRUE(other.OpenComPort(250, 9600));
    other.CloseComPort();
    // The map entries are removed so later tests do not see these ports.
    ComPortMap::instance().removeEntry(250);
    ComPortMap::instance().removeEntry(251);

    // Connected over TCP/IP, the survey is not offered.
    gPreferences->BoolParameter(Pref::CommunicationsUseIP, true);
    // A new dialog reads the TCP/IP setting and hides the survey button.
    EXPECT_FALSE(open().cmdCPInfo->isVisible());
}
