// The three set-up spaces as views of the main window (Workspace, Sensor, File): what entering
// and leaving each does, the compare icons and their reports, the Teach and output buttons, the
// description box, the Defaults menu by connection, and the live windows.
#include "mainwindow/clsLoadAndGo.h"
#include "mainwindow/frmMainNew.h"
#include "ui/clsToolBarItem.h"

#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "sensor/modModelModule.h"
#include "services/GlobalObjects.h"
#include "services/Module1Visibility.h"
#include "services/clsTollvaneINI.h"
#include "ui/ImageControl.h"
#include "ui/LiveWindow.h"
#include "ui/MaskedEdit.h"
#include "ui/MyLabel.h"
#include "ui/PictureButton.h"
#include "ui/WindowTable.h"
#include "ui/modSetControlStyles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QValidator>

namespace {

// True only when a sensor setup exists and reports a connection; a null gSensorSetup counts as not
// connected.
bool connected() {
    return gSensorSetup && gSensorSetup->SensorConnected();
}

// The name is looked up in gModelNames by the setup's parameter 99 as an int. A null setup gives
// an empty text.
QString modelName(const clsSensor* setup) {
    return setup ? gModelNames.value(int(setup->Parameter(99))) : QString();
}

// A report is worth showing when it lists something below its header line.
bool listsSomething(const QString& report) {
    // Empty pieces are dropped, so "Header\r\n" and "Header\r\n\r\n" both count one piece and show
    // nothing, while "Header\r\nLine" counts two.
    return report.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size() > 1;
}

// The description box takes no control characters, also not from pasted text.
class DescriptionValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Walks from the end so each removal leaves the indexes still to be visited unchanged. The
    // caret moves back once for every removed character before it, so "ab\tc" with the caret at 4
    // becomes "abc" with the caret at 3.
    State validate(QString& input, int& pos) const override {
        for (qsizetype i = input.size() - 1; i >= 0; --i) {
            if (input.at(i).category() == QChar::Other_Control) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            }
        }
        // Once the control characters are gone, any text is accepted, so the validator only strips
        // and never blocks an edit.
        return Acceptable;
    }
};

// Window names looked up in WindowRegistry: UnloadLiveWindows closes those that are visible when
// the Workspace is entered, and ReinitializeLiveWindows refreshes those that are visible.
const char* const kLiveWindowsToUnload[] = {"frmStripChart", "frmStatistics", "frmLargeDisplay"};
const char* const kLiveWindowsToReinitialize[] = {"frmLargeDisplay", "frmStatistics",
                                                  "frmStripChart"};

} // namespace

// Passes the member name to the callTrace callback only when one is set; the view handlers trace
// RedrawScreen and ShowDistanceIndicator just before calling them.
void frmMainNew::Trace(const char* member) {
    if (callTrace)
        callTrace(QString::fromLatin1(member));
}

// ---- Design and connections ------------------------------------------------------------------

void frmMainNew::BuildViewsDesign() {
    BuildToolbarDesign();
    BuildMenuBar();

    // The description box is capped at DescriptionMaxLength. The validator is parented to the box,
    // so Qt deletes it together with the box.
    SftMaskDescription->setMaxLength(DescriptionMaxLength);
    // Enter and Escape must reach SftMaskDescription_KeyPress as keys 13 and 27, so Enter is not
    // turned into a move to the next control; the poll period box is set the same way.
    SftMaskDescription->setEnterAsTab(false);
    SftMaskDescription->edit()->setValidator(new DescriptionValidator(SftMaskDescription));
    numPollPeriod->setEnterAsTab(false);

    // The connections are made after the design steps above, so the signals attach to the widgets
    // those steps set up.
    ConnectViews();
}

void frmMainNew::ConnectViews() {
    connect(timSensorConnected, &QTimer::timeout, this, &frmMainNew::timSensorConnected_Timer);
    connect(chkDoPolling, &QCheckBox::clicked, this, &frmMainNew::chkDoPolling_Click);
    connect(numPollPeriod, &MaskedEdit::KeyPress, this, &frmMainNew::numPollPeriod_KeyPress);
    // A lost focus commits the poll period only when focus went to another control in this window.
    // It does not commit when the user switches to another application or a child of the box takes
    // focus.
    connect(numPollPeriod, &MaskedEdit::LostFocus, this, [this] {
        if (FocusMovedWithinWindow(numPollPeriod))
            numPollPeriod_LostFocus();
    });
    connect(SftMaskDescription, &MaskedEdit::KeyPress, this,
            &frmMainNew::SftMaskDescription_KeyPress);
    connect(SftMaskDescription, &MaskedEdit::LostFocus, this, [this] {
        if (FocusMovedWithinWindow(SftMaskDescription))
            SftMaskDescription_LostFocus();
    });
    connect(imgFileNotEqual, &ImageControl::Click, this, &frmMainNew::imgFileNotEqual_Click);
    connect(imgSensorEqual, &ImageControl::Click, this, &frmMainNew::imgSensorEqual_Click);
    connect(imgSensorNotEqual, &ImageControl::Click, this, &frmMainNew::imgSensorNotEqual_Click);
    // Opening the menu is its Click.
    connect(mnuWorkspace, &QMenu::aboutToShow, this, &frmMainNew::mnuWorkspace_Click);
    connect(mnuStandard, &QMenu::aboutToShow, this, &frmMainNew::mnuStandard_Click);
}

bool frmMainNew::FocusMovedWithinWindow(const QWidget* from) const {
    const QWidget* now = QApplication::focusWidget();
    // Focus must still be inside this top-level window, on a widget other than `from` and not one
    // of its children; with no focused widget the answer is false.
    return now && now->window() == this && now != from && !from->isAncestorOf(now);
}

// ---- Views -------------------------------------------------------------------------------------

void frmMainNew::tbrWorkspace_OnChange(bool State, bool) {
    // Leaving the Workspace disables its tools and every model-defaults action, and puts the
    // read-only label in place of the description box.
    if (!State) {
        modSetControlStyles::AddControlToolTips(this, SftButtonWorkspace,
                                                QStringLiteral("InactiveButtonWorkspace"));
        shpWorkspace->hide();
        for (clsToolBarItem* t : {tbrWiring, tbrAnalog, tbrSwitches, tbrMeasurements, tbrTeach})
            SetItemEnabled(t, false);
        for (QAction* a : mnuModelDefaults)
            SetItemEnabled(a, false);
        SftMaskDescription->hide();
        lblDescription->show();
        return;
    }
    modSetControlStyles::AddControlToolTips(this, SftButtonWorkspace,
                                            QStringLiteral("SftButtonWorkspace"));
    shpWorkspace->show();
    shpFilespace->hide();
    // The strip chart, statistics and large display windows close on entering the Workspace;
    // entering the Sensor view reopens those whose toolbar toggle is on.
    UnloadLiveWindows();
    // gCurrentView is 0 for the Workspace, 1 for the Sensor and 2 for the File, as the three
    // handlers set it.
    gCurrentView = 0;
    setWindowTitle(baseCaption + QStringLiteral(" - Workspace (") + modelName(gWorkspaceSetup) +
                   QStringLiteral(")"));
    // Analog and Switches are not listed here: UpdateOutputButtons enables them by model, and
    // UpdateTeachButton then sets whether Teach is enabled by model.
    for (clsToolBarItem* t : {tbrWiring, tbrMeasurements, tbrTeach})
        SetItemEnabled(t, true);
    UpdateTeachButton();
    UpdateOutputButtons();
    SftMaskDescription->show();
    lblDescription->hide();
    Trace("RedrawScreen");
    RedrawScreen();
    // With a connected sensor, the Defaults menu is limited to the model from the sensor's
    // parameter 99; without one, every model is offered.
    EnableDefaultsMenu(connected() ? std::optional<int>(int(gSensorSetup->Parameter(99)))
                                   : std::nullopt);
    SetItemEnabled(mnuReadFile, true);
    SetItemEnabled(mnuWriteFile, true);
    Trace("ShowDistanceIndicator");
    ShowDistanceIndicator(false);
    // The icons are updated last, after UpdateTeachButton has filled the description box from the
    // Workspace.
    UpdateCompareIcons();
}

void frmMainNew::tbrSensor_OnChange(bool State, bool) {
    // Leaving the Sensor view hides the body temperature box and the live tools but leaves Logging
    // enabled.
    if (!State) {
        numBodyTemp->hide();
        for (clsToolBarItem* t : {tbrFront, tbrLargeDisplay, tbrStripChart, tbrStatistics})
            SetItemEnabled(t, false);
        SetItemEnabled(tbrLogging, true); // the data logger also works without a sensor
        return;
    }
    gCurrentView = 1;
    // Each parameter is written as Numbers::shortestText gives it. The title reads "<caption> -
    // Sensor = <model> (H<100>/F<98>/B<101>)  Network Address:<address>  <connection>".
    const auto plain = [](short n) { return Numbers::shortestText(gSensorSetup->Parameter(n)); };
    setWindowTitle(baseCaption + QStringLiteral(" - Sensor = ") + modelName(gSensorSetup) +
                   QStringLiteral(" (H") + plain(100) + QStringLiteral("/F") + plain(98) +
                   QStringLiteral("/B") + plain(101) + QStringLiteral(")  Network Address:") +
                   QString::number(gPreferences->IntParameter(Pref::CommunicationsNetAddress)) +
                   QStringLiteral("  ") + gConnectionDescription);
    for (clsToolBarItem* t : {tbrFront, tbrLargeDisplay, tbrStripChart, tbrStatistics, tbrLogging})
        SetItemEnabled(t, true);
    lblDescription->setCaption(gSensorSetup->Description());
    Trace("RedrawScreen");
    RedrawScreen();
    const struct {
        clsToolBarItem* toggle;
        const char* window;
    } live[] = {{tbrLargeDisplay, "frmLargeDisplay"},
                {tbrStripChart, "frmStripChart"},
                {tbrStatistics, "frmStatistics"}};
    // Reopens each live window whose toolbar toggle is still on, reusing it from the registry or
    // creating it.
    for (const auto& l : live) {
        if (l.toggle->State())
            ShowLiveWindow(QString::fromLatin1(l.window));
    }
    Trace("ShowDistanceIndicator");
    // The distance indicator is shown only in the Sensor view; the Workspace and File handlers
    // hide it.
    ShowDistanceIndicator(true);
    UpdateCompareIcons();
    numBodyTemp->show();
}

void frmMainNew::tbrFile_OnChange(bool State, bool) {
    // Leaving the File view only hides its frame; the handler of the next view sets up everything
    // else.
    if (!State) {
        shpFilespace->hide();
        return;
    }
    gCurrentView = 2;
    shpWorkspace->hide();
    shpFilespace->show();
    // The title reads "<caption> - File (<model>) = <filename>".
    setWindowTitle(baseCaption + QStringLiteral(" - File (") + modelName(gFileSetup) +
                   QStringLiteral(") = ") + gFileSetup->filename());
    lblDescription->setCaption(gFileSetup->Description());
    Trace("ShowDistanceIndicator");
    ShowDistanceIndicator(false);
    UpdateCompareIcons();
    Trace("RedrawScreen");
    RedrawScreen();
}

// ---- Defaults menu -----------------------------------------------------------------------------

int frmMainNew::DefaultsSubmenuOf(int model) {
    // Maps a model index to a position in EnableDefaultsMenu's submenu array (0 mnuStandard, 1
    // mnuSerial, 2 mnuTrevo). Any model not listed, 24 included, gives -1.
    switch (model) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 12:
    case 22:
        return 0;
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 23:
        return 1;
    case 20:
    case 21:
        return 2;
    default:
        return -1;
    }
}

void frmMainNew::EnableDefaultsMenu(std::optional<int> connectedModel) {
    QMenu* const submenus[] = {mnuStandard, mnuSerial, mnuTrevo};
    // No connection: all three submenus and every model-defaults action are enabled, except
    // mnuQNPROTO1Defaults, which stays disabled and hidden.
    if (!connectedModel) {
        for (QMenu* m : submenus)
            SetItemEnabled(m, true);
        for (QAction* a : mnuModelDefaults)
            SetItemEnabled(a, a != mnuQNPROTO1Defaults);
        mnuQNPROTO1Defaults->setVisible(false);
        return;
    }
    // A connected sensor: only its own model's defaults can be loaded.
    for (QMenu* m : submenus)
        SetItemEnabled(m, false);
    for (QAction* a : mnuModelDefaults)
        SetItemEnabled(a, false);
    mnuQNPROTO1Defaults->setVisible(false);
    const int m = *connectedModel;
    // Example: model 13 maps to 1, so mnuSerial is the only submenu enabled, and within it only
    // the actions whose ModelIndex property is 13.
    if (const int sub = DefaultsSubmenuOf(m); sub >= 0) {
        SetItemEnabled(submenus[sub], true);
        for (QAction* a : mnuModelDefaults) {
            if (a->property("ModelIndex").toInt() == m)
                SetItemEnabled(a, true);
        }
    } else if (m == 24) {
        // Model 24 has no submenu, and its only enabled item is mnuQNPROTO1Defaults, now made
        // visible. Any other model outside the table leaves the whole Defaults menu disabled.
        mnuQNPROTO1Defaults->setVisible(true);
        SetItemEnabled(mnuQNPROTO1Defaults, true);
    }
}

// Does nothing when the Workspace toolbar item does not exist.
void frmMainNew::mnuWorkspace_Click() {
    // Opening the menu shows the Workspace first, with its Defaults items for the connection.
    if (tbrWorkspace)
        tbrWorkspace->setState(true);
}

void frmMainNew::mnuStandard_Click() {
    // Opening the submenu commits a pending in-place edit; the menu opens whatever the outcome.
    if (LG)
        (void)LG->CheckLoadAndGo();
}

// ---- Compare icons -----------------------------------------------------------------------------

void frmMainNew::UpdateCompareIcons() {
    // Until all three setups exist, the icons and the two not-equal flags keep their last state.
    if (!gSensorSetup || !gWorkspaceSetup || !gFileSetup)
        return;
    // With no sensor connected, neither sensor icon shows and sensorNotEqual is false; the file
    // icons follow the same rule through FileConnected.
    if (!gSensorSetup->SensorConnected()) {
        imgSensorEqual->hide();
        imgSensorNotEqual->hide();
        sensorNotEqual = false;
    } else {
        // Compare is called on a setup with both setups passed in. Its result alone decides the
        // pair, so exactly one of the two icons shows and the flag matches the not-equal icon.
        const bool equal = gSensorSetup->Compare(*gSensorSetup, *gWorkspaceSetup);
        imgSensorEqual->setVisible(equal);
        imgSensorNotEqual->setVisible(!equal);
        sensorNotEqual = !equal;
    }
    if (!gFileSetup->FileConnected()) {
        imgFileEqual->hide();
        imgFileNotEqual->hide();
        fileNotEqual = false;
    } else {
        const bool equal = gFileSetup->Compare(*gFileSetup, *gWorkspaceSetup);
        imgFileEqual->setVisible(equal);
        imgFileNotEqual->setVisible(!equal);
        fileNotEqual = !equal;
    }
}

void frmMainNew::imgSensorNotEqual_Click() {
    // The Workspace is named first and the Sensor second. A report with nothing under its header
    // line opens no box.
    const QString report = gWorkspaceSetup->CompareReport(
        QStringLiteral("Workspace"), *gWorkspaceSetup, QStringLiteral("Sensor"), *gSensorSetup);
    if (listsSomething(report))
        Module1::ShowBigWarning(BoxWarning, QStringLiteral("Compare Report"), report);
}

void frmMainNew::imgFileNotEqual_Click() {
    // Here the File is named first and the Workspace second, the reverse order of the sensor
    // report.
    const QString report = gFileSetup->CompareReport(QStringLiteral("File"), *gFileSetup,
                                                     QStringLiteral("Workspace"), *gWorkspaceSetup);
    if (listsSomething(report))
        Module1::ShowBigWarning(BoxWarning, QStringLiteral("Compare Report"), report);
}

void frmMainNew::imgSensorEqual_Click() {
    // Shown with BoxInfo rather than BoxWarning, and only when the report lists something.
    const QString report = gSensorSetup->EqualReport(*gSensorSetup);
    if (listsSomething(report))
        Module1::ShowBigWarning(BoxInfo, QStringLiteral("Sensor Report"), report);
}

// ---- Teach and output buttons, description -----------------------------------------------------

void frmMainNew::UpdateTeachButton() {
    // Teach is on exactly when the Workspace's parameter 12 is 0, and is enabled only for models
    // where HasPushButton holds.
    tbrTeach->setState(gWorkspaceSetup->Parameter(12) == 0);
    SetItemEnabled(tbrTeach, modModelModule::HasPushButton(short(gWorkspaceSetup->Parameter(99))));
    // Refreshing the description box here is what fills it when the Workspace is entered.
    SftMaskDescription->setText(gWorkspaceSetup->Description());
}

void frmMainNew::UpdateOutputButtons() {
    // REMOTE models get both Analog and Switches disabled; every other model gets both enabled.
    const bool outputs = !modModelModule::IsREMOTE(short(gWorkspaceSetup->Parameter(99)));
    SetItemEnabled(tbrAnalog, outputs);
    SetItemEnabled(tbrSwitches, outputs);
}

void frmMainNew::SftMaskDescription_KeyPress(int& KeyAscii) {
    // Escape (27) discards the edit by restoring the stored description; setting KeyAscii to 0
    // keeps the box from handling the key.
    if (KeyAscii == 27) {
        SftMaskDescription->setText(gWorkspaceSetup->Description());
        KeyAscii = 0;
        SftButtonWorkspace->setFocus(Qt::OtherFocusReason);
    } else if (KeyAscii == 13) {
        gWorkspaceSetup->Description(SftMaskDescription->Text());
        KeyAscii = 0;
        SftButtonWorkspace->setFocus(Qt::OtherFocusReason);
        UpdateCompareIcons();
    }
    // Every other key is the box's: Ctrl+A, Ctrl+C/V/X/Z and Delete carry control characters
    // but are editing keys; the box's validator keeps control characters out of the text.
}

void frmMainNew::SftMaskDescription_LostFocus() {
    // The same commit as Enter; ConnectViews calls it only when focus moved within the window.
    gWorkspaceSetup->Description(SftMaskDescription->Text());
    UpdateCompareIcons();
}

// ---- Live windows ------------------------------------------------------------------------------

void frmMainNew::UnloadLiveWindows() {
    for (const char* name : kLiveWindowsToUnload) {
        // Only windows reported visible are closed; hidden ones stay in the registry.
        if (!Module1::IsFormVisible(QString::fromLatin1(name)))
            continue;
        QObject* window = WindowRegistry::find(QString::fromLatin1(name));
        if (auto* w = qobject_cast<QWidget*>(window)) {
            // The window is removed from the registry before closing, so a later lookup of this
            // name cannot return a widget that is waiting for deleteLater; the deletion itself
            // waits for the event loop.
            WindowRegistry::remove(w);
            w->close();
            w->deleteLater();
        }
    }
}

void frmMainNew::ReinitializeLiveWindows() {
    for (const char* name : kLiveWindowsToReinitialize) {
        if (!Module1::IsFormVisible(QString::fromLatin1(name)))
            continue;
        // Windows that are not LiveWindow objects are skipped.
        if (auto* live = dynamic_cast<LiveWindow*>(WindowRegistry::find(QString::fromLatin1(name))))
            live->Reinitialize();
    }
}

void frmMainNew::ShowLiveWindow(const QString& name) {
    // An existing window is reused; otherwise WindowTable::create is asked for one with this
    // window passed in. If that yields null, nothing is shown.
    auto* window = qobject_cast<QWidget*>(WindowRegistry::find(name));
    if (!window)
        window = WindowTable::create(name, this);
    if (window)
        window->show();
}
