// The main window's menu commands besides the moves and the file commands: the model defaults
// of the Defaults menu, User Preferences, Communications, the sensor tools of the Sensor menu,
// the Help menu's pages and Check for Updates, and the toolbar's Logging. Each opens its window
// by name from the table of windows; while that window is missing, the item stays disabled.
#include "mainwindow/frmMainNew.h"
#include "ui/clsToolBarItem.h"

#include "diagram/XferProgress.h"
#include "mainwindow/clsLoadAndGo.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "sensor/clsSensor.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "services/Module2.h"
#include "services/WebSite.h"
#include "services/clsTollvaneINI.h"
#include "ui/ImageControl.h"
#include "ui/WindowGate.h"
#include "ui/WindowTable.h"
#include "ui/modSetControlStyles.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

// True only when the sensor setup object exists and reports a live connection, so the handlers can
// ask before any sensor setup has been created.
bool connected() {
    return gSensorSetup && gSensorSetup->SensorConnected();
}

} // namespace

// ---- Wiring and shared steps -------------------------------------------------------------------

void frmMainNew::ConnectCommands() {
    // Pairs each plain menu action with its handler, so one loop makes all the connections; a new
    // command needs only a row here.
    const struct {
        QAction* item;
        void (frmMainNew::*handler)();
    } items[] = {
        {mnuReadFile, &frmMainNew::mnuReadFile_Click},
        {mnuWriteFile, &frmMainNew::mnuWriteFile_Click},
        {mnuUpdateFile, &frmMainNew::mnuUpdateFile_Click},
        {mnuPreferences, &frmMainNew::mnuPreferences_Click},
        {mnuNetList, &frmMainNew::mnuNetList_Click},
        {mnuReadSensor, &frmMainNew::mnuReadSensor_Click},
        {mnuWriteSensor, &frmMainNew::mnuWriteSensor_Click},
        {mnuCommunication, &frmMainNew::mnuCommunication_Click},
        {mnuFirmwareUpdate, &frmMainNew::mnuFirmwareUpdate_Click},
        {mnuLoopback, &frmMainNew::mnuLoopback_Click},
        {mnuAnalogTest, &frmMainNew::mnuAnalogTest_Click},
        {mnuRTCompCal, &frmMainNew::mnuRTCompCal_Click},
        {mnuRangeTest, &frmMainNew::mnuRangeTest_Click},
        {mnuNewFeaturesAlt, &frmMainNew::mnuNewFeaturesAlt_Click},
        {mnuOverview, &frmMainNew::mnuOverview_Click},
        {mnuSuggestion, &frmMainNew::mnuSuggestion_Click},
        {mnuProbem, &frmMainNew::mnuProbem_Click},
        {mnuWebsite, &frmMainNew::mnuWebsite_Click},
        {mnuWebFirmwareUpdate, &frmMainNew::mnuWebFirmwareUpdate_Click},
    };
    for (const auto& i : items)
        connect(i.item, &QAction::triggered, this, i.handler);
    // Each model action carries its model number in the "ModelIndex" property; an action without
    // it reads as 0. The lambda captures the number by value, so every action loads its own model.
    for (QAction* a : mnuModelDefaults) {
        const int model = a->property("ModelIndex").toInt();
        connect(a, &QAction::triggered, this, [this, model] { mnuModelDefaults_Click(model); });
    }

    // "Misc. Features..." is never shown in the menu.
    mnuMisc = new QAction(QStringLiteral("Misc. Features..."), mnuWorkspace);
    mnuMisc->setObjectName(QStringLiteral("mnuMisc"));
    mnuWorkspace->addAction(mnuMisc);
    mnuMisc->setVisible(false);
    WindowGate::SetWindow(mnuMisc, QStringLiteral("frmMisc"));
    SetItemEnabled(mnuMisc, true);
    connect(mnuMisc, &QAction::triggered, this, &frmMainNew::mnuMisc_Click);

    // The pages of the web site and the web update only while a site is configured: without
    // one the update could only report a connection that was never tried.
    const bool site = !WebSite::base().isEmpty();
    // mnuWebFirmwareUpdate_Click does not check the site itself, so disabling it here is what
    // keeps it from running without one.
    for (QAction* a : {mnuOverview, mnuSuggestion, mnuProbem, mnuWebsite, mnuWebFirmwareUpdate})
        SetItemEnabled(a, site);

    // Connected once here, so every transfer started through StartTransferAnimation reports to
    // XferProgress_Done.
    connect(XferProgress, &XferProgress::Done, this, &frmMainNew::XferProgress_Done);
}

// True while another command's scope is open, or while LG exists and its CheckLoadAndGo returns
// true; a missing LG never blocks.
bool frmMainNew::CommandBlocked() {
    return CommandScope::active() || (LG && LG->CheckLoadAndGo());
}

// The window is shown and raised before Start, because Start can finish and hide it at once;
// showing it afterwards would leave a finished transfer on screen.
void frmMainNew::StartTransferAnimation(const QString& source, const QString& destination) {
    XferProgress->show();
    XferProgress->raise();
    XferProgress->Start(source, destination, 1); // may be Done (and hidden) at once
}

// Builds the window from the table and runs it modally. A widget that is not a QDialog is deleted
// unshown and the call returns false. The QPointer turns null if the dialog deletes itself while
// open, so both the callback and the final delete are skipped then. The callback runs after exec
// and before the delete, so it can still read the dialog's fields. Focus then goes back to the
// main window.
bool frmMainNew::ShowModalWindow(const QString& name, const std::function<void(QWidget*)>& closed) {
    QPointer<QWidget> window = WindowTable::create(name, this);
    auto* dialog = qobject_cast<QDialog*>(window.data());
    if (!dialog) {
        delete window.data();
        return false;
    }
    dialog->exec();
    if (closed && window)
        closed(window);
    delete window.data();
    activateWindow();
    return true;
}

// ---- Model defaults
// ------------------------------------------------------------------------------

void frmMainNew::LoadModelDefaults(int model) {
    (void)gWorkspaceSetup->Parameter(99, model);
    // The model is stored in parameter 99 before DefaultData runs. The title reads the model back
    // from the setup rather than from the argument; a model with no entry in gModelNames gives
    // empty parentheses.
    gWorkspaceSetup->DefaultData();
    UpdateTeachButton();
    UpdateOutputButtons();
    Trace("RedrawScreen");
    RedrawScreen();
    setWindowTitle(baseCaption + QStringLiteral(" - Workspace (") +
                   gModelNames.value(int(gWorkspaceSetup->Parameter(99))) + QStringLiteral(")"));
}

void frmMainNew::mnuModelDefaults_Click(int model) {
    if (CommandBlocked() || !gWorkspaceSetup)
        return;
    // The scope marks a command as running until the handler returns, which makes
    // CommandScope::active true for every other handler meanwhile.
    CommandScope scope;
    LoadModelDefaults(model);
}

void frmMainNew::mnuMisc_Click() {
    if (CommandBlocked() || !gWorkspaceSetup)
        return;
    CommandScope scope;
    ShowModalWindow(QStringLiteral("frmMisc"));
    // The misc dialog can change workspace data, so the screen and the compare icons are refreshed
    // after it closes.
    Trace("RedrawScreen");
    RedrawScreen();
    UpdateCompareIcons();
}

// ---- Edit and Sensor menus
// -----------------------------------------------------------------------

void frmMainNew::mnuPreferences_Click() {
    if (CommandBlocked() || !gPreferences)
        return;
    CommandScope scope;
    ShowModalWindow(QStringLiteral("frmTollvanePrefs"));
    // When tooltips are on, the image that turns them off is shown, and the other way round. The
    // form's tooltips are then applied again and the live windows are rebuilt with the new
    // preferences.
    const bool tips = gPreferences->BoolParameter(Pref::SystemShowTTT);
    imgDisableTTT->setVisible(tips);
    imgEnableTTT->setVisible(!tips);
    modSetControlStyles::AddFormToolTips(this);
    Trace("RedrawScreen");
    RedrawScreen();
    ReinitializeLiveWindows();
}

void frmMainNew::mnuCommunication_Click() {
    if (CommandBlocked())
        return;
    CommandScope scope;
    // Cleared first so that a value left over from earlier cannot force a reconnect; only
    // frmCommunication setting the flag does.
    gReconnectNeeded = false; // only this dialog's own answer counts
    ShowModalWindow(QStringLiteral("frmCommunication"));
    if (!gReconnectNeeded)
        return;
    // The sensor has its new settings: connect again with them.
    Trace("mnuDisconnect_Click");
    // The disconnect comes first so the following connect opens the link with the new settings.
    Disconnect();
    Trace("mnuConnect_Click");
    Connect();
}

// Lines end in CR LF; the paragraph form below adds a blank line after the text.
void frmMainNew::AppendInstructionLine(const QString& text) {
    instructionText += text + QStringLiteral("\r\n");
}

void frmMainNew::AppendInstructionParagraph(const QString& text) {
    instructionText += text + QStringLiteral("\r\n\r\n");
}

void frmMainNew::mnuFirmwareUpdate_Click() {
    if (CommandBlocked())
        return;
    CommandScope scope;
    if (connected()) {
        Module1::ShowWarning(BoxError, QStringLiteral("Firmware Update"),
                             QStringLiteral("You must first disconnect from the Sensor using the "
                                            "menu selection 'Sensor/Disconnect'."));
        return;
    }
    // instructionText is a member that is reused, so it is emptied before the instructions are
    // built again.
    instructionText.clear();
    AppendInstructionLine(QStringLiteral(
        "After reading the following instructions, click 'Yes' to continue the firmware "));
    AppendInstructionParagraph(QStringLiteral(
        "update process, or 'No' to gather additional information as described below."));
    AppendInstructionLine(QStringLiteral(
        "First, connect to the sensor (MENU: Sensor > Connect...), click the 'Sensor' icon"));
    AppendInstructionParagraph(
        QStringLiteral("note the sensor information displayed in the caption bar: "));
    AppendInstructionParagraph(QStringLiteral("(Example: ") + ProgramName() +
                               QStringLiteral(" ... (Hxxxx/Fxxxx/Bxxxx) ...)"));
    AppendInstructionParagraph(QStringLiteral("Return here and choose ONE of the following:"));
    AppendInstructionParagraph(QStringLiteral(
        "(a) If the sensor is an RS-232 model click 'Yes' to begin the firmware update."));
    AppendInstructionLine(QStringLiteral(
        "(b) If the sensor is an RS-485 model and 'Bxxxx' is equal to 'B1004' or higher "));
    AppendInstructionParagraph(
        QStringLiteral("    then click 'Yes' to begin the firmware update."));
    AppendInstructionLine(QStringLiteral(
        "(c) If the sensor is an RS-485 model and 'Bxxxx' is equal to B1003 or B32323 "));
    AppendInstructionLine(QStringLiteral(
        "    the sensor must first be reconnected to an RS-232 interface to perform the "));
    AppendInstructionLine(QStringLiteral(
        "    firmware update. After doing that, return here and click 'Yes' to begin the "));
    AppendInstructionParagraph(QStringLiteral("    firmware update."));
    Module1::ShowBigWarning(BoxQuestion, QStringLiteral("Sensor Firmware Update Instructions"),
                            instructionText);
    // The question box leaves its answer in gAnswer; only a true answer opens the field update
    // window.
    if (gAnswer)
        ShowModalWindow(QStringLiteral("frmFieldUpdate"));
}

void frmMainNew::mnuLoopback_Click() {
    if (CommandBlocked())
        return;
    CommandScope scope;
    ShowModalWindow(QStringLiteral("frmLoopbackTest"));
}

void frmMainNew::mnuAnalogTest_Click() {
    if (CommandBlocked())
        return;
    CommandScope scope;
    const QString caption = QStringLiteral("Output Test");
    if (!connected()) {
        Module1::ShowWarning(BoxError, caption,
                             QStringLiteral("Sensor must be connected before running test!"));
        return;
    }
    // Parameter 98 holds the connected sensor's firmware version. For example, a sensor at 31 is
    // refused with a message ending "V31.", while 32 or above opens the test.
    const double firmware = gSensorSetup->Parameter(98);
    if (firmware < 32) {
        Module1::ShowWarning(
            BoxError, caption,
            QStringLiteral("Sensor must have Firmware V32 or above to run these tests!\r\n\r\n"
                           "Conected sensor is V") +
                Numbers::shortestText(firmware) + QStringLiteral("."));
        return;
    }
    ShowModalWindow(QStringLiteral("frmAnalogTest"));
}

void frmMainNew::mnuRTCompCal_Click() {
    // Unlike most commands, the Load and Go state is not checked here, and without a connection
    // the command returns silently with no message.
    if (CommandScope::active() || !connected())
        return;
    CommandScope scope;
    // The connection timer is paused for the whole calibration and restarted afterwards, whether
    // the dialog opened or not.
    timSensorConnected->stop();
    ShowModalWindow(QStringLiteral("frmTRCalibrate"));
    timSensorConnected->start();
    UpdateCompareIcons();
}

void frmMainNew::mnuRangeTest_Click() {
    if (CommandScope::active() || !connected())
        return;
    CommandScope scope;
    // Unlike the calibration above, the range test leaves the connection timer running.
    ShowModalWindow(QStringLiteral("frmRangeTest")); // the status timer keeps running
}

// ---- Help menu and Logging
// -----------------------------------------------------------------------

void frmMainNew::OpenSitePage(const QString& path) {
    // Site pages open no command scope. The empty-site check repeats the menu gating, so the page
    // is not opened even if the call comes from elsewhere.
    if (CommandBlocked())
        return;
    const QString site = WebSite::base();
    if (!site.isEmpty())
        Module2::ShellOpen(site + path);
}

void frmMainNew::mnuNewFeaturesAlt_Click() {
    if (CommandBlocked())
        return;
    // The page is a local data file, so it does not depend on a configured site.
    Module2::ShellOpen(Paths::dataFile(QStringLiteral("whatsnew.html")));
}

void frmMainNew::mnuOverview_Click() {
    OpenSitePage(QStringLiteral("/quarrotone-general-purpose-series-manual/"));
}

void frmMainNew::mnuSuggestion_Click() {
    OpenSitePage(QStringLiteral("/suggestions/"));
}

void frmMainNew::mnuProbem_Click() {
    OpenSitePage(QStringLiteral("/home/about-us/contact-us/"));
}

void frmMainNew::mnuWebsite_Click() {
    // An empty path opens the site's base address itself.
    OpenSitePage(QString());
}

void frmMainNew::mnuWebFirmwareUpdate_Click() {
    // Only an open command blocks this, not Load and Go; the missing-site case is handled by the
    // item being disabled.
    if (CommandScope::active())
        return;
    CommandScope scope;
    ShowModalWindow(QStringLiteral("frmWebFirmwareUpdate"));
}

void frmMainNew::tbrLogging_Fire() {
    // Like the web update, Logging is blocked only by an open command scope.
    if (CommandScope::active())
        return;
    CommandScope scope;
    ShowModalWindow(QStringLiteral("frmLogging"));
}
