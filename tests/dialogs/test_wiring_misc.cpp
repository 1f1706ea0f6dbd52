// The "Wiring and Indicators" dialog by model class, the "Misc. Features" dialog, and the two
// viewers that no command opens.
#include "DialogFixture.h"
#include "dialogs/frmMisc.h"
#include "dialogs/frmRawData.h"
#include "dialogs/frmRestricted.h"
#include "dialogs/frmWiring.h"
#include "support/LayoutCheck.h"
#include "ui/WindowTable.h"

#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

namespace {

// Fixture for the wiring tests; every case works through the shared dialog fixture helpers
// (useModel, set, get, open, choose, closedWith).
class WiringDialog : public DialogTest {};

// On a 9-wire model the stored value 1 has no entry of its own, so list index n stands for stored
// value n+1 and index 0 stands for 0. For example, stored 1 shows index 0, and OK then writes 0
// back to both outputs.
TEST_F(WiringDialog, NineWireOutputsSkipTheAnalogEntry) {
    useModel(2);
    const struct {
        int stored, shown, storedAgain;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 2}, {3, 2, 3}};
    for (const auto& c : cases) {
        // Both outputs get the same stored value in each case, so one trace value names the case.
        SCOPED_TRACE(c.stored);
        set(91, c.stored);
        set(90, c.stored);
        frmWiring& d = open<frmWiring>();
        EXPECT_EQ(d.cboOut1Config->ListCount(), 3);
        EXPECT_EQ(d.cboOut1Config->List(1), "Switch (Sinking-NPN)");
        EXPECT_EQ(d.CboOut2Config->List(2), "Switch (Sourcing-PNP)");
        EXPECT_EQ(d.cboOut1Config->ListIndex(), c.shown);
        EXPECT_EQ(d.CboOut2Config->ListIndex(), c.shown);
        EXPECT_EQ(d.cboOut1Config->CaptionText(), "Switch #1");
        EXPECT_EQ(d.CboOut2Config->CaptionText(), "Switch #2");
        EXPECT_TRUE(d.lblViolet->isVisible());
        EXPECT_TRUE(LayoutCheck::textsWhole(&d));
        d.cmdOK->click();
        EXPECT_TRUE(closedWith(QDialog::Accepted));
        EXPECT_EQ(get(91), c.storedAgain);
        EXPECT_EQ(get(90), c.storedAgain);
    }
}

// Each row gives the chosen outputs and indicators, then the indicator entries expected after OK.
// For example, {2, 3, 1, 1, 2, 2}: neither output is analog, so each "Analog" (1) indicator
// becomes the matching switch entry (2).
TEST_F(WiringDialog, IndicatorsFollowTheOutputsOnOk) {
    const struct {
        int out1, out2, square, rectangle, squareAfter, rectangleAfter;
    } cases[] = {
        {1, 2, 1, 2, 1, 2}, // analog and switch 2 exist: kept
        {2, 3, 1, 1, 2, 2}, // no analog: each "Analog" becomes its switch
        {0, 0, 1, 1, 0, 0}, // nothing to show: "Off"
        {0, 3, 2, 2, 0, 2}, // no switch 1, no analog
        {1, 0, 2, 2, 1, 1}, // no switches: "Analog"
        {0, 1, 2, 1, 1, 1}, // the 0-10 V output is analog too
        {0, 0, 3, 4, 3, 4}, // data entries stay
    };
    useModel(0); // with indicators, not 9-wire
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.out1 << "/" << c.out2 << "/" << c.square << "/" << c.rectangle);
        frmWiring& d = open<frmWiring>();
        EXPECT_EQ(d.cboOut1Config->CaptionText(), "Output #1");
        EXPECT_FALSE(d.lblGreen->isVisible());
        choose(d.cboOut1Config, c.out1);
        choose(d.CboOut2Config, c.out2);
        choose(d.cboSIndicator, c.square);
        choose(d.cboRIndicator, c.rectangle);
        d.cmdOK->click();
        EXPECT_TRUE(closedWith(QDialog::Accepted));
        // The corrected entries must show in the lists as well as in registers 96 and 97.
        EXPECT_EQ(d.cboSIndicator->ListIndex(), c.squareAfter);
        EXPECT_EQ(d.cboRIndicator->ListIndex(), c.rectangleAfter);
        EXPECT_EQ(get(91), c.out1);
        EXPECT_EQ(get(90), c.out2);
        EXPECT_EQ(get(96), c.squareAfter);
        EXPECT_EQ(get(97), c.rectangleAfter);
    }
}

// With both outputs 0, the non-9-wire rule would turn indicator 1 into 0 (compare the {0, 0, 1, 1,
// 0, 0} row above); here indicators 1 and 2 must stay as stored.
TEST_F(WiringDialog, NineWireModelsKeepTheirIndicatorsUncorrected) {
    for (short model : {2, 3, 7}) {
        SCOPED_TRACE(model);
        useModel(model);
        set(91, 0);
        set(90, 0);
        set(96, 1);
        set(97, 2);
        frmWiring& d = open<frmWiring>();
        EXPECT_TRUE(d.fraIndicators->isVisible());
        d.cmdOK->click();
        EXPECT_TRUE(closedWith(QDialog::Accepted));
        EXPECT_EQ(get(96), 1);
        EXPECT_EQ(get(97), 2);
    }
}

// Entry 5 on either indicator is kept only when register 1 is nonzero; otherwise the list falls
// back to its previous entry, which starts out as 3 for the square and 4 for the rectangle.
TEST_F(WiringDialog, ReferenceTargetIndicatorNeedsReferenceCompensation) {
    for (int compensation : {0, 1}) {
        SCOPED_TRACE(compensation);
        set(1, compensation);
        set(96, 3);
        set(97, 4);
        frmWiring& d = open<frmWiring>();
        QSignalSpy squareChanges(d.cboSIndicator, &ChoiceList::SelectionChange);
        choose(d.cboSIndicator, 5);
        choose(d.cboRIndicator, 5);
        // The spy sees only the user's own choice; putting the old entry back must not signal
        // again.
        EXPECT_EQ(squareChanges.count(), 1); // put back without running the reaction again
        EXPECT_EQ(d.cboSIndicator->ListIndex(), compensation ? 5 : 3);
        EXPECT_EQ(d.cboRIndicator->ListIndex(), compensation ? 5 : 4);
        // The entry put back is the last accepted one from now on.
        choose(d.cboSIndicator, 4);
        // After 4 has been accepted, rejecting 5 goes back to 4, not to the value first loaded.
        choose(d.cboSIndicator, 5);
        EXPECT_EQ(d.cboSIndicator->ListIndex(), compensation ? 5 : 4);
        // A rejected choice must not raise a message box.
        EXPECT_TRUE(boxes.requests.empty());
    }
}

// Model 9 shows only the four serial wires, and OK must leave the whole image untouched even
// though registers 91 and 96 hold nonzero values.
TEST_F(WiringDialog, SerialOnlyModelsShowFourWiresAndWriteNothing) {
    useModel(9);
    set(91, 3);
    set(96, 5);
    const auto before = image();
    frmWiring& d = open<frmWiring>();
    for (QWidget* w :
         std::initializer_list<QWidget*>{d.lblBlue, d.lblBrown, d.lblYellow, d.lblGrey})
        EXPECT_TRUE(w->isVisible()) << w->objectName();
    for (QWidget* w :
         std::initializer_list<QWidget*>{d.picBlack, d.cboOut1Config, d.picWhite, d.CboOut2Config,
                                         d.lblGreen, d.lblOrange, d.lblViolet, d.fraIndicators})
        EXPECT_FALSE(w->isVisible()) << w->objectName();
    EXPECT_EQ(d.lblYellow->text(), "RS-232  In/RS-485 B+");
    // The output list is left empty on this model.
    EXPECT_EQ(d.cboOut1Config->ListCount(), 0);
    EXPECT_TRUE(LayoutCheck::textsWhole(&d));
    d.cmdOK->click();
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(image(), before);
}

class MiscDialog : public DialogTest {};

// The identity labels are filled from registers 100, 98 and 102 and from the workspace customer
// and description. Registers 12 and 15 both start at 0.
TEST_F(MiscDialog, ShowsTheIdentityAndWritesTheThreeSettings) {
    useModel(20);
    set(100, 7);
    set(98, 1042);
    set(102, 123456);
    set(12, 0);
    set(15, 0);
    gWorkspaceSetup->Customer("Plant 4");
    gWorkspaceSetup->Description("tank");
    frmMisc& d = open<frmMisc>();
    EXPECT_EQ(d.lblProductID->text(), gModelNames[20]);
    EXPECT_EQ(d.lblHardwareVersion->text(), "7");
    EXPECT_EQ(d.lblFirmwareVersion->text(), "1042");
    EXPECT_EQ(d.lblSerialNumber->text(), "123456");
    EXPECT_EQ(d.lblCustomer->text(), "Plant 4");
    EXPECT_EQ(d.txtDescription->text(), "tank");
    // The teach list runs the other way round from the RAM refresh list.
    EXPECT_EQ(d.cboTeachButton->Text(), "Enabled");
    EXPECT_EQ(d.cboRAMRefresh->Text(), "Disabled");
    EXPECT_TRUE(LayoutCheck::textsWhole(&d));

    // Choosing index 1 in both lists must store 1 in both registers, despite the lists' reversed
    // order.
    choose(d.cboTeachButton, 1);
    choose(d.cboRAMRefresh, 1);
    d.txtDescription->selectAll();
    // The paste must drop the CR, LF and tab, so "a\r\nb\tc" becomes "abc".
    QApplication::clipboard()->setText("a\r\nb\tc");
    d.txtDescription->setFocus();
    QTest::keyClick(d.txtDescription, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d.txtDescription->text(), "abc");
    // The text is capped at 32 characters: 3 pasted plus 29 of the 40 typed.
    QTest::keyClicks(d.txtDescription, QString(40, 'x'));
    EXPECT_EQ(d.txtDescription->text(), "abc" + QString(29, 'x'));
    d.cmdOK->click();
    EXPECT_TRUE(closedWith(QDialog::Accepted));
    EXPECT_EQ(get(12), 1);
    EXPECT_EQ(get(15), 1);
    EXPECT_EQ(gWorkspaceSetup->Description(), "abc" + QString(29, 'x'));
}

// The raw viewer lays the 256 encoded bytes out 16 per row as upper-case two-digit hex. For
// example, byte 96 sits at row 6, column 0.
TEST_F(MiscDialog, TheViewersShowTheirValues) {
    set(20, 2); // something in register 1 beside the defaults
    // The expected bytes come from a copy of the workspace set-up encoded here, so the test does
    // not change the set-up the viewer reads.
    clsSensor packed = *gWorkspaceSetup;
    packed.EncodeRawData();
    auto* raw = qobject_cast<frmRawData*>(WindowTable::create("frmRawData"));
    ASSERT_TRUE(raw);
    dialog.reset(raw);
    ASSERT_EQ(raw->grdRawData->rowCount() * raw->grdRawData->columnCount(), 256);
    for (int n : {0, 1, 2, 3, 96, 255})
        EXPECT_EQ(raw->grdRawData->item(n / 16, n % 16)->text(),
                  QStringLiteral("%1").arg(*packed.RawData(n), 2, 16, QLatin1Char('0')).toUpper())
            << n;

    // The restricted viewer reads registers 104, 105 and 92 from the Sensor set-up, not from the
    // workspace set-up.
    ASSERT_EQ(gSensorSetup->Parameter(104, 4100), ParameterStatus::Ok);
    ASSERT_EQ(gSensorSetup->Parameter(105, 4000), ParameterStatus::Ok);
    ASSERT_EQ(gSensorSetup->Parameter(92, 812), ParameterStatus::Ok);
    auto* restricted = qobject_cast<frmRestricted*>(WindowTable::create("frmRestricted"));
    ASSERT_TRUE(restricted);
    dialog.reset(restricted);
    EXPECT_EQ(restricted->windowTitle(), "Restricted");
    EXPECT_EQ(restricted->lblCalVoltage->text(), "4100");
    EXPECT_EQ(restricted->lblCalCurrent->text(), "4000");
    EXPECT_EQ(restricted->lblCalDistance->text(), "812");
}

} // namespace
