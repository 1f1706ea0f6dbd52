/*
 * Builds and runs the Analog Outputs dialog. BuildDesign lays out six output lists in two columns,
 * a note frame and a delay box, and the constructor then calls Form_Load. Form_Load loads the
 * lists from parameters 19, 21, 20, 22, 17 and 18, and the delay from parameter 39. It greys the
 * two no-sync lists unless parameter 60 marks the Workspace as a SYNC slave. OK range-checks the
 * delay, then writes all seven values through WriteBack and closes only when that succeeds.
 */
#include "dialogs/frmOutputs.h"

#include "sensor/modEnums.h"
#include "services/GlobalObjects.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr long kGreyedBack = 0xC8C8C8; // RGB(200, 200, 200)
// This width is passed to AlignCaptions for both list columns.
constexpr int kListWidth = 130;
} // namespace

frmOutputs::frmOutputs(QWidget* parent)
    : SettingsDialog(parent, QStringLiteral("frmOutputs"), QStringLiteral("Analog Outputs")) {
    BuildDesign();
    Form_Load();
}

void frmOutputs::BuildDesign() {
    CboVoltagePU = NewList(this, "CboVoltagePU", QStringLiteral("Power-Up Voltage:"));
    CboCurrentPU = NewList(this, "CboCurrentPU", QStringLiteral("Power-Up Current:"));
    cboLOEVoltage = NewList(this, "cboLOEVoltage", QStringLiteral("No Target Voltage:"));
    cboLOECurrent = NewList(this, "cboLOECurrent", QStringLiteral("No Target Current:"));
    cboLOSVoltage = NewList(this, "cboLOSVoltage", QStringLiteral("No Sync Voltage:"));
    cboLOSCurrent = NewList(this, "cboLOSCurrent", QStringLiteral("No Sync Current:"));
    fraLOS2 = NewFrame(this, "fraLOS2", QStringLiteral("No Sync Delay"));
    lblLOSMessage2 =
        NewLabel(fraLOS2, "lblLOSMessage2",
                 QStringLiteral("This parameter is shared with the Switch outputs and is located "
                                "in the Measurements dialog."));
    lblLOSMessage2->setAlignment(Qt::AlignCenter);
    lblLOSMessage2->setWordWrap(true);
    auto* note = new QVBoxLayout(fraLOS2);
    note->addWidget(lblLOSMessage2);
    numAnalogLOEDelay = NewBox(this, "numAnalogLOEDelay", QStringLiteral("No Target Delay:"),
                               QStringLiteral("$4.2"));
    lblLOS = NewLabel(this, "lblLOS", QStringLiteral("Sec."));
    cmdOK = NewButton(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("Cancel"));

    const QList<CaptionedField*> left{CboVoltagePU, CboCurrentPU, cboLOEVoltage, cboLOECurrent};
    const QList<CaptionedField*> right{cboLOSVoltage, cboLOSCurrent};
    // The two columns are aligned separately.
    AlignCaptions(left, kListWidth);
    AlignCaptions(right, kListWidth);
    // The delay box uses the left column's caption width, so its caption lines up with the lists
    // above it.
    AlignCaptions({numAnalogLOEDelay}, 60, CaptionWidth(left));
    // The note frame takes the same width as the no-sync lists in its column.
    fraLOS2->setFixedWidth(cboLOSVoltage->width());

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setHorizontalSpacing(18);
    grid->addWidget(CboVoltagePU, 0, 0);
    grid->addWidget(CboCurrentPU, 1, 0);
    grid->addWidget(cboLOEVoltage, 2, 0);
    grid->addWidget(cboLOECurrent, 3, 0);
    grid->addWidget(cboLOSVoltage, 0, 1);
    grid->addWidget(cboLOSCurrent, 1, 1);
    // The note spans rows 2 and 3 of the right column, beneath the two no-sync lists.
    grid->addWidget(fraLOS2, 2, 1, 2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(numAnalogLOEDelay);
    bottom->addWidget(lblLOS);
    bottom->addStretch();
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdCancel);
    // The delay box and the buttons share row 4 across both columns.
    grid->addLayout(bottom, 4, 0, 1, 2);

    connect(cmdOK, &QPushButton::clicked, this, &frmOutputs::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmOutputs::Form_Load() {
    // Unlike the Misc. Features dialog, this one calls StyleForm with true.
    StyleForm(true);
    LoadList(CboVoltagePU, 19);
    LoadList(CboCurrentPU, 21);
    LoadList(cboLOEVoltage, 20);
    LoadList(cboLOECurrent, 22);
    LoadList(cboLOSVoltage, 17);
    LoadList(cboLOSCurrent, 18);
    ShowNumber(numAnalogLOEDelay, 39);

    // The no-sync values apply to a SYNC slave only; otherwise they are shown greyed.
    const bool slave = gWorkspaceSetup->Parameter(60) == double(MasterSlaveModeOption::Slave);
    for (ChoiceList* list : {cboLOSVoltage, cboLOSCurrent}) {
        list->setEnabled(slave);
        if (!slave)
            list->setBackColor(kGreyedBack);
    }
    lblLOSMessage2->setEnabled(slave);
}

void frmOutputs::cmdOK_Click() {
    // A delay out of range shows its error and leaves the dialog open with nothing written.
    if (!CheckRange(numAnalogLOEDelay, 39, QStringLiteral("No Target Delay - ")))
        return;
    const bool written = WriteBack([this] {
        WriteList(CboVoltagePU, 19);
        WriteList(CboCurrentPU, 21);
        WriteList(cboLOEVoltage, 20);
        WriteList(cboLOECurrent, 22);
        // Disabled no-sync lists are still written back, with the values they were loaded with.
        WriteList(cboLOSVoltage, 17);
        WriteList(cboLOSCurrent, 18);
        WriteBox(numAnalogLOEDelay, 39);
    });
    if (written)
        accept();
}
