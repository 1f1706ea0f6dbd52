// The main window's life cycle: Load, Activate, Unload, the "AUTO" command line, the user
// folders, the DPI warning, the window-wide key and mouse handlers, the help-tip images, Exit
// and About.
#include "mainwindow/clsLoadAndGo.h"
#include "mainwindow/frmMainNew.h"
#include "ui/clsToolBarItem.h"

#include "platform/Geometry.h"
#include "platform/MessageService.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/WindowRegistry.h"
#include "sensor/clsSensor.h"
#include "sensor/modComboOption.h"
#include "sensor/modEnums.h"
#include "sensor/modModelModule.h"
#include "services/AutoCommandLine.h"
#include "services/CommandScope.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "services/clsTollvaneINI.h"
#include "transport/ModbusMaster.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"
#include "ui/ImageControl.h"
#include "ui/MaskedEdit.h"
#include "ui/Module1Windows.h"
#include "ui/WindowTable.h"
#include "ui/modSetControlStyles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <cstdio>

namespace {

frmMainNew::DpiSource& dpiSource() {
    static frmMainNew::DpiSource source;
    return source;
}

int shiftState(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

// A modal window other than this one is open: closing now would unload it under its own
// message loop.
bool otherModalWindowOpen(const QWidget* self) {
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != self;
}

void note(const QString& text) {
    std::fprintf(stderr, "Brennomat: %s\n", qPrintable(text));
    std::fflush(stderr);
}

} // namespace

frmMainNew::frmMainNew(QWidget* parent) : QMainWindow(parent) {
    BuildDesign();
    BuildViewsDesign();
    setAttribute(Qt::WA_DeleteOnClose);

    connect(mnuExit, &QAction::triggered, this, &frmMainNew::mnuExit_Click);
    connect(mnuAbout, &QAction::triggered, this, &frmMainNew::mnuAbout_Click);
    connect(mnuConnect, &QAction::triggered, this, &frmMainNew::mnuConnect_Click);
    connect(mnuDisconnect, &QAction::triggered, this, &frmMainNew::mnuDisconnect_Click);
    connect(imgDisableTTT, &ImageControl::Click, this, &frmMainNew::imgDisableTTT_Click);
    connect(imgEnableTTT, &ImageControl::Click, this, &frmMainNew::imgEnableTTT_Click);
    ConnectCommands(); // frmMainNewCommands.cpp

    // Key preview: the window sees every key pressed in it before its controls do.
    qApp->installEventFilter(this);
}

frmMainNew::~frmMainNew() {
    Module1::ReleaseControlSignals(this);
    if (gMainForm == this)
        gMainForm = nullptr;
    WindowRegistry::remove(this);
}

void frmMainNew::SetDpiSource(DpiSource source) {
    dpiSource() = std::move(source);
}

// ---- Load ------------------------------------------------------------------------------------

void frmMainNew::Form_Load() {
    if (loaded_)
        return;
    loaded_ = true;

    // No control takes the focus by Tab.
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->focusPolicy() & Qt::TabFocus)
            control->setFocusPolicy(Qt::FocusPolicy(control->focusPolicy() & ~Qt::TabFocus));
    }

    CreateEditor(); // LG, driving this window

    GlobalObjectsOwner::Create(MainMBAxp);
    connect(gModbus, &clsModbus::OtherSensorAnswered, this, &frmMainNew::OtherSensorAnswered);

    updatePeriod = 25;
    baseCaption = ProgramName() + QStringLiteral(" (%1.%2.%3)")
                                      .arg(BRENNOMAT_VERSION_MAJOR)
                                      .arg(BRENNOMAT_VERSION_MINOR)
                                      .arg(BRENNOMAT_VERSION_PATCH);

    CreateUserFolders();

    if (!gPreferences->Load())
        MessageService::plainMessageBox(QStringLiteral("Error loading ini parmeters"));
    gFormBackColor = gPreferences->LongParameter(Pref::SystemHeaderBackground);

    Module1::CenterForm(this);
    modSetControlStyles::SetFormBackColor(this);
    modSetControlStyles::SetControlStyles(this);

    TakeAutoCommandLine();

    const bool tips = gPreferences->BoolParameter(Pref::SystemShowTTT);
    imgDisableTTT->setVisible(tips);
    imgEnableTTT->setVisible(!tips);
    PlaceHelpTipImages();
    modSetControlStyles::AddFormToolTips(this);

    BuildDiagramBoxes();
    BuildToolbar();
    BuildDiagramMarkers();
    ConnectDiagramEditing();

    modEnums::InitEnums();
    gModelNames = modComboOption::ParameterOptionList(99);

    CheckFolderPreferences();
    gTimeouts->SetTimeouts();

    numPollPeriod->setText(
        Numbers::shortestText(gPreferences->DoubParameter(Pref::SensorPollPeriod)));

    // The Workspace starts with the defaults of the last connected sensor's model. A stored
    // model index outside the model table starts it with the first model.
    short model = gPreferences->IntParameter(Pref::SensorSensorModel);
    if (model < 0 || model >= modModelModule::ModelCount) {
        note(QStringLiteral("the stored sensor model %1 is unknown; the Workspace starts with "
                            "the first model.")
                 .arg(model));
        model = 0;
    }
    (void)gWorkspaceSetup->Parameter(99, model);
    gWorkspaceSetup->DefaultData();

    tbrWorkspace->setState(true); // the first view, its caption and diagram

    // A change of the box runs its Click handler as a user's click would (Qt emits no click
    // for a change made from code).
    const bool doPolling = gPreferences->BoolParameter(Pref::MainScreenDoPolling);
    if (chkDoPolling->isChecked() != doPolling) {
        chkDoPolling->setChecked(doPolling);
        chkDoPolling_Click();
    }
    timSensorConnected->start();

    // The transfer animation over the toolbar, the echo-strength bars' first colours.
    LoadLiveDisplays();
}

void frmMainNew::CreateUserFolders() {
    // Errors are of no consequence here: a folder that cannot be made is passed over. Each is
    // made with the whole path, so a missing documents folder does not leave them out.
    const QString documents = Module1::GetDocumentsFolder();
    if (!documents.isEmpty()) {
        QDir().mkpath(Paths::join(documents, Paths::kConfigurationsFolder));
        QDir().mkpath(Paths::join(documents, Paths::kLogsFolder));
    }
    QDir().mkpath(Paths::updatesFolder());
}

void frmMainNew::CheckFolderPreferences() {
    const QString documents = Module1::GetDocumentsFolder();
    const struct {
        short number;
        QString folder;
    } folders[] = {
        {Pref::PathsConfigFolder, Paths::join(documents, Paths::kConfigurationsFolder)},
        {Pref::PathsLogFolder, Paths::join(documents, Paths::kLogsFolder)},
        {Pref::PathsUpdateFolder, Paths::updatesFolder()},
    };
    for (const auto& f : folders) {
        if (!Module1::PathExists(gPreferences->StrParameter(f.number)))
            gPreferences->StrParameter(f.number, f.folder);
    }
}

void frmMainNew::TakeAutoCommandLine() {
    gAutoConnectMode.clear();
    gAutoNetAddress.clear();
    gAutoComPort.clear();
    gAutoBaudrate.clear();
    gAutoIPAddress.clear();
    gAutoIPPort.clear();

    const AutoCommandLine line = AutoCommandLine::parse(gCommandLine);
    if (!line.ignoredBecause.isEmpty()) {
        note(QStringLiteral("the AUTO command line was ignored (%1); starting without a "
                            "connection.")
                 .arg(line.ignoredBecause));
        return;
    }
    if (!line.isConnectRequest())
        return;
    gAutoConnectMode = line.modeText();
    gAutoNetAddress = line.field1;
    if (line.form == AutoCommandLine::Form::Com) {
        gAutoComPort = line.field2;
        gAutoBaudrate = line.field3;
    } else {
        gAutoIPAddress = line.field2;
        gAutoIPPort = line.field3;
    }
    line.applyTo(*gPreferences);
}

void frmMainNew::PlaceHelpTipImages() {
    const double scaleWidth = Geometry::pixelsToTwips(clientArea->width());
    const double scaleHeight = Geometry::pixelsToTwips(clientArea->height());
    for (ImageControl* image : {imgEnableTTT, imgDisableTTT}) {
        const double w = Geometry::pixelsToTwips(image->width());
        const double h = Geometry::pixelsToTwips(image->height());
        image->move(Geometry::twipsToPixels(scaleWidth - w - 140),
                    Geometry::twipsToPixels(scaleHeight - h - 140));
    }
}

// ---- Activate --------------------------------------------------------------------------------

void frmMainNew::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!loaded_ || unloaded_ || shownOnce_)
        return;
    shownOnce_ = true;
    // Without a window manager no activation may ever come (a bare X server): the first
    // activation's work then runs once the window is shown. Should an activation have come
    // first, it has done that work already.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!activatedOnce_)
                Form_Activate();
        },
        Qt::QueuedConnection);
}

bool frmMainNew::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && loaded_ && !unloaded_ && !activationPosted_) {
        // Run from the message loop, not inside the window system's activation: the handler
        // opens modal windows.
        activationPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                activationPosted_ = false;
                Form_Activate();
            },
            Qt::QueuedConnection);
    }
    return QMainWindow::event(e);
}

void frmMainNew::Form_Activate() {
    if (!loaded_ || unloaded_)
        return;
    if (!activatedOnce_) {
        // Set first: the box below activates the window again when it closes.
        activatedOnce_ = true;
        WarnWhenNot96Dpi();
        CheckForProgramUpdate();
    }
    if (!gAutoConnectMode.isEmpty()) {
        // Cleared before connecting, so the activation after the connection dialog does not
        // connect again.
        gAutoConnectMode.clear();
        quickConnectNext_ = true;
        mnuConnect_Click();
    }
}

void frmMainNew::WarnWhenNot96Dpi() {
    QPointF dpi;
    if (dpiSource()) {
        dpi = dpiSource()(this);
    } else {
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        dpi = s ? QPointF(s->logicalDotsPerInchX(), s->logicalDotsPerInchY()) : QPointF(96, 96);
    }
    const auto twipsPerPixel = [](double d) { return d > 0 ? 1440.0 / d : 0.0; };
    const bool standard =
        qFuzzyCompare(twipsPerPixel(dpi.x()), 15.0) && qFuzzyCompare(twipsPerPixel(dpi.y()), 15.0);
    if (standard)
        return;
    MessageService::plainMessageBox(
        QStringLiteral("The System DPI settings (Display Scaling) have been set to a "
                       "non-standard value.\r\n\r\n") +
            ProgramName() +
            QStringLiteral(" expects 96 DPI (Scaling 100%), some text and graphics will not be "
                           "scaled correctly at other DPI settings."),
        MessageService::PlainButtons::Ok, MessageService::PlainIcon::Critical,
        QStringLiteral("Warning"));
}

// ---- Unload ----------------------------------------------------------------------------------

void frmMainNew::closeEvent(QCloseEvent* e) {
    if (!loaded_ || unloaded_) {
        e->accept();
        return;
    }
    if (CommandScope::active() || otherModalWindowOpen(this)) {
        e->ignore();
        PutOffClose();
        return;
    }
    Form_Unload();
    e->accept();
}

void frmMainNew::PutOffClose() {
    if (closePending_)
        return;
    closePending_ = true;
    QPointer<frmMainNew> self(this);
    CommandScope::whenIdle([self] {
        if (!self)
            return;
        // While a modal window is still open, look again shortly; otherwise close as soon as
        // the message loop comes round.
        QTimer::singleShot(otherModalWindowOpen(self) ? 100 : 0, self.data(), [self] {
            self->closePending_ = false;
            self->close();
        });
    });
}

void frmMainNew::Form_Unload() {
    if (!loaded_ || unloaded_)
        return;
    unloaded_ = true;

    timSensorConnected->stop();
    UnloadLiveWindows();

    if (gModbus)
        gModbus->CloseBus();
    MainMBAxp->close();

    if (gPreferences && gPreferences->Dirty()) {
        if (!gPreferences->Save())
            MessageService::plainMessageBox(QStringLiteral("Error saving ini parameters"));
    }

    ReleaseEditor();
    modSetControlStyles::RemoveFormToolTips(this);
    UnloadOtherWindows();
    GlobalObjectsOwner::Destroy();
    Q_EMIT Unloaded();
}

void frmMainNew::UnloadOtherWindows() {
    for (QObject* window : WindowRegistry::all()) {
        if (window == this)
            continue;
        WindowRegistry::remove(window);
        if (auto* w = qobject_cast<QWidget*>(window)) {
            w->close();
            w->deleteLater();
        }
    }
}

// ---- Window-wide keys and mouse --------------------------------------------------------------

bool frmMainNew::eventFilter(QObject* watched, QEvent* e) {
    const bool press = e->type() == QEvent::KeyPress;
    if ((press || e->type() == QEvent::KeyRelease) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Once per key press: a key the focus widget leaves is offered to its parents too.
        const LastKey seen{e, key->key(), int(key->modifiers())};
        if (!press) {
            lastKey_ = LastKey{};
        } else if (!(seen == lastKey_)) {
            lastKey_ = seen;
            Form_KeyDown(key->key(), shiftState(key->modifiers()));
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmMainNew::Form_KeyDown(int KeyCode, int Shift) {
    // Shift+Alt+B: the next "Get File from Disk..." reads a register-list file.
    if (KeyCode == 66 && Shift == 5)
        binFileMode = true;
}

void frmMainNew::mousePressEvent(QMouseEvent* e) {
    const int button = e->button() == Qt::LeftButton     ? 1
                       : e->button() == Qt::RightButton  ? 2
                       : e->button() == Qt::MiddleButton ? 4
                                                         : 0;
    const QPointF at = clientArea->mapFrom(this, e->position());
    Form_MouseDown(button, shiftState(e->modifiers()), float(Geometry::pixelsToTwips(at.x())),
                   float(Geometry::pixelsToTwips(at.y())));
    QMainWindow::mousePressEvent(e);
}

void frmMainNew::Form_MouseDown(int Button, int Shift, float X, float Y) {
    // The right button rebuilds the balloon tips from the tip file.
    if (Button == 2 && loaded_ && !unloaded_)
        modSetControlStyles::AddFormToolTips(this);
}

// ---- Help-tip images, Exit, About ------------------------------------------------------------

void frmMainNew::imgDisableTTT_Click() {
    gPreferences->BoolParameter(Pref::SystemShowTTT, false);
    imgDisableTTT->hide();
    imgEnableTTT->show();
    modSetControlStyles::AddFormToolTips(this);
}

void frmMainNew::imgEnableTTT_Click() {
    gPreferences->BoolParameter(Pref::SystemShowTTT, true);
    imgEnableTTT->hide();
    imgDisableTTT->show();
    modSetControlStyles::AddFormToolTips(this);
}

void frmMainNew::mnuExit_Click() {
    // A pending in-place edit is committed first; a value that fails its checks keeps the
    // program running with the edit open.
    if (LG && LG->CheckLoadAndGo())
        return;
    close();
}

void frmMainNew::mnuAbout_Click() {
    QPointer<QWidget> about = WindowTable::create(QStringLiteral("frmSplash"), this);
    if (auto* dialog = qobject_cast<QDialog*>(about.data()))
        dialog->exec();
    delete about.data();
}
