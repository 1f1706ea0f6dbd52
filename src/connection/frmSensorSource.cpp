/*
 * Lets the user pick where a Group Control transfer takes its values from: the Workspace, or a
 * listed sensor that is not a target. SetInfo must be called after construction to fill the choice
 * list with these candidates. Write with the box unchecked reads the chosen sensor into the
 * state's AlternateSource and sets UseAlternateSource; a failed read leaves the dialog open. Write
 * and Cancel both set m_unloaded and remove the tool tips once, and the destructor removes them
 * only if neither ran. The close box is ignored, and Esc goes through Cancel.
 */
#include "connection/frmSensorSource.h"

#include "connection/GroupControlState.h"
#include "platform/MessageService.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"
#include "ui/ChoiceList.h"
#include "ui/Module1Windows.h"
#include "ui/modSetControlStyles.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTransferSource = QStringLiteral("Transfer Source");
}

// m_state starts as the program-wide Group Control state; SetState replaces it.
frmSensorSource::frmSensorSource(QWidget* parent) : QDialog(parent), m_state(gGroupControlState) {
    setObjectName(QStringLiteral("frmSensorSource"));
    setWindowTitle(QStringLiteral("Source Location"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    chkUseCurrentWorkspace =
        new QCheckBox(QStringLiteral("Use Contents of Current Workspace"), this);
    chkUseCurrentWorkspace->setObjectName(QStringLiteral("chkUseCurrentWorkspace"));
    cboAltSource = new ChoiceList(this);
    cboAltSource->setObjectName(QStringLiteral("cboAltSource"));
    cboAltSource->setCaptionSizePercent(0);
    // The width fits the widest caption "Sensor #247" plus room for the drop-down arrow.
    cboAltSource->setMinimumWidth(
        cboAltSource->fontMetrics().horizontalAdvance(QStringLiteral("Sensor #247")) + 48);
    cmdOK = new QPushButton(QStringLiteral("Write"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkUseCurrentWorkspace);
    layout->addWidget(cboAltSource);
    layout->addLayout(buttons);
    // Keeping its size while hidden stops the fixed-size dialog from needing to grow when the list
    // is shown.
    QSizePolicy policy = cboAltSource->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    cboAltSource->setSizePolicy(policy);

    connect(chkUseCurrentWorkspace, &QCheckBox::clicked, this,
            &frmSensorSource::chkUseCurrentWorkspace_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmSensorSource::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSensorSource::cmdCancel_Click);
    WindowRegistry::add(this);

    // Load.
    chkUseCurrentWorkspace->setChecked(true);
    cboAltSource->hide();
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
    // The size is fixed from the layout with the list hidden; the retained space already covers
    // it.
    setFixedSize(sizeHint());
}

// m_unloaded is set only by Write or Cancel, which remove the tool tips themselves, so they are
// removed exactly once.
frmSensorSource::~frmSensorSource() {
    if (!m_unloaded)
        modSetControlStyles::RemoveFormToolTips(this);
}

void frmSensorSource::SetInfo(short SensorCount, const QList<short>& SensorArray,
                              short SensorCountChecked, const QList<short>& SensorArrayChecked,
                              short PortNumber, int32_t BaudRate) {
    m_portNumber = PortNumber;
    m_baudRate = BaudRate;
    // Counts are clamped at zero, and mid with a count past the end takes the whole list. For
    // example, listed {1,2,3,5} with targets {2,5} gives candidates {1,3}.
    const QList<short> targets = SensorArrayChecked.mid(0, std::max<short>(SensorCountChecked, 0));
    m_candidates.clear();
    for (short address : SensorArray.mid(0, std::max<short>(SensorCount, 0)))
        if (!targets.contains(address))
            m_candidates << address;
    cboAltSource->Clear();
    for (short address : m_candidates)
        cboAltSource->AddItem(QStringLiteral("Sensor #") + QString::number(address));
    // The first candidate is preselected. With no candidates there is no selection, and unchecking
    // the Workspace box is refused.
    if (!m_candidates.isEmpty())
        cboAltSource->setListIndex(0);
}

void frmSensorSource::chkUseCurrentWorkspace_Click() {
    if (chkUseCurrentWorkspace->isChecked()) {
        cboAltSource->hide();
    } else if (!m_candidates.isEmpty()) {
        cboAltSource->show();
    } else {
        Module1::ShowWarning(BoxWarning, kTransferSource,
                             QStringLiteral("No Alternate Sources Available!"));
        chkUseCurrentWorkspace->setChecked(true);
    }
}

bool frmSensorSource::ReadAlternateSource(short address) {
    if (!gModbus || !gTimeouts || !m_state)
        return false;
    // The group's own connection, serial or TCP/IP, as for every other step of the group.
    GroupConnection connection = m_state->Connection;
    // Over TCP/IP the group's address is used unchanged; over serial, the port and baud rate given
    // to SetInfo replace the stored ones.
    if (!connection.UseIP) {
        connection.CommPort = m_portNumber;
        connection.BaudRate = m_baudRate;
    }
    connection.ApplyTo(*gModbus);
    if (!gModbus->OpenBus(address, gTimeouts->GeneralTimeout())) {
        Module1::ShowWarning(BoxError, kTransferSource,
                             QStringLiteral("Error Opening Alternate Source"));
        return false;
    }
    // The bus is closed whether or not the read succeeded, before anything is reported.
    const bool read = m_state->AlternateSource().ReadSensor();
    gModbus->CloseBus();
    if (!read) {
        Module1::ShowWarning(BoxError, kTransferSource,
                             QStringLiteral("Error Reading Alternate Source"));
        return false;
    }
    return true;
}

void frmSensorSource::cmdOK_Click() {
    // Clicks while a read runs, or after the dialog has ended, are ignored.
    if (m_reading || m_unloaded)
        return;
    if (chkUseCurrentWorkspace->isChecked()) {
        if (m_state)
            m_state->UseAlternateSource = false;
    } else {
        const int index = cboAltSource->ListIndex();
        // An index outside the candidates leaves the dialog open and the state unchanged.
        if (index < 0 || index >= m_candidates.size())
            return;
        m_reading = true;
        const bool read = ReadAlternateSource(m_candidates.at(index));
        m_reading = false;
        if (!read)
            return;
        // m_state is non-null here because ReadAlternateSource returns false without it.
        m_state->UseAlternateSource = true;
    }
    m_userCancel = false;
    m_unloaded = true;
    modSetControlStyles::RemoveFormToolTips(this);
    done(QDialog::Accepted);
}

void frmSensorSource::cmdCancel_Click() {
    if (m_reading || m_unloaded)
        return;
    m_userCancel = true;
    m_unloaded = true;
    modSetControlStyles::RemoveFormToolTips(this);
    done(QDialog::Rejected);
}

// Only Write, Cancel or Esc can end the dialog.
void frmSensorSource::closeEvent(QCloseEvent* event) {
    event->ignore(); // no close box
}

// Esc goes through Cancel, so UserCancel reports true and the tool tips are removed.
void frmSensorSource::reject() {
    cmdCancel_Click(); // Esc
}
