/*
 * Runs the web update dialog as a chain of steps, each started through runStep so that only one
 * runs at a time. The firmware step starts on the first activation or show. It fetches the site's
 * firmware list into the staging folder, downloads each listed name the updates folder lacks, and
 * then calls the program step. The program step compares the site's version file with the running
 * version and offers Download only when the site's version is newer. Download stages the three
 * installer parts and records their sizes, and Install checks those sizes before moving the parts
 * into a per-version folder. The flags m_running, m_closeRequested and m_unloaded let Close wait
 * for a running step, and Unload removes the staging folder.
 */
#include "maintenance/frmWebFirmwareUpdate.h"

#include "platform/Paths.h"
#include "platform/Wait.h"
#include "platform/WindowRegistry.h"
#include "services/CommandScope.h"
#include "services/WebDownloader.h"
#include "services/WebSite.h"
#include "services/WebUpdateFiles.h"
#include "transport/FirmwareUpdateFile.h"
#include "ui/Module1Windows.h"
#include "ui/ScreenPointer.h"
#include "ui/modSetControlStyles.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Shown in the labels and status texts, and used as the prefix of each kept version folder's name.
const QString kProduct = QStringLiteral("Brennomat");

// Auto-default is off, so a button that merely has focus does not become the dialog's default and
// get clicked by Enter.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// The box takes no focus and is read-only. Its fixed height fits three text lines plus 14 pixels;
// with a line spacing of 16 pixels that is 3 * 16 + 14 = 62.
QPlainTextEdit* makeStatusBox(QWidget* parent, const char* name) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const int line = box->fontMetrics().lineSpacing();
    box->setFixedSize(440, 3 * line + 14);
    return box;
}

// A whole small file, at most `maxBytes` (the download kept it within that bound).
QByteArray readSmallFile(const QString& path, int64_t maxBytes) {
    QFile f(path);
    // A file that cannot be opened yields an empty array. Anything past maxBytes is not read.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(maxBytes);
}

// Passed as the accept callback for firmware downloads: a body counts as firmware when
// FirmwareUpdateFile::ReadFile returns a value for it.
bool isFirmwareImage(const QString& path) {
    return FirmwareUpdateFile::ReadFile(path).has_value();
}

} // namespace

// Built once, on the first call. The index of each part is also its index in m_partSizes, so
// Download, Install and KeepParts must all walk the array in this order.
const std::array<frmWebFirmwareUpdate::InstallerPart, 3>& frmWebFirmwareUpdate::InstallerParts() {
    static const std::array<InstallerPart, 3> parts = {{
        {WebUpdateFiles::kSetupList, QStringLiteral("setup.lst")},
        {WebUpdateFiles::kSetupProgram, QStringLiteral("setup.exe")},
        {WebUpdateFiles::kSetupCabinet, QStringLiteral("brennomat.cab")},
    }};
    return parts;
}

frmWebFirmwareUpdate::frmWebFirmwareUpdate(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWebFirmwareUpdate"));
    setWindowTitle(QStringLiteral("Web  Update"));
    // Fixed border, no close box, not in the task bar (a dialog of its owner).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    // The controls must exist before adjustSize, which measures the full layout; setFixedSize then
    // freezes that measured size.
    buildControls();
    WindowRegistry::add(this);
    adjustSize();
    setFixedSize(size());

    // Load.
    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);
    modSetControlStyles::AddFormToolTips(this);
    // Left false so that the first activation, or the first show, starts the firmware step.
    m_activated = false;
    m_updatesFolder = Paths::updatesFolder();
    // The downloads' private staging folder, in place of the system's TEMP folder.
    const QString temp = Paths::tempFolder();
    // When there is no temp folder, or the staging folder cannot be made, m_tempFolder stays
    // empty. Each step checks that and reports it instead of downloading.
    if (!temp.isEmpty()) {
        m_staging =
            std::make_unique<QTemporaryDir>(Paths::join(temp, QStringLiteral("webupdate-XXXXXX")));
        // An invalid staging folder is dropped at once; otherwise a QTemporaryDir deletes its
        // folder when it is destroyed, in Unload or with the dialog.
        if (m_staging->isValid())
            m_tempFolder = m_staging->path();
        else
            m_staging.reset();
    }
    m_runningVersion = WebUpdateFiles::RunningVersion().text;
    // These are hidden only after the size was measured with everything visible. Their retained
    // size keeps the fixed window big enough when ProgramStep shows them.
    lblUpdateStatus->hide();
    txtUpdateStatus->hide();
    cmdCheck4Update->hide();
    cmdContinue->hide();
    cmdStartUpdate->hide();
}

frmWebFirmwareUpdate::~frmWebFirmwareUpdate() {
    // Unload has already removed the tool tips if it ran, so they are removed here only when the
    // window went away without it.
    if (!m_unloaded)
        modSetControlStyles::RemoveFormToolTips(this);
}

void frmWebFirmwareUpdate::buildControls() {
    lblFirmwareUpdateStatus = new QLabel(QStringLiteral("Firrmware Update Status:"), this);
    lblFirmwareUpdateStatus->setObjectName(QStringLiteral("lblFirmwareUpdateStatus"));
    txtFirmwareUpdateStatus = makeStatusBox(this, "txtFirmwareUpdateStatus");
    lblUpdateStatus = new QLabel(kProduct + QStringLiteral(" Update Status:"), this);
    lblUpdateStatus->setObjectName(QStringLiteral("lblUpdateStatus"));
    txtUpdateStatus = makeStatusBox(this, "txtUpdateStatus");
    // The program step's part of the window keeps its room while hidden.
    for (QWidget* w :
         {static_cast<QWidget*>(lblUpdateStatus), static_cast<QWidget*>(txtUpdateStatus)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    cmdRetryFirmware = makeButton(this, "cmdRetryFirmware", "Retry");
    cmdCheck4Update = makeButton(this, "cmdCheck4Update", "Retry");
    cmdContinue = makeButton(this, "cmdContinue", "Download ");
    cmdStartUpdate = makeButton(this, "cmdStartUpdate", "Install");
    cmdClose = makeButton(this, "cmdClose", "Close");
    for (QPushButton* b :
         {cmdRetryFirmware, cmdCheck4Update, cmdContinue, cmdStartUpdate, cmdClose}) {
        // Buttons that share one grid cell get the same width, so swapping one for another does
        // not move the layout.
        b->setFixedWidth(80);
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
    }

    // Rows 0 to 3 span all three columns. The stretching column 0 pushes the button row (row 4) to
    // the right.
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblFirmwareUpdateStatus, 0, 0, 1, 3);
    grid->addWidget(txtFirmwareUpdateStatus, 1, 0, 1, 3);
    grid->addWidget(lblUpdateStatus, 2, 0, 1, 3);
    grid->addWidget(txtUpdateStatus, 3, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    // Retry, its program twin, Download and Install share one place: at most one shows there.
    for (QPushButton* b : {cmdRetryFirmware, cmdCheck4Update, cmdContinue, cmdStartUpdate})
        grid->addWidget(b, 4, 1);
    grid->addWidget(cmdClose, 4, 2);

    connect(cmdRetryFirmware, &QPushButton::clicked, this,
            &frmWebFirmwareUpdate::cmdRetryFirmware_Click);
    connect(cmdCheck4Update, &QPushButton::clicked, this,
            &frmWebFirmwareUpdate::cmdCheck4Update_Click);
    connect(cmdContinue, &QPushButton::clicked, this, &frmWebFirmwareUpdate::cmdContinue_Click);
    connect(cmdStartUpdate, &QPushButton::clicked, this,
            &frmWebFirmwareUpdate::cmdStartUpdate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmWebFirmwareUpdate::cmdClose_Click);
}

// ---- Activation ------------------------------------------------------------------------------

bool frmWebFirmwareUpdate::event(QEvent* e) {
    // The step is queued rather than run here, so the activation event finishes first. Both this
    // and showEvent may queue it; firstActivation runs the step only for the first one that
    // reaches it.
    if (e->type() == QEvent::WindowActivate && !m_activated && !m_unloaded)
        QTimer::singleShot(0, this, &frmWebFirmwareUpdate::firstActivation);
    return QDialog::event(e);
}

void frmWebFirmwareUpdate::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Without a window manager no activation may come: the first step then runs once shown.
    if (!m_activated && !m_unloaded)
        QTimer::singleShot(0, this, &frmWebFirmwareUpdate::firstActivation);
}

void frmWebFirmwareUpdate::firstActivation() {
    // A window hidden or unloaded before the queued call arrives starts no step.
    if (m_activated || m_unloaded || !isVisible())
        return;
    m_activated = true;
    runStep(&frmWebFirmwareUpdate::FirmwareStep);
}

// ---- Running a step --------------------------------------------------------------------------

void frmWebFirmwareUpdate::runStep(void (frmWebFirmwareUpdate::*step)()) {
    // Status updates let events run in the middle of a step, so a click can arrive then. Such a
    // click is dropped rather than nesting a second step.
    if (m_running || m_unloaded)
        return;
    CommandScope scope;
    m_running = true;
    ++m_stepsRun;
    (this->*step)();
    m_running = false;
    // A Close pressed during the step was only recorded. The window closes once the step has
    // returned, through a queued Unload.
    if (m_closeRequested)
        QTimer::singleShot(0, this, &frmWebFirmwareUpdate::Unload);
}

void frmWebFirmwareUpdate::cmdRetryFirmware_Click() {
    runStep(&frmWebFirmwareUpdate::FirmwareStep);
}

void frmWebFirmwareUpdate::cmdCheck4Update_Click() {
    runStep(&frmWebFirmwareUpdate::ProgramStep);
}

void frmWebFirmwareUpdate::cmdContinue_Click() {
    runStep(&frmWebFirmwareUpdate::Download);
}

void frmWebFirmwareUpdate::cmdStartUpdate_Click() {
    runStep(&frmWebFirmwareUpdate::Install);
}

void frmWebFirmwareUpdate::cmdClose_Click() {
    // A running step is still on the call stack (this click reached the dialog through its event
    // processing), so closing is put off until the step returns.
    if (m_running) {
        m_closeRequested = true;
        return;
    }
    Unload();
}

void frmWebFirmwareUpdate::Unload() {
    // Repeated calls do nothing. Setting m_unloaded first makes the close that done() causes be
    // accepted by closeEvent.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Puts back the normal pointer in case a busy step left the hourglass.
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
    modSetControlStyles::RemoveFormToolTips(this);
    m_staging.reset(); // the staging folder and whatever is left in it
    m_tempFolder.clear();
    done(QDialog::Rejected);
}

void frmWebFirmwareUpdate::closeEvent(QCloseEvent* e) {
    if (m_unloaded) {
        e->accept();
        return;
    }
    // Every close from the window system goes through cmdClose_Click, so it is delayed while a
    // step runs.
    e->ignore();
    cmdClose_Click();
}

void frmWebFirmwareUpdate::reject() {
    // Esc comes here. It takes the same path as Close instead of QDialog's immediate rejection.
    cmdClose_Click();
}

void frmWebFirmwareUpdate::mousePressEvent(QMouseEvent* e) {
    // A right click adds the form's tool tips again, for example after they were removed.
    if (e->button() == Qt::RightButton)
        modSetControlStyles::AddFormToolTips(this);
    QDialog::mousePressEvent(e);
}

// ---- Status lines and busy -------------------------------------------------------------------

void frmWebFirmwareUpdate::pause() {
    // Pending events run first, so repaints and queued work are handled. The wait of kPauseMs
    // (2500 ms) that follows keeps each message readable.
    Wait::doEvents();
    Wait::sleepNoEvents(kPauseMs);
}

void frmWebFirmwareUpdate::ClearFirmwareStatus() {
    txtFirmwareUpdateStatus->clear();
    // An immediate repaint, because the calling step keeps the event loop busy until it returns.
    txtFirmwareUpdateStatus->repaint();
}

void frmWebFirmwareUpdate::ShowFirmwareStatus(const QString& text) {
    txtFirmwareUpdateStatus->setPlainText(text);
    txtFirmwareUpdateStatus->repaint();
    pause();
}

void frmWebFirmwareUpdate::AppendFirmwareStatus(const QString& text) {
    // Appended text is joined without a separator: "Searching for Sensor Firmware Updates... "
    // followed by "3 updates found!".
    txtFirmwareUpdateStatus->setPlainText(txtFirmwareUpdateStatus->toPlainText() + text);
    txtFirmwareUpdateStatus->repaint();
    pause();
}

void frmWebFirmwareUpdate::ClearUpdateStatus() {
    txtUpdateStatus->clear();
    txtUpdateStatus->repaint();
}

void frmWebFirmwareUpdate::ShowUpdateStatus(const QString& text) {
    txtUpdateStatus->setPlainText(text);
    txtUpdateStatus->repaint();
    // The flag is set just before a message that ends a step to wait for the user. That one
    // message lets events run but skips the 2500 ms wait, and the flag is cleared so the next
    // message pauses again.
    if (m_skipPauseOnce) {
        m_skipPauseOnce = false;
        Wait::doEvents();
        return;
    }
    pause();
}

void frmWebFirmwareUpdate::BeginWebBusy() {
    // Close is hidden while the site is being used. Each return path of a step that called this
    // calls EndWebBusy.
    cmdClose->hide();
    ScreenPointer::SetMousePointer(ScreenPointer::Hourglass);
}

void frmWebFirmwareUpdate::EndWebBusy() {
    cmdClose->show();
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
}

// ---- Downloads -------------------------------------------------------------------------------

long frmWebFirmwareUpdate::DownloadFile(const QUrl& url, const QString& localPath, int64_t maxBytes,
                                        const std::function<bool(const QString&)>& accept,
                                        int64_t* bytes) {
    WebDownloader::Request request;
    request.url = url;
    request.path = localPath;
    request.maxBytes = maxBytes;
    request.accept = accept;
    const WebDownloader::Outcome outcome = WebDownloader::Fetch(request);
    // The byte count is optional. Download uses it to record each part's size for the checks in
    // Install.
    if (bytes)
        *bytes = outcome.bytes;
    return outcome.result;
}

bool frmWebFirmwareUpdate::TestInternetConnection() {
    // Without a staging folder there is nowhere to put the test file, so the connection counts as
    // failed.
    if (m_tempFolder.isEmpty())
        return false;
    // The name has a random number from 0 to 19999 in it, for example "Testfile1234.$$$". The file
    // is removed whatever the download's result.
    const QString local =
        Paths::join(m_tempFolder, QStringLiteral("Testfile") +
                                      QString::number(QRandomGenerator::global()->bounded(20000)) +
                                      QStringLiteral(".$$$"));
    const long result =
        DownloadFile(WebSite::address(WebUpdateFiles::kProgramFolder, WebUpdateFiles::kTestFile),
                     local, WebDownloader::bounds().textBytes);
    QFile::remove(local);
    return result == WebDownloader::Ok;
}

// ---- The firmware step -----------------------------------------------------------------------

void frmWebFirmwareUpdate::FirmwareStep() {
    // Retry is hidden while the step runs and shown again on each failure path below.
    cmdRetryFirmware->hide();
    ClearFirmwareStatus();
    if (m_tempFolder.isEmpty()) {
        ShowFirmwareStatus(QStringLiteral("Can't locate system temporary folder"));
        return;
    }
    ShowFirmwareStatus(QStringLiteral("Testing Internet Connectivity..."));
    if (!TestInternetConnection()) {
        ShowFirmwareStatus(QStringLiteral("Can't connect to web site!"));
        return;
    }

    // The busy state begins only after the connectivity test.
    BeginWebBusy();
    const QString listPath = Paths::join(m_tempFolder, QStringLiteral("CurrentFirmware.txt"));
    const int64_t textBytes = WebDownloader::bounds().textBytes;
    if (DownloadFile(
            WebSite::address(WebUpdateFiles::kFirmwareFolder, WebUpdateFiles::kFirmwareList),
            listPath, textBytes) != WebDownloader::Ok) {
        ShowFirmwareStatus(QStringLiteral("Unable to download current Firmware List!"));
        EndWebBusy();
        cmdRetryFirmware->show();
        return;
    }

    ShowFirmwareStatus(QStringLiteral("Searching for Sensor Firmware Updates... "));
    // A listed file is present when the updates folder holds exactly that name (letter case
    // counts). A pass fetches at most kMaxFilesPerPass; Retry fetches the rest.
    QStringList missing;
    bool more = false;
    // Names that already exist under exactly that name are skipped. For example, with 20 listed
    // names of which 17 are missing, the first 15 are collected and the 16th sets more. With
    // exactly 15 missing, more stays false.
    for (const QString& name :
         WebUpdateFiles::FirmwareListNames(readSmallFile(listPath, textBytes))) {
        if (QFileInfo::exists(Paths::join(m_updatesFolder, name)))
            continue;
        if (missing.size() == kMaxFilesPerPass) {
            more = true;
            break;
        }
        missing << name;
    }

    if (!missing.isEmpty()) {
        // This count string is used both in "found" and in the "File j of n" line.
        const QString n = QString::number(missing.size());
        AppendFirmwareStatus(n + QStringLiteral(" updates found!"));
        ShowFirmwareStatus(QStringLiteral("Downloading Sensor Firmware Updates"));
        // The updates folder is created if it is absent.
        QDir().mkpath(m_updatesFolder);
        for (int j = 0; j < missing.size(); ++j) {
            const QString& name = missing[j];
            // The two-argument arg fills %2 with the count and %3 with the name, giving text such
            // as "File 1 of 3 - name...".
            ShowFirmwareStatus(QStringLiteral("File %1 of %2 - %3...").arg(j + 1).arg(n, name));
            // Each file goes straight to its place in the updates folder, within the firmware size
            // bound. isFirmwareImage judges the complete body.
            const long result =
                DownloadFile(WebSite::fileAddress(WebUpdateFiles::kFirmwareFolder, name),
                             Paths::join(m_updatesFolder, name),
                             WebDownloader::bounds().firmwareBytes, isFirmwareImage);
            // The pass stops at the first failure. Files already fetched now exist, so Retry skips
            // them.
            if (result != WebDownloader::Ok) {
                AppendFirmwareStatus(QStringLiteral("Failure!"));
                EndWebBusy();
                cmdRetryFirmware->show();
                return;
            }
            AppendFirmwareStatus(QStringLiteral("Done!"));
        }
        if (more) {
            // When more files remain, the program step is not run; Retry fetches the next batch.
            ShowFirmwareStatus(QStringLiteral("More updates are available, select 'Retry'."));
            EndWebBusy();
            cmdRetryFirmware->show();
            return;
        }
        // Each of these two messages pauses, so both stay readable.
        ShowFirmwareStatus(QStringLiteral("Firmware Updates complete!"));
        ShowFirmwareStatus(QStringLiteral("To install firmware, use ") + kProduct +
                           QStringLiteral(" MENU: Sensor > Update Sensor Firmware."));
    } else {
        ShowFirmwareStatus(
            QStringLiteral("No Updates Required - you have the latest firmware available."));
    }
    EndWebBusy();
    // Called directly on every successful path, inside the same runStep, so it does not count as a
    // separate step. The failure paths above return without it.
    ProgramStep();
}

// ---- The program step ------------------------------------------------------------------------

void frmWebFirmwareUpdate::ProgramStep() {
    // Starting over makes any earlier download unusable: Install requires m_downloaded.
    ClearUpdateStatus();
    lblUpdateStatus->show();
    txtUpdateStatus->show();
    cmdCheck4Update->hide();
    cmdContinue->hide();
    cmdStartUpdate->hide();
    m_downloaded = false;
    lblUpdateStatus->setText(kProduct + QStringLiteral(" Update Status:"));

    ShowUpdateStatus(QStringLiteral("Searching for ") + kProduct + QStringLiteral(" Update..."));
    BeginWebBusy();
    const QString versionPath = Paths::join(m_tempFolder, QStringLiteral("version.txt"));
    const int64_t textBytes = WebDownloader::bounds().textBytes;
    // The empty-folder check comes first, so no download is attempted into a path without its
    // folder.
    if (m_tempFolder.isEmpty() ||
        DownloadFile(WebSite::address(WebUpdateFiles::kProgramFolder, WebUpdateFiles::kVersionFile),
                     versionPath, textBytes) != WebDownloader::Ok) {
        ShowUpdateStatus(QStringLiteral("Unable to download current Version Number!"));
        EndWebBusy();
        return;
    }

    ShowUpdateStatus(QStringLiteral("Comparing Versions"));
    const auto site = WebUpdateFiles::ReadVersion(readSmallFile(versionPath, textBytes));
    // ReadVersion returned no value, so the version text could not be read.
    if (!site) {
        ShowUpdateStatus(QStringLiteral("Unable to read current Version Number!"));
        EndWebBusy();
        return;
    }
    if (WebUpdateFiles::IsNewer(*site, WebUpdateFiles::RunningVersion())) {
        // m_newVersion is set only here. The Download and Install messages and the kept folder's
        // name use it.
        m_newVersion = site->text;
        lblUpdateStatus->setText(kProduct + QStringLiteral(" Update Status (Currently ") +
                                 m_runningVersion + QStringLiteral("):"));
        // The prompt appears without the 2500 ms wait, along with the Download button.
        m_skipPauseOnce = true;
        ShowUpdateStatus(QStringLiteral("New Version available ") + m_newVersion +
                         QStringLiteral(", select 'Download' to proceed."));
        cmdContinue->show();
    } else {
        ShowUpdateStatus(QStringLiteral("No Update Required - you are using the latest version."));
    }
    EndWebBusy();
}

// ---- Download and Install --------------------------------------------------------------------

void frmWebFirmwareUpdate::Download() {
    cmdContinue->hide();
    BeginWebBusy();
    m_downloaded = false;
    const auto& parts = InstallerParts();
    for (size_t i = 0; i < parts.size(); ++i) {
        ShowUpdateStatus(QStringLiteral("Downloading Part %1 of 3, please wait...").arg(i + 1));
        int64_t bytes = 0;
        // Without a staging folder, a part counts as a file error and nothing is fetched.
        const long result = m_tempFolder.isEmpty()
                                ? long(WebDownloader::FileError)
                                : DownloadFile(WebSite::address(WebUpdateFiles::kProgramFolder,
                                                                parts[i].remoteFile),
                                               Paths::join(m_tempFolder, parts[i].localName),
                                               WebDownloader::bounds().installerBytes, {}, &bytes);
        if (result != WebDownloader::Ok) {
            // The program step's Retry is offered. Parts already fetched stay in staging until
            // they are overwritten or Unload removes the folder.
            EndWebBusy();
            ShowUpdateStatus(QStringLiteral("Download failure!"));
            cmdCheck4Update->show();
            cmdContinue->hide();
            cmdStartUpdate->hide();
            return;
        }
        m_partSizes[i] = bytes;
    }
    m_downloaded = true;
    // Skips the wait so the Install prompt appears promptly.
    m_skipPauseOnce = true;
    ShowUpdateStatus(QStringLiteral("Downloading Complete, Version ") + m_newVersion +
                     QStringLiteral(", select 'Install' to proceed."));
    cmdStartUpdate->show();
    EndWebBusy();
}

QString frmWebFirmwareUpdate::KeptFolder(const QString& versionText) const {
    // For version text "2.1" this is the updates folder joined with the product name plus "-2.1".
    return Paths::join(m_updatesFolder, kProduct + QLatin1Char('-') + versionText);
}

void frmWebFirmwareUpdate::RemoveStagedParts() {
    // Each part is removed by name. A part that is already missing is simply not removed.
    if (m_tempFolder.isEmpty())
        return;
    for (const InstallerPart& part : InstallerParts())
        QFile::remove(Paths::join(m_tempFolder, part.localName));
}

bool frmWebFirmwareUpdate::KeepParts(const QString& folder) {
    // Records whether this call creates the folder, so a failed attempt removes only a folder it
    // made itself.
    const bool made = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        return false;
    const auto& parts = InstallerParts();
    QStringList kept;
    bool ok = true;
    // The loop stops at the first part that fails.
    for (size_t i = 0; i < parts.size() && ok; ++i) {
        const QString from = Paths::join(m_tempFolder, parts[i].localName);
        const QString to = Paths::join(folder, parts[i].localName);
        // QFile::rename does not replace an existing file, so any old target is removed first. The
        // symlink test also catches a link whose target is gone, which exists() reports as absent.
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
            QFile::remove(to);
        // A rename, or a copy when the staging folder lies on another file system.
        ok = QFile::rename(from, to) && QFileInfo(to).size() == m_partSizes[i] &&
             QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Every target that exists, including one moved but failing a later check, is listed for
        // the rollback.
        if (QFileInfo::exists(to))
            kept << to;
    }
    if (!ok) {
        // On failure, this call's targets are removed. The folder is removed only if this call
        // made it; rmdir leaves a folder that is not empty.
        for (const QString& path : kept)
            QFile::remove(path);
        if (made)
            QDir().rmdir(folder);
    }
    return ok;
}

void frmWebFirmwareUpdate::Install() {
    // The parts came whole from the configured site (over verified https); they are used only
    // when they are still there as their downloads left them. Nothing of them is ever run.
    bool checked = m_downloaded && !m_tempFolder.isEmpty();
    const auto& parts = InstallerParts();
    for (size_t i = 0; i < parts.size() && checked; ++i) {
        const QFileInfo info(Paths::join(m_tempFolder, parts[i].localName));
        checked =
            info.isFile() && !info.isSymLink() && info.size() > 0 && info.size() == m_partSizes[i];
    }
    // Install is hidden on every outcome. Only a new Download offers it again.
    cmdStartUpdate->hide();
    if (!checked) {
        RemoveStagedParts();
        m_downloaded = false;
        ShowUpdateStatus(
            QStringLiteral("The downloaded update could not be checked and cannot be used."));
        return;
    }
    const QString folder = KeptFolder(m_newVersion);
    // Cleared before the parts are moved, so a second Install cannot reuse parts that have already
    // left staging.
    m_downloaded = false;
    if (!KeepParts(folder)) {
        // Parts not moved are deleted from staging.
        RemoveStagedParts();
        ShowUpdateStatus(QStringLiteral("The update could not be saved in ") +
                         QDir::toNativeSeparators(folder) + QStringLiteral("."));
        return;
    }
    ShowUpdateStatus(QStringLiteral("Update ") + m_newVersion + QStringLiteral(" saved in ") +
                     QDir::toNativeSeparators(folder) + QStringLiteral(". Install it from there."));
}
