// The set-up file commands: Get File from Disk (a set-up file, or once after Shift+Alt+B a
// register list), Save Workspace to Disk (the set-up file, its notes and the register list beside
// it) and Save Retrieved File to Disk As. Only Cancel in a file dialog ends a command silently;
// every failure is reported. Reading is all or nothing: a failed read changes no set-up, name or
// view.
#include "mainwindow/frmMainNew.h"
#include "ui/clsToolBarItem.h"

#include "platform/MessageService.h"
#include "sensor/clsSensor.h"
#include "sensor/modValidate.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "services/clsTollvaneINI.h"
#include "ui/FileDialogService.h"
#include "ui/frmEdit.h"

#include <QFileInfo>

namespace {

const QString kSetupFilter = QStringLiteral("Configuration Files (*.cfg)|*.cfg");

QString configFolder() {
    return gPreferences ? gPreferences->StrParameter(Pref::PathsConfigFolder) : QString();
}

void rememberFolder(const QString& path) {
    if (gPreferences)
        gPreferences->StrParameter(Pref::PathsConfigFolder, Module1::FolderOfPath(path));
}

void reportWriteError(const QString& path) {
    Module1::ShowWarning(BoxError, QStringLiteral("Save To Disk File"),
                         QStringLiteral("Error writing file: ") + path);
}

// A save dialog's answer: the path, "" for Cancel or no name. An existing file is overwritten
// only when the user says so.
QString askSavePath(QWidget* parent, const QString& proposedName, bool* existed = nullptr) {
    FileDialogService::Request request;
    request.mode = FileDialogService::Mode::Save;
    request.title = QStringLiteral("Save To Disk File - Enter a file name");
    request.filter = kSetupFilter;
    request.defaultSuffix = QStringLiteral("cfg");
    request.fileName = proposedName;
    request.startFolder = configFolder();
    const QString path = FileDialogService::getPath(request, parent);
    if (path.isEmpty())
        return {};
    const bool exists = Module1::FileExists(path);
    if (existed)
        *existed = exists;
    if (exists) {
        Module1::ShowWarning(BoxQuestion, QStringLiteral("Save To Disk File"),
                             QStringLiteral("Overwrite Disk File?"));
        if (!gAnswer)
            return {};
    }
    return path;
}

} // namespace

// ---- Get File from Disk ----------------------------------------------------------------------

void frmMainNew::mnuReadFile_Click() {
    if (CommandBlocked() || !gFileSetup)
        return; // Shift+Alt+B stays armed for the next Get File
    CommandScope scope;
    ReadFile();
    binFileMode = false; // the register-list mode serves one command only
}

void frmMainNew::ReadFile() {
    FileDialogService::Request request;
    request.mode = FileDialogService::Mode::Open;
    if (binFileMode) {
        request.title = QStringLiteral("Get BIN from Disk File");
        request.filter = QStringLiteral("Diagnostic BIN Files Files (*.bin)|*.bin");
        request.defaultSuffix = QStringLiteral("bin");
        request.fileName = QStringLiteral("*.bin");
    } else {
        request.title = QStringLiteral("Get from Disk File");
        request.filter = kSetupFilter;
        request.defaultSuffix = QStringLiteral("cfg");
        request.fileName = QStringLiteral("*.cfg");
    }
    request.startFolder = configFolder();
    const QString path = FileDialogService::getPath(request, this);
    if (path.isEmpty())
        return;

    const bool read =
        binFileMode ? gFileSetup->ReadSensorFileasBIN(path) : gFileSetup->ReadSensorFileasINI(path);
    if (!read) {
        Module1::ShowWarning(BoxError, QStringLiteral("Read from Disk File"),
                             QStringLiteral("Error reading file: ") + path);
        return;
    }
    gFileSetup->INIDescription(binFileMode ? QString()
                                           : gFileSetup->ReadSensorFileINIDescription(path));
    gFileSetup->filename(path);
    rememberFolder(path);
    gFileSetup->FileConnected(true);
    SetItemEnabled(tbrFile, true);
    tbrFile->setState(true);

    Module1::ShowWarning(BoxQuestion, QStringLiteral("Read from Disk File"),
                         QStringLiteral("Overwrite current Workspace?"));
    if (gAnswer) {
        StartTransferAnimation(QStringLiteral("File"), QStringLiteral("Workspace"));
        clsSensor::Copy(*gFileSetup, *gWorkspaceSetup);
        modValidate::CorrectOutOfRangeParameters();
    }
    UpdateCompareIcons();
}

// ---- Save Workspace to Disk ------------------------------------------------------------------

void frmMainNew::mnuWriteFile_Click() {
    if (CommandBlocked() || !gFileSetup)
        return;
    CommandScope scope;
    SaveWorkspace();
}

void frmMainNew::SaveWorkspace() {
    bool existed = false;
    const QString path = askSavePath(this, QString(), &existed);
    if (path.isEmpty())
        return;
    // Saving over a file offers its notes as the defaults.
    const QString defaultNotes =
        existed ? gFileSetup->ReadSensorFileINIDescription(path) : QString();
    const QString title = QFileInfo(path).fileName();
    Module1::ShowWarning(BoxQuestion, QStringLiteral("File Notes - ") + title,
                         QStringLiteral("Would you like edit this file's notes?"));
    QString notes = defaultNotes;
    if (gAnswer) {
        gFileNotes = defaultNotes;
        Module1::ShowEdit(QStringLiteral("File Notes - ") + title, true);
        if (!gAnswer)
            gFileNotes = defaultNotes;
        notes = gFileNotes;
    }
    if (!gFileSetup->WriteSensorFileINIDescription(path, notes)) {
        reportWriteError(path);
        return;
    }
    gFileSetup->INIDescription(notes);

    StartTransferAnimation(QStringLiteral("Workspace"), QStringLiteral("File"));
    clsSensor::Copy(*gWorkspaceSetup, *gFileSetup);
    if (!gFileSetup->WriteSensorFileAsINI(path)) {
        reportWriteError(path); // the File set-up holds the Workspace's values all the same
        return;
    }
    // The register list beside it; a list that cannot be written stops nothing.
    (void)gFileSetup->WriteSensorFileAsBIN(path);
    rememberFolder(path);
    gFileSetup->filename(path);
    gFileSetup->FileConnected(true);
    SetItemEnabled(tbrFile, true);
    tbrFile->setState(true);
}

// ---- Save Retrieved File to Disk As ----------------------------------------------------------

void frmMainNew::mnuUpdateFile_Click() {
    if (CommandBlocked() || !gFileSetup)
        return;
    CommandScope scope;
    SaveFileAs();
}

void frmMainNew::SaveFileAs() {
    const QString path = askSavePath(this, QStringLiteral("*.cfg"));
    if (path.isEmpty())
        return;
    if (!gFileSetup->WriteSensorFileAsINI(path) ||
        !gFileSetup->WriteSensorFileINIDescription(path, gFileSetup->INIDescription())) {
        reportWriteError(path);
        return;
    }
    rememberFolder(path);
    gFileSetup->filename(path);
    gFileSetup->FileConnected(true);
    SetItemEnabled(tbrFile, true);
    tbrFile->setState(true);
}
