/*
 * Runs a firmware-update wizard on one form. Its pages are made by hiding and showing controls
 * that keep their room: identify the sensor, choose an update file, then transfer while progress
 * is shown. Select Sensor gets a port from the connection dialog, identifies the sensor through
 * its boot loader or else through a manual chooser, and lists the series' files from the update
 * folder. Update Sensor loads the chosen file, checks the sensor and resets it, then RunTransfer
 * runs the blocking transfer while a timer refreshes progress and status. While m_busy is set,
 * Select Sensor, Update, Continue, Exit, the close box and Esc are all ignored.
 */
#include "maintenance/frmFieldUpdate.h"

#include "connection/frmConnectSensor.h"
#include "maintenance/frmFieldUpdate2.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Wait.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsFieldUpdate.h"
#include "sensor/modModelModule.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/Module1Windows.h"
#include "ui/ScreenPointer.h"
#include "ui/modSetControlStyles.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kFileCaption = QStringLiteral("Firmware Selection");
const QString kCrLf = QStringLiteral("\r\n");

// Auto-default is off, so Enter presses none of the wizard's buttons.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A page's control keeps its room while hidden, so the window does not jump between pages.
template <typename W> W* steady(W* w) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
    return w;
}

} // namespace

// The update folder comes from the preferences, and falls back to the platform's updates folder
// when there are no preferences or the entry is empty. m_firstActivation arms the single automatic
// Select Sensor in event().
frmFieldUpdate::frmFieldUpdate(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFieldUpdate"));
    setWindowTitle(QStringLiteral("Update Sensor Firmware"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    WindowRegistry::add(this);

    // Load.
    adjustSize();
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
    ShowStartPage();
    m_fileFolder = gPreferences ? gPreferences->StrParameter(Pref::PathsUpdateFolder) : QString();
    if (m_fileFolder.isEmpty())
        m_fileFolder = Paths::updatesFolder();
    m_firstActivation = true;
}

frmFieldUpdate::~frmFieldUpdate() {
    modSetControlStyles::RemoveFormToolTips(this);
}

// Controls that share a place go into the same cell of a small grid, and only one of each pair is
// shown at a time. Every control is created here, and ShowStartPage picks the first page.
void frmFieldUpdate::buildControls() {
    fraFoundSensor = new QGroupBox(QStringLiteral("Update Connection Selected"), this);
    fraFoundSensor->setObjectName(QStringLiteral("fraFoundSensor"));
    lblComPort = makeLabel(fraFoundSensor, "lblComPort");
    lblModel = makeLabel(fraFoundSensor, "lblModel");
    lblModel->setMinimumWidth(230);
    auto* found = new QGridLayout(fraFoundSensor);
    found->addWidget(makeLabel(fraFoundSensor, "lblComPortCaption", QStringLiteral("Com Port:")), 0,
                     0);
    found->addWidget(lblComPort, 0, 1);
    found->addWidget(makeLabel(fraFoundSensor, "lblModelCaption", QStringLiteral("Series:")), 1, 0);
    found->addWidget(lblModel, 1, 1);
    found->setColumnStretch(1, 1);

    cmdFindSensor = steady(makeButton(this, "cmdFindSensor", "Select Sensor"));
    lblAutoSearch = steady(makeLabel(this, "lblAutoSearch",
                                     QStringLiteral("Doing Sensor "
                                                    "Auto-Search...")));
    lblAutoSearch->hide();

    fraUpdateFiles = steady(new QGroupBox(QStringLiteral("Select Update Version"), this));
    fraUpdateFiles->setObjectName(QStringLiteral("fraUpdateFiles"));
    filUpdateFiles = new QListWidget(fraUpdateFiles);
    filUpdateFiles->setObjectName(QStringLiteral("filUpdateFiles"));
    filUpdateFiles->setFixedHeight(110);
    auto* files = new QVBoxLayout(fraUpdateFiles);
    files->addWidget(filUpdateFiles);
    cmdUpdate = steady(makeButton(this, "cmdUpdate", "Update Sensor"));
    cmdBack1 = steady(makeButton(this, "cmdBack1", "Cancel"));

    fraFactoryDefaults = steady(new QGroupBox(this));
    fraFactoryDefaults->setObjectName(QStringLiteral("fraFactoryDefaults"));
    chkParameters = new QCheckBox(fraFactoryDefaults);
    chkParameters->setObjectName(QStringLiteral("chkParameters"));
    auto* defaults = new QGridLayout(fraFactoryDefaults);
    defaults->addWidget(chkParameters, 0, 0, Qt::AlignTop);
    defaults->addWidget(
        makeLabel(fraFactoryDefaults, "lblFactoryDefaults",
                  QStringLiteral("Restore Factory Default Sensor Setup Parameters during Update.")),
        0, 1);
    defaults->addWidget(makeLabel(fraFactoryDefaults, "lblFactoryNote",
                                  QStringLiteral("(Note: Wiring,  Baudrate and Network Address "
                                                 "will not be affected)")),
                        1, 1);
    defaults->setColumnStretch(1, 1);

    fraProgress = steady(new QGroupBox(QStringLiteral("Update Status"), this));
    fraProgress->setObjectName(QStringLiteral("fraProgress"));
    txtStatus = new QLineEdit(fraProgress);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setReadOnly(true);
    pbarProgress = steady(new QProgressBar(fraProgress));
    pbarProgress->setObjectName(QStringLiteral("pbarProgress"));
    // ShowProgress rounds the update object's progress half to even into this range; for example,
    // 42.5 shows as 42. A value outside 0 to 100 leaves the bar where it was.
    pbarProgress->setRange(0, 100);
    pbarProgress->setTextVisible(false);
    cmdCancel = steady(makeButton(fraProgress, "cmdCancel", "Cancel"));
    auto* progress = new QGridLayout(fraProgress);
    progress->addWidget(txtStatus, 0, 0, 1, 2);
    progress->addWidget(pbarProgress, 1, 0);
    progress->addWidget(cmdCancel, 1, 1);
    progress->setColumnStretch(0, 1);

    cmdContinue = makeButton(this, "cmdContinue", "Continue");
    cmdRepeat = makeButton(this, "cmdRepeat", "Repeat");
    cmdExit = makeButton(this, "cmdExit", "Exit");
    // The timer runs only while RunTransfer waits on the transfer.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimerMs);

    // Select Sensor and the search note share a place; so do Continue and Repeat.
    auto* findPlace = new QGridLayout;
    findPlace->addWidget(cmdFindSensor, 0, 0, Qt::AlignCenter);
    findPlace->addWidget(lblAutoSearch, 0, 0, Qt::AlignCenter);
    auto* top = new QHBoxLayout;
    top->addWidget(fraFoundSensor, 1);
    top->addLayout(findPlace);

    auto* fileButtons = new QVBoxLayout;
    fileButtons->addWidget(cmdUpdate);
    fileButtons->addWidget(cmdBack1);
    fileButtons->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(fraUpdateFiles, 1);
    middle->addLayout(fileButtons);

    auto* lastPlace = new QGridLayout;
    lastPlace->addWidget(steady(cmdContinue), 0, 0);
    lastPlace->addWidget(steady(cmdRepeat), 0, 0);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addLayout(lastPlace);
    bottom->addWidget(steady(cmdExit));

    // The factory-defaults box gives its place to the status when the transfer begins.
    auto* lowerPlace = new QGridLayout;
    lowerPlace->addWidget(fraFactoryDefaults, 0, 0);
    lowerPlace->addWidget(fraProgress, 0, 0);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(middle);
    main->addLayout(lowerPlace);
    main->addLayout(bottom);

    connect(cmdFindSensor, &QPushButton::clicked, this, &frmFieldUpdate::cmdFindSensor_Click);
    connect(cmdBack1, &QPushButton::clicked, this, &frmFieldUpdate::cmdBack1_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmFieldUpdate::cmdUpdate_Click);
    connect(cmdContinue, &QPushButton::clicked, this, &frmFieldUpdate::cmdContinue_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFieldUpdate::cmdCancel_Click);
    connect(cmdRepeat, &QPushButton::clicked, this, &frmFieldUpdate::cmdRepeat_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmFieldUpdate::cmdExit_Click);
    connect(Timer1, &QTimer::timeout, this, &frmFieldUpdate::Timer1_Timer);
}

// Also serves Repeat. It clears the shown port and series, unticks factory defaults and hides
// every later control, which leaves Select Sensor and Exit. m_port, m_modelIndex and the file list
// keep their values until the next search.
void frmFieldUpdate::ShowStartPage() {
    lblComPort->clear();
    lblModel->clear();
    cmdFindSensor->show();
    for (QWidget* w : {static_cast<QWidget*>(fraUpdateFiles), static_cast<QWidget*>(cmdUpdate),
                       static_cast<QWidget*>(cmdBack1), static_cast<QWidget*>(fraFactoryDefaults),
                       static_cast<QWidget*>(fraProgress), static_cast<QWidget*>(cmdContinue),
                       static_cast<QWidget*>(pbarProgress), static_cast<QWidget*>(cmdCancel),
                       static_cast<QWidget*>(cmdRepeat)})
        w->hide();
    chkParameters->setChecked(false);
    chkParameters->hide();
}

// ---- call-backs -------------------------------------------------------------------------

void frmFieldUpdate::ComPortInfo(short port) {
    // m_portChosen tells Select Sensor that a port was picked; Select Sensor clears it before
    // opening the connection dialog.
    m_port = port;
    m_portChosen = true;
}

void frmFieldUpdate::ManualSensorSelectInfo(short productId, short hwVersion) {
    m_modelIndex = productId;
    m_hwVersion = hwVersion;
    // This is the only place m_manualSelect becomes true. Select Sensor reads it once the manual
    // chooser has closed, and Update then skips the identity check made before the reset.
    m_manualSelect = true;
}

// ---- the file list ----------------------------------------------------------------------

QStringList frmFieldUpdate::FirmwareFiles(const QString& folder, const QString& pattern) {
    // The pattern may hold several globs separated by semicolons, with spaces trimmed; for
    // example, "A*.fwu; B*.fwu" gives two filters. An empty pattern, or one made only of
    // separators, lists nothing.
    QStringList filters;
    for (const QString& p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        filters << p.trimmed();
    if (filters.isEmpty())
        return {};
    QDir dir(folder);
    // Name filters are matched without regard to case unless asked otherwise.
    return dir.entryList(filters, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
}

// Picks the last name in sorted order that does not contain REMOTE in capitals; for [a, b,
// c_REMOTE] it picks index 1. When every name contains it, the last index is taken. An empty list
// would give -1, but the caller returns before that case.
int frmFieldUpdate::PreselectedFile(const QStringList& names) {
    for (int i = int(names.size()) - 1; i >= 0; --i)
        if (!names[i].contains(QLatin1String("REMOTE"), Qt::CaseSensitive))
            return i;
    return int(names.size()) - 1;
}

// ---- Select Sensor ----------------------------------------------------------------------

void frmFieldUpdate::cmdFindSensor_Click() {
    // Only the wizard's own work counts: the menu command that opened it runs as one too.
    if (m_busy)
        return;
    // 1, 2. The port, through the connection dialog in its firmware-update mode.
    m_portChosen = false;
    {
        // The QPointer turns a dialog deleted during its own event loop into no choice, instead of
        // a dangling access.
        QPointer<frmConnectSensor> dialog = new frmConnectSensor(this);
        dialog->SetFieldUpdateConnect();
        dialog->exec();
        if (dialog && dialog->Choice().mode == ConnectChoice::Mode::FieldUpdate)
            ComPortInfo(dialog->Choice().Port);
        // The dialog is deleted here rather than left to its parent, so each search gets a fresh
        // one.
        delete dialog.data();
    }
    if (!m_portChosen)
        return;

    // 3, 4. The sensor, through its boot loader.
    Wait::doEvents();
    ScreenPointer::SetMousePointer(ScreenPointer::Hourglass);
    lblAutoSearch->show();
    cmdFindSensor->hide();
    Wait::doEvents();
    bool found = false;
    {
        CommandScope scope;
        m_busy = true;
        // A missing field-update object counts as not found and leads to the manual chooser.
        found = gFieldUpdate && gFieldUpdate->GetSensorInfoViaBootLoader(m_port);
        m_busy = false;
    }
    if (found) {
        m_modelIndex = gFieldUpdate->GetBootloaderProductID();
        m_hwVersion = gFieldUpdate->GetBootloaderHWVersion();
        m_manualSelect = false;
    } else {
        ScreenPointer::SetMousePointer(ScreenPointer::Default);
        lblAutoSearch->hide();
        // Clearing the flag first means only a choice made in the chooser sets it. Closing the
        // chooser without one shows Select Sensor again and ends the search.
        m_manualSelect = false;
        {
            QPointer<frmFieldUpdate2> chooser = new frmFieldUpdate2(this);
            chooser->exec();
            delete chooser.data();
        }
        if (!m_manualSelect) {
            cmdFindSensor->show();
            return;
        }
        // The hourglass comes back for the file listing that follows.
        ScreenPointer::SetMousePointer(ScreenPointer::Hourglass);
    }

    // 5, 6.
    lblAutoSearch->hide();
    cmdFindSensor->show();
    Wait::doEvents();
    lblComPort->setText(QString::number(m_port));
    // A model index outside the names list shows an empty series.
    lblModel->setText(gModelNames.value(m_modelIndex));

    // 7 to 9. The series' files.
    const QStringList names = FirmwareFiles(
        m_fileFolder, modModelModule::ProductID2FirmwarePrefix(m_modelIndex) + "*.fwu");
    filUpdateFiles->clear();
    filUpdateFiles->addItems(names);
    Wait::doEvents();
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
    // With no files, the wizard stays on its first page, with Select Sensor shown and the found
    // port and series still displayed.
    if (names.isEmpty()) {
        Module1::ShowWarning(BoxError, kFileCaption,
                             QStringLiteral("No update files are available for this series!"));
        return;
    }
    filUpdateFiles->setCurrentRow(PreselectedFile(names));
    fraUpdateFiles->show();
    cmdFindSensor->hide();
    cmdUpdate->show();
    cmdBack1->show();
    fraFactoryDefaults->show();
    chkParameters->show();
}

// Back to Select Sensor. It clears the shown port and series and unticks factory defaults; m_port
// and m_modelIndex remain until the next search.
void frmFieldUpdate::cmdBack1_Click() {
    lblComPort->clear();
    lblModel->clear();
    fraUpdateFiles->hide();
    cmdUpdate->hide();
    cmdBack1->hide();
    fraFactoryDefaults->hide();
    chkParameters->setChecked(false);
    chkParameters->hide();
    cmdFindSensor->show();
}

// ---- Update Sensor and the transfer -----------------------------------------------------

void frmFieldUpdate::cmdUpdate_Click() {
    // Nothing happens while busy or when no file is selected.
    if (m_busy || !filUpdateFiles->currentItem())
        return;
    const QString name = filUpdateFiles->currentItem()->text();
    const QString path = m_fileFolder + QLatin1Char('/') + name;
    // Asks for confirmation; the answer is read from gAnswer, and a false answer stops here
    // without loading anything.
    Module1::ShowWarning(BoxQuestion, windowTitle(),
                         QStringLiteral("Selected Series: ") + gModelNames.value(m_modelIndex) +
                             kCrLf + QStringLiteral("Selected Update: ") + name + kCrLf + kCrLf +
                             QStringLiteral("Proceed with Update?"));
    if (!gAnswer)
        return;
    // A missing field-update object is reported as a load error too.
    if (!gFieldUpdate || !gFieldUpdate->LoadHexFile(path)) {
        Module1::ShowWarning(BoxError, kFileCaption, QStringLiteral("Error loading update file!"));
        return;
    }
    // The status page replaces factory defaults before the search, so the ticked choice stays in
    // chkParameters for the transfer.
    fraProgress->show();
    cmdContinue->show();
    cmdUpdate->hide();
    cmdBack1->hide();
    fraFactoryDefaults->hide();
    chkParameters->hide();
    txtStatus->setText(QStringLiteral("Searching for Sensor...."));
    Wait::doEvents();
    // The update writes only into the sensor it is for: the identified sensor must still be
    // the one that answers on the port, and the boot loader's model must be of this series.
    gFieldUpdate->ExpectSeries(m_modelIndex);
    bool sameSensor = true;
    bool reached = false;
    {
        CommandScope scope;
        m_busy = true;
        // A manually chosen sensor was not identified through its boot loader, so the identity
        // check is skipped for it and only the reset is tried. The reset is tried only once the
        // check has passed.
        sameSensor = m_manualSelect || gFieldUpdate->CheckSensorBeforeReset(m_port);
        reached = sameSensor && gFieldUpdate->AttemptResetConnect(m_port);
        m_busy = false;
    }
    // A different sensor ends the attempt with the check's status text, and Repeat becomes the
    // only way back.
    if (!sameSensor) {
        txtStatus->setText(gFieldUpdate->Status());
        cmdContinue->hide();
        cmdRepeat->show();
        return;
    }
    // When the reset does not reach the boot loader, the user removes power and Continue then
    // starts the same transfer.
    if (reached)
        RunTransfer();
    else
        txtStatus->setText(QStringLiteral("Remove power from Sensor and press Continue."));
}

void frmFieldUpdate::cmdContinue_Click() {
    // Ignored while a search, check or transfer is running.
    if (!m_busy)
        RunTransfer();
}

// Exit is hidden and Cancel is shown for the blocking BootLoad. The timer fires only while the
// transfer yields, and a last ShowProgress after it stops shows the final state. Afterwards Repeat
// leads back to the start, and Continue stays hidden.
void frmFieldUpdate::RunTransfer() {
    if (!gFieldUpdate)
        return;
    cmdExit->hide();
    cmdContinue->hide();
    pbarProgress->show();
    cmdCancel->show();
    Timer1->start();
    {
        CommandScope scope;
        m_busy = true;
        gFieldUpdate->BootLoad(m_port, chkParameters->isChecked());
        m_busy = false;
    }
    Timer1->stop();
    ShowProgress();
    cmdCancel->hide();
    cmdExit->show();
    cmdRepeat->show();
}

void frmFieldUpdate::ShowProgress() {
    if (!gFieldUpdate)
        return;
    pbarProgress->setValue(static_cast<int>(Numbers::roundHalfEven(gFieldUpdate->Progress())));
    txtStatus->setText(gFieldUpdate->Status());
}

void frmFieldUpdate::Timer1_Timer() {
    ShowProgress();
}

void frmFieldUpdate::cmdCancel_Click() {
    // Not guarded by m_busy, because it is meant to be pressed during the transfer's yields. It
    // only asks the update object to cancel; RunTransfer goes on once BootLoad returns.
    if (gFieldUpdate)
        gFieldUpdate->Cancel();
}

void frmFieldUpdate::cmdRepeat_Click() {
    ShowStartPage();
}

void frmFieldUpdate::cmdExit_Click() {
    // Exit accepts the dialog; it is ignored while busy.
    if (!m_busy)
        done(QDialog::Accepted);
}

// ---- window events ----------------------------------------------------------------------

bool frmFieldUpdate::event(QEvent* e) {
    const bool handled = QDialog::event(e);
    // The first activation of the wizard shown modally starts Select Sensor once, after the
    // activation has been handled.
    if (e->type() == QEvent::WindowActivate && m_firstActivation &&
        windowModality() != Qt::NonModal) {
        m_firstActivation = false;
        QTimer::singleShot(0, this, &frmFieldUpdate::cmdFindSensor_Click);
    }
    return handled;
}

void frmFieldUpdate::closeEvent(QCloseEvent* e) {
    // A close inside the identification's or the transfer's yields would pull the window from
    // under them.
    if (m_busy) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void frmFieldUpdate::reject() {
    // Esc arrives here and, like the close box, is ignored while busy.
    if (!m_busy)
        QDialog::reject();
}

void frmFieldUpdate::mousePressEvent(QMouseEvent* e) {
    // A right click applies the form's tool tips again, then the press is handled as usual.
    if (e->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(e);
}
