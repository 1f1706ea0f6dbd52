// The toolbar's commands: the settings dialogs, Teach, Front and the live-window toggles, File
// Notes; the drops of one space button onto another; the presses and drops at the disabled File
// and Sensor buttons and on a blinking compare icon in its hidden phase, which reach the toolbar
// frame; and the end of the transfer animation. None of them commits a pending in-place edit
// itself; the menu commands they call do.
#include "mainwindow/frmMainNew.h"
#include "ui/clsToolBarItem.h"

#include "diagram/XferProgress.h"
#include "platform/Geometry.h"
#include "platform/MessageService.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "sensor/modValidate.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "services/Module1Visibility.h"
#include "ui/ImageControl.h"
#include "ui/PictureButton.h"
#include "ui/ScreenPointer.h"
#include "ui/frmEdit.h"

#include <QFrame>
#include <QPointer>

namespace {

// The parameter number that tbrTeach_OnChange writes.
constexpr short kTeachButton = 12;
// The value that parameters 1 and 13 are compared with before the calibration warning.
constexpr int kEnabled = 1;

const QString kWorkspace = QStringLiteral("WORKSPACE");

// Does nothing when no window of that name is registered. Otherwise it drops the window from the
// registry, closes it and schedules its deletion.
void unloadWindow(const QString& name) {
    if (auto* w = qobject_cast<QWidget*>(WindowRegistry::find(name))) {
        WindowRegistry::remove(w);
        w->close();
        w->deleteLater();
    }
}

} // namespace

// Oneshot items connect Fire, Toggle items connect OnChange, and the three space items connect
// Drop. It needs the items BuildToolbar has just created.
void frmMainNew::ConnectToolbarCommands() {
    connect(tbrNotes, &clsToolBarItem::Fire, this, &frmMainNew::tbrNotes_Fire);
    connect(tbrWiring, &clsToolBarItem::Fire, this, &frmMainNew::tbrWiring_Fire);
    connect(tbrAnalog, &clsToolBarItem::Fire, this, &frmMainNew::tbrAnalog_Fire);
    connect(tbrSwitches, &clsToolBarItem::Fire, this, &frmMainNew::tbrSwitches_Fire);
    connect(tbrMeasurements, &clsToolBarItem::Fire, this, &frmMainNew::tbrMeasurements_Fire);
    connect(tbrFront, &clsToolBarItem::Fire, this, &frmMainNew::tbrFront_Fire);
    connect(tbrLogging, &clsToolBarItem::Fire, this, &frmMainNew::tbrLogging_Fire);
    connect(tbrTeach, &clsToolBarItem::OnChange, this, &frmMainNew::tbrTeach_OnChange);
    connect(tbrLargeDisplay, &clsToolBarItem::OnChange, this,
            &frmMainNew::tbrLargeDisplay_OnChange);
    connect(tbrStripChart, &clsToolBarItem::OnChange, this, &frmMainNew::tbrStripChart_OnChange);
    connect(tbrStatistics, &clsToolBarItem::OnChange, this, &frmMainNew::tbrStatistics_OnChange);
    connect(tbrFile, &clsToolBarItem::Drop, this, &frmMainNew::tbrFile_Drop);
    connect(tbrWorkspace, &clsToolBarItem::Drop, this, &frmMainNew::tbrWorkspace_Drop);
    connect(tbrSensor, &clsToolBarItem::Drop, this, &frmMainNew::tbrSensor_Drop);
}

// ---- Settings dialogs
// ----------------------------------------------------------------------------

void frmMainNew::RunSettingsDialog(const QString& name, bool measure) {
    // Returns while another command runs or no Workspace exists. The scope below marks a command
    // as active until this returns.
    if (CommandScope::active() || !gWorkspaceSetup)
        return;
    CommandScope scope;
    // After the modal dialog closes, the screen and compare icons are refreshed before the warning
    // check.
    ShowModalWindow(name);
    Trace("RedrawScreen");
    RedrawScreen();
    UpdateCompareIcons();
    // The icon blinks, so its flag tells whether the Sensor differs, not its visibility.
    if (measure && sensorNotEqual && gWorkspaceSetup->Parameter(13) == kEnabled &&
        gWorkspaceSetup->Parameter(1) == kEnabled)
        Module1::ShowWarning(BoxInfo, QStringLiteral("Reference Target Calibration"),
                             QStringLiteral("Changes can affect Reference Target detection, a new "
                                            "calibration may be required."));
}

void frmMainNew::tbrWiring_Fire() {
    RunSettingsDialog(QStringLiteral("frmWiring"), false);
}

void frmMainNew::tbrAnalog_Fire() {
    RunSettingsDialog(QStringLiteral("frmOutputs"), false);
}

void frmMainNew::tbrSwitches_Fire() {
    RunSettingsDialog(QStringLiteral("frmSwitches"), false);
}

void frmMainNew::tbrMeasurements_Fire() {
    RunSettingsDialog(QStringLiteral("frmMeasurements"), true);
}

// ---- Teach, Front and the live windows
// -----------------------------------------------------------

void frmMainNew::tbrTeach_OnChange(bool, bool) {
    // Applied from the item's state, now or once a running command has returned.
    QPointer<frmMainNew> self(this);
    // Deferred until no command runs. The QPointer skips the work if the window has been destroyed
    // by then. An item that is on writes 0, and one that is off writes 1.
    CommandScope::whenIdle([self] {
        if (!self || !self->tbrTeach || !gWorkspaceSetup)
            return;
        (void)gWorkspaceSetup->Parameter(kTeachButton, self->tbrTeach->State() ? 0 : 1);
        self->UpdateCompareIcons();
    });
}

// Ignored while a command is active.
void frmMainNew::tbrFront_Fire() {
    if (CommandScope::active())
        return;
    // In this order, so the large display ends in front.
    for (const char* name : {"frmStripChart", "frmStatistics", "frmLargeDisplay"}) {
        // Windows that are not visible are skipped and not raised.
        if (!Module1::IsFormVisible(QString::fromLatin1(name)))
            continue;
        if (auto* w = qobject_cast<QWidget*>(WindowRegistry::find(QString::fromLatin1(name)))) {
            w->raise();
            w->activateWindow();
        }
    }
}

// Deferred until idle, then compares the item's state with the window's visibility. A window is
// shown or unloaded only when the two disagree, so a repeated call changes nothing.
void frmMainNew::ApplyLiveToggle(clsToolBarItem* toggle, const QString& window) {
    QPointer<frmMainNew> self(this);
    QPointer<clsToolBarItem> item(toggle);
    CommandScope::whenIdle([self, item, window] {
        if (!self || !item || self->IsUnloaded())
            return;
        const bool shown = Module1::IsFormVisible(window);
        if (item->State() && !shown)
            self->ShowLiveWindow(window);
        else if (!item->State() && shown)
            unloadWindow(window);
    });
}

void frmMainNew::tbrLargeDisplay_OnChange(bool, bool) {
    ApplyLiveToggle(tbrLargeDisplay, QStringLiteral("frmLargeDisplay"));
}

void frmMainNew::tbrStripChart_OnChange(bool, bool) {
    ApplyLiveToggle(tbrStripChart, QStringLiteral("frmStripChart"));
}

void frmMainNew::tbrStatistics_OnChange(bool, bool) {
    ApplyLiveToggle(tbrStatistics, QStringLiteral("frmStatistics"));
}

// ---- File Notes
// ----------------------------------------------------------------------------------

void frmMainNew::tbrNotes_Fire() {
    // Ignored while a command runs or when there is no File set-up.
    if (CommandScope::active() || !gFileSetup)
        return;
    CommandScope scope;
    // The editor works on gFileNotes, loaded here from the set-up's description.
    gFileNotes = gFileSetup->INIDescription();
    Module1::ShowEdit(QStringLiteral("File Notes - ") + gFileSetup->filename(), false);
    if (!gAnswer)
        return; // Cancel: nothing changes, nothing is redrawn
    // Nothing is written back unless the edit changed the notes. Answering No keeps the new notes
    // in the set-up but leaves the file on disk as it was.
    if (gFileSetup->FileNotesDirty()) {
        gFileSetup->INIDescription(gFileNotes);
        Module1::ShowWarning(BoxQuestion, QStringLiteral("File Notes - Update"),
                             QStringLiteral("Would you like save this file's notes to disk at "
                                            "this time?"));
        if (gAnswer && !gFileSetup->WriteSensorFileINIDescription(gFileSetup->FullFilename(),
                                                                  gFileSetup->INIDescription()))
            Module1::ShowWarning(BoxError, QStringLiteral("File Notes - Update"),
                                 QStringLiteral("Error writing file: ") +
                                     gFileSetup->FullFilename());
    }
    Trace("RedrawScreen");
    RedrawScreen();
}

// ---- Drops
// ---------------------------------------------------------------------------------------

void frmMainNew::tbrFile_Drop(const QString& Message) {
    // The File button acts only on a Workspace dropped onto it, and writes the file. Any other
    // message is ignored.
    if (CommandScope::active() || Message != kWorkspace)
        return;
    // Resets the pointer to the default before the menu command runs.
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
    Trace("mnuWriteFile_Click");
    mnuWriteFile_Click();
}

void frmMainNew::tbrWorkspace_Drop(const QString& Message) {
    if (CommandScope::active())
        return;
    // FILE copies the File into the Workspace, and SENSOR reads the Sensor. Any other message does
    // nothing.
    if (Message == QLatin1String("FILE")) {
        ScreenPointer::SetMousePointer(ScreenPointer::Default);
        Trace("CopyFileToWorkspace");
        CopyFileToWorkspace();
    } else if (Message == QLatin1String("SENSOR")) {
        ScreenPointer::SetMousePointer(ScreenPointer::Default);
        Trace("mnuReadSensor_Click");
        mnuReadSensor_Click();
    }
}

void frmMainNew::tbrSensor_Drop(const QString& Message) {
    // The Sensor button acts only on a Workspace dropped onto it, and writes it to the Sensor.
    if (CommandScope::active() || Message != kWorkspace)
        return;
    ScreenPointer::SetMousePointer(ScreenPointer::Default);
    Trace("mnuWriteSensor_Click");
    mnuWriteSensor_Click();
}

void frmMainNew::hiddenButtonFile_OLEDragDrop(const QString& Message) {
    tbrFile_Drop(Message); // the disabled File button takes the Workspace as the button would
}

void frmMainNew::CopyFileToWorkspace() {
    if (CommandScope::active() || !gFileSetup || !gWorkspaceSetup)
        return;
    // The copy runs before the out-of-range correction, so the correction acts on the copied
    // values; the Workspace item is then set on.
    CommandScope scope; // the correction report is a modal box
    StartTransferAnimation(QStringLiteral("File"), QStringLiteral("Workspace"));
    clsSensor::Copy(*gFileSetup, *gWorkspaceSetup);
    modValidate::CorrectOutOfRangeParameters();
    tbrWorkspace->setState(true);
}

// ---- Presses and drops at disabled buttons and hidden icons
// --------------------------------------

void frmMainNew::hiddenButtonFile_Click() {
    Trace("mnuReadFile_Click");
    mnuReadFile_Click();
}

void frmMainNew::hiddenButtonSensor_Click() {
    quickConnectNext_ = true; // the connection dialog connects by itself
    Trace("mnuConnect_Click");
    mnuConnect_Click();
}

// Converts the control's pixel geometry to twips. The test is strict: a point on the left or top
// edge, or within one twip of the right or bottom edge, is outside. Example: for left 0 and width
// 510, X must satisfy 0 < X < 509.
bool frmMainNew::IsPointInControl(const QWidget* control, double X, double Y) {
    const double left = Geometry::pixelsToTwips(control->x());
    const double top = Geometry::pixelsToTwips(control->y());
    const double width = Geometry::pixelsToTwips(control->width());
    const double height = Geometry::pixelsToTwips(control->height());
    return left < X && X < left + width - 1 && top < Y && Y < top + height - 1;
}

// Button and modifiers are ignored. The checks run in order and the first match wins. The compare
// icons are tested by their flags, not by visibility, because the icons blink.
void frmMainNew::fraToolbar_MouseDown(int, int, float X, float Y) {
    if (CommandScope::active() || !tbrFile)
        return;
    // A press counts at the File button's place only while the File item's state is off.
    if (IsPointInControl(SftButtonFile, X, Y) && !tbrFile->State()) {
        hiddenButtonFile_Click();
    } else if (IsPointInControl(SftButtonSensor, X, Y) && !tbrSensor->State()) {
        hiddenButtonSensor_Click();
    } else if (sensorNotEqual && IsPointInControl(imgSensorNotEqual, X, Y)) {
        Trace("imgSensorNotEqual_Click");
        imgSensorNotEqual_Click();
    } else if (fileNotEqual && IsPointInControl(imgFileNotEqual, X, Y)) {
        Trace("imgFileNotEqual_Click");
        imgFileNotEqual_Click();
    }
}

void frmMainNew::fraToolbar_OLEDragDrop(const QString& Message, float X, float Y) {
    if (CommandScope::active() || !tbrFile)
        return;
    // Only the File button's place takes a drop while the button cannot.
    if (IsPointInControl(SftButtonFile, X, Y) && !tbrFile->State())
        hiddenButtonFile_OLEDragDrop(Message);
}

// Hides the transfer progress display once its animation ends.
void frmMainNew::XferProgress_Done() {
    XferProgress->hide();
}
