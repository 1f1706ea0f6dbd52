// The logger's file operations, carried out by its store, and the Open and Save commands.
#include "monitoring/frmLogging.h"

#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "services/clsTollvaneINI.h"
#include "ui/ChoiceList.h"
#include "ui/FileDialogService.h"
#include "ui/MaskedEdit.h"

// Each handle, header and record call below passes straight to store_, which holds the open log
// and its state; the form adds nothing to these calls.
bool frmLogging::OpenLogHandle(const QString& path, LogStore::Creation creation,
                               LogHandle& handle) {
    return store_.OpenLogHandle(path, creation, handle);
}

void frmLogging::CloseLogHandle(LogHandle& handle) {
    store_.CloseLogHandle(handle);
}

bool frmLogging::IsLogOpen() const {
    return store_.IsLogOpen();
}

bool frmLogging::SeekLogRecord(int64_t n, LogHandle& handle) {
    return store_.SeekLogRecord(n, handle);
}

bool frmLogging::ReadLogHeader(LogHandle& handle, LogFileHeader& header) {
    return store_.ReadLogHeader(handle, header);
}

bool frmLogging::WriteLogHeader(LogHandle& handle, const LogFileHeader& header) {
    return store_.WriteLogHeader(handle, header);
}

bool frmLogging::ReadLogRecord(LogHandle& handle, LogFileRecord& record) {
    return store_.ReadLogRecord(handle, record);
}

bool frmLogging::WriteLogRecord(LogHandle& handle, const LogFileRecord& record) {
    return store_.WriteLogRecord(handle, record);
}

// Builds the recording set-up from the form's current rate, page width and grid. When loggedSetup_
// exists, the range comes from it, with parameter 32 as the maximum and 31 as the minimum;
// otherwise MaxRange and MinRange keep LogRecordingSetup's initial values. The chart is reset
// after the store has the new header, because ResetLoggerChart reads its range from
// store_.Header().
void frmLogging::InitLogHeader() {
    LogRecordingSetup setup;
    setup.LoggingRate = loggingRate_;
    setup.PageWidth = pageWidth_;
    setup.GridDivisions = gridDivisions_;
    if (loggedSetup_) {
        setup.MaxRange = loggedSetup_->Parameter(32);
        setup.MinRange = loggedSetup_->Parameter(31);
    }
    store_.InitLogHeader(setup);
    ResetLoggerChart();
}

// A failed open returns false before any of the form's settings change. On success the form takes
// the header's page width, grid and rate, so the chart and the entries match the file.
bool frmLogging::OpenLogFile(const QString& path) {
    if (!store_.OpenLogFile(path))
        return false;
    const LogFileHeader& h = store_.Header();
    // A page width or grid the chart cannot use keeps the current one.
    if (LogStore::usablePageWidth(h.PageWidth)) {
        pageWidth_ = h.PageWidth;
        // The list index is set only when the width equals one of these five values in seconds.
        // For example, a width of 600 selects item 3. Any other usable width still changes
        // pageWidth_ but leaves the list as it was.
        const double listed[] = {1, 10, 60, 600, 3600};
        for (int i = 0; i < 5; ++i)
            if (h.PageWidth == listed[i])
                cboPageWidth->setListIndex(i);
    }
    if (LogStore::usableGrid(h.GridDivisions))
        gridDivisions_ = h.GridDivisions;
    // The rate is always replaced by what usableRate makes of the header's interval. It is then
    // shown in its shortest text, so the entry displays the rate actually in use.
    loggingRate_ = LogStore::usableRate(h.LoggingInterval);
    numLoggingRate->setText(Numbers::shortestText(loggingRate_));
    return true;
}

bool frmLogging::CopyLogFile(const QString& path) {
    return store_.CopyLogFile(path);
}

bool frmLogging::ExportLogCsv(const QString& path) {
    return store_.ExportLogCsv(path, LogStore::CurrentCsvUnits());
}

// Asks for a .log path, starting in the remembered log folder. A cancel, or an unload while the
// dialog was up, ends the command here.
void frmLogging::tbrOpen_Fire() {
    if (exiting_)
        return;
    FileDialogService::Request request;
    request.mode = FileDialogService::Mode::Open;
    request.title = QStringLiteral("Open Logfile - Enter a file name");
    request.filter = QStringLiteral("Log Files (*.log)|*.log");
    request.defaultSuffix = QStringLiteral("log");
    request.startFolder =
        gPreferences ? gPreferences->StrParameter(Pref::PathsLogFolder) : QString();
    const QString path = FileDialogService::getPath(request, this);
    if (path.isEmpty() || unloaded_)
        return; // Cancel
    // A missing file only warns, and the log already open stays open.
    if (!Module1::FileExists(path)) {
        Module1::ShowWarning(BoxError, QStringLiteral("Open Logfile"),
                             QStringLiteral("Can't Open Logfile!"));
        return;
    }
    // The current log is closed before the new one opens. The folder is then remembered, the first
    // page is drawn and the start-of-log mark is set. The machine is sent Init; in the Stop state,
    // the only state in which Open is enabled, Init refreshes the buttons and resets the speed.
    store_.CloseLog();
    OpenLogFile(path);
    if (gPreferences)
        gPreferences->StrParameter(Pref::PathsLogFolder, Module1::FolderOfPath(path));
    ShowFirstPage();
    startOfLog_ = true;
    machine_.StateMachine(LoggerEvent::Init);
    RefreshLoggerStatus();
}

// The store runs the save and decides whether and when to ask for a path; the lambda lets it open
// the file dialog over this form.
void frmLogging::tbrSave_Fire() {
    if (exiting_)
        return;
    store_.Save([this](const FileDialogService::Request& request) {
        return FileDialogService::getPath(request, this);
    });
}
