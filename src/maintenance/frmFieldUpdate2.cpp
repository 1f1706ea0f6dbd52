/*
 * Builds the "Select Sensor" chooser: a list of the names in gModelNames, where an entry's list
 * position is the model index handed to the parent wizard, plus Next and Cancel buttons. The list
 * starts at the series stored in the preferences. Both buttons set m_closing before ending the
 * dialog, and closeEvent refuses any close that comes before that flag is set.
 */
#include "maintenance/frmFieldUpdate2.h"

#include "maintenance/frmFieldUpdate.h"
#include "platform/WindowRegistry.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/ChoiceList.h"
#include "ui/Module1Windows.h"
#include "ui/modSetControlStyles.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

frmFieldUpdate2::frmFieldUpdate2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFieldUpdate2"));
    setWindowTitle(QStringLiteral("Select Sensor"));
    // No close box: Next or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    cboSensorModel = new ChoiceList(this);
    cboSensorModel->setObjectName(QStringLiteral("cboSensorModel"));
    cboSensorModel->setCaptionText(QStringLiteral("Sensor Series:"));
    cmdNext = new QPushButton(QStringLiteral("Next"), this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdNext);
    buttons->addWidget(cmdCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(cboSensorModel);
    main->addLayout(buttons);
    connect(cmdNext, &QPushButton::clicked, this, &frmFieldUpdate2::cmdNext_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFieldUpdate2::cmdCancel_Click);
    WindowRegistry::add(this);

    // Load: the list position is the model index.
    for (const QString& name : gModelNames)
        cboSensorModel->AddItem(name);
    // With no preferences object the list keeps the position ChoiceList gives it by itself.
    if (gPreferences)
        cboSensorModel->setListIndex(gPreferences->IntParameter(Pref::SensorSensorModel));
    adjustSize();
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
}

frmFieldUpdate2::~frmFieldUpdate2() {
    modSetControlStyles::RemoveFormToolTips(this);
}

void frmFieldUpdate2::cmdNext_Click() {
    // qobject_cast yields null when the parent is not the wizard; Next then only closes the
    // dialog. The hardware version handed over is always 0.
    if (auto* wizard = qobject_cast<frmFieldUpdate*>(parentWidget()))
        wizard->ManualSensorSelectInfo(static_cast<short>(cboSensorModel->ListIndex()), 0);
    // The flag must be set before done() so that closeEvent lets this close through.
    m_closing = true;
    done(QDialog::Accepted);
}

void frmFieldUpdate2::cmdCancel_Click() {
    m_closing = true;
    done(QDialog::Rejected);
}

void frmFieldUpdate2::closeEvent(QCloseEvent* e) {
    // Without a close box only the buttons close it.
    if (!m_closing) {
        // Ignoring the event keeps the dialog open.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void frmFieldUpdate2::mousePressEvent(QMouseEvent* e) {
    // A right click adds the form's tool tips again, and the press still goes on to QDialog.
    if (e->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(e);
}
