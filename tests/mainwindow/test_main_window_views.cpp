// The main window's toolbar, views, Defaults menu, compare icons, description box, live windows
// and window gate, on the real window.
#include "MainWindowFixture.h"
#include "sensor/modModelModule.h"
#include "ui/BalloonToolTip.h"
#include "ui/CaptionLabel.h"
#include "ui/FileDialogService.h"
#include "ui/LiveWindow.h"
#include "ui/MyLabel.h"
#include "ui/PictureButton.h"
#include "ui/WindowGate.h"
#include "ui/WindowTable.h"
#include "ui/clsToolBarItem.h"
#include "ui/modSetControlStyles.h"

#include <QClipboard>
#include <QFrame>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

namespace {

using Calls = QStringList;

// The grey shared by the toolbar frame and every caption label; both are compared with it.
QColor toolbarGrey() {
    return QColor(220, 220, 220);
}

// Records the members of other groups the window calls, and the order of the space items'
// change events.
struct Recorder {
    // Hooks the window's callTrace and the OnChange of the three space items. Each change is
    // logged as the item's name plus "+" or "-" for its new state.
    explicit Recorder(frmMainNew* form) {
        form->callTrace = [this](const QString& member) { calls << member; };
        for (clsToolBarItem* item : {form->tbrWorkspace, form->tbrSensor, form->tbrFile}) {
            QObject::connect(item, &clsToolBarItem::OnChange, item, [this, item](bool s, bool) {
                changes << item->objectName() + (s ? "+" : "-");
            });
        }
    }
    // Clears both logs, so a step records only what it caused.
    void clear() {
        calls.clear();
        changes.clear();
    }
    Calls calls;
    QStringList changes;
};

// BuildToolbar runs on a window that was never loaded, and the table describes all fourteen items
// it makes.
TEST_F(MainWindow, BuildToolbarMakesTheFourteenItems) {
    form = new frmMainNew;
    form->BuildToolbar();
    const struct {
        // A pointer to member, so each row can fetch its item from the form with form->*item.
        clsToolBarItem* frmMainNew::*item;
        const char* button;
        int left;
        const char* label;
        const char* caption;
        clsToolBarItem::ItemType type;
        bool enabled;
        // The drag message. An empty text means the item neither drags nor takes drops.
        const char* drag;
        QStringList peers;
    } rows[] = {
        {&frmMainNew::tbrNotes,
         "SftButtonNotes",
         240,
         "lblButtonNotes",
         "File Notes",
         clsToolBarItem::OneShot,
         true,
         "",
         {}},
        {&frmMainNew::tbrFile,
         "SftButtonFile",
         960,
         "lblButtonFile",
         "File",
         clsToolBarItem::Group,
         false,
         "FILE",
         {"tbrWorkspace", "tbrSensor"}},
        {&frmMainNew::tbrWorkspace,
         "SftButtonWorkspace",
         1920,
         "lblButtonWorkspace",
         "Workspace",
         clsToolBarItem::Group,
         true,
         "WORKSPACE",
         {"tbrSensor", "tbrFile"}},
        {&frmMainNew::tbrSensor,
         "SftButtonSensor",
         2880,
         "lblButtonSensor",
         "Sensor",
         clsToolBarItem::Group,
         false,
         "SENSOR",
         {"tbrWorkspace", "tbrFile"}},
        {&frmMainNew::tbrWiring,
         "SftButtonWiring",
         4680,
         "lblButtonWiring",
         "Wiring",
         clsToolBarItem::OneShot,
         true,
         "",
         {}},
        {&frmMainNew::tbrAnalog,
         "SftButtonAnalog",
         5595,
         "lblButtonAnalog",
         "Analog",
         clsToolBarItem::OneShot,
         true,
         "",
         {}},
        {&frmMainNew::tbrSwitches,
         "SftButtonSwitches",
         6510,
         "lblButtonSwitches",
         "Switches",
         clsToolBarItem::OneShot,
         true,
         "",
         {}},
        {&frmMainNew::tbrMeasurements,
         "SftButtonMeasurements",
         7440,
         "lblButtonMeasurements",
         "Measure",
         clsToolBarItem::OneShot,
         true,
         "",
         {}},
        {&frmMainNew::tbrTeach,
         "SftButtonTeach",
         8280,
         "lblButtonTeach",
         "Teach",
         clsToolBarItem::Toggle,
         true,
         "",
         {}},
        {&frmMainNew::tbrLogging,
         "SftButtonLogging",
         10170,
         "lblButtonLogging",
         "Logging",
         clsToolBarItem::OneShot,
         true,
         "",
         {}},
        {&frmMainNew::tbrFront,
         "SftButtonFront",
         10920,
         "lblButtonFront",
         "Front",
         clsToolBarItem::OneShot,
         true,
         "",
         {}},
        {&frmMainNew::tbrLargeDisplay,
         "SftButtonLargeDisplay",
         11760,
         "lblButtonLargeDisplay",
         "Large",
         clsToolBarItem::Toggle,
         false,
         "",
         {}},
        {&frmMainNew::tbrStripChart,
         "SftButtonStripChart",
         12600,
         "lblButtonStripchart",
         "Chart",
         clsToolBarItem::Toggle,
         false,
         "",
         {}},
        {&frmMainNew::tbrStatistics,
         "SftButtonStatistics",
         13440,
         "lblButtonStatistics",
         "Statistics",
         clsToolBarItem::Toggle,
         false,
         "",
         {}},
    };
    // The frame takes drops itself; the disabled-button test relies on this for drops at disabled
    // buttons.
    EXPECT_EQ(form->fraToolbar->palette().color(QPalette::Window), toolbarGrey());
    EXPECT_TRUE(form->fraToolbar->acceptDrops());
    for (const auto& r : rows) {
        clsToolBarItem* item = form->*r.item;
        ASSERT_TRUE(item) << r.button;
        SCOPED_TRACE(item->objectName().toStdString());
        EXPECT_FALSE(item->State());
        EXPECT_EQ(item->Type(), r.type);
        // The enabled flag is the wish WindowGate records. The item is only truly enabled when its
        // window is also available.
        EXPECT_EQ(WindowGate::Wanted(item), r.enabled);
        EXPECT_EQ(item->Enabled(), r.enabled && WindowGate::WindowAvailable(item));
        EXPECT_EQ(item->DragEnabled(), *r.drag != 0);
        EXPECT_EQ(item->DragMessage(), r.drag);
        QStringList peers;
        // Peers are listed in the item's own order, which the change order in the views test
        // follows.
        for (clsToolBarItem* p : item->Peers())
            peers << p->objectName();
        EXPECT_EQ(peers, r.peers);
        // Only the space buttons take drops.
        EXPECT_EQ(item->tbrButton->DropTarget(), *r.drag != 0);

        auto* button = form->findChild<PictureButton*>(r.button);
        auto* label = form->findChild<CaptionLabel*>(r.label);
        ASSERT_TRUE(button && label);
        EXPECT_EQ(item->tbrButton, button);
        EXPECT_EQ(item->tbrLabel, label);
        EXPECT_EQ(button->parentWidget(), form->fraToolbar);
        // Buttons sit at their row's left, 120 down, 510 square, all in twips.
        EXPECT_EQ(button->geometry(), twips(r.left, 120, 510, 510));
        EXPECT_EQ(label->text(), r.caption);
        // Each label sits directly under its button, centred within one pixel, and inside the
        // frame.
        EXPECT_EQ(label->geometry().top(), button->geometry().bottom() + 1);
        EXPECT_LE(std::abs(label->geometry().center().x() - button->geometry().center().x()), 1);
        EXPECT_EQ(label->palette().color(QPalette::Window), toolbarGrey());
        EXPECT_LE(label->geometry().bottom(), form->fraToolbar->height());
    }
    // Deleted directly, because a window that was never loaded has no unload to run.
    delete form.data(); // never loaded: nothing to unload
}

// The window loaded with a sensor "connected" (no bus) and a file "loaded".
class Views : public MainWindow {
protected:
    // Loads the window, then fakes a connected sensor with model 3, known versions and a
    // description, and a loaded file with model 9.
    void SetUp() override {
        MainWindow::SetUp();
        load();
        // Stopped so that the only ticks are those the tests call.
        form->timSensorConnected->stop(); // ticks are called by the tests
        // The connection description and network address 7 appear at the end of the Sensor view's
        // caption.
        gConnectionDescription = "IP:127.0.0.1 Port:502";
        gPreferences->IntParameter(Pref::CommunicationsNetAddress, 7);
        ASSERT_EQ(gSensorSetup->Parameter(99, 3), ParameterStatus::Ok);
        gSensorSetup->DefaultData();
        gSensorSetup->Fields().HardwareVersion = 1003;
        gSensorSetup->Fields().FirmwareVersion = 1047;
        gSensorSetup->Fields().BootloaderVersion = 1004;
        gSensorSetup->Description("the sensor's own");
        gSensorSetup->SensorConnected(true);
        ASSERT_EQ(gFileSetup->Parameter(99, 9), ParameterStatus::Ok);
        gFileSetup->DefaultData();
        gFileSetup->Description("from the file");
        gFileSetup->filename("/home/user/Configurations/tank 3.cfg");
        gFileSetup->FileConnected(true);
        // Both items start disabled; enabling them lets the tests switch to these views.
        form->tbrSensor->setEnabled(true);
        form->tbrFile->setEnabled(true);
    }
};

TEST_F(Views, EachViewSetsItsCaptionFrameToolsAndDescription) {
    Recorder rec(form);
    const QString model = [](int i) { return gModelNames.value(i); }(0);
    // Per view: its number, caption, which frame shows, the tools it wants, edit box or label, the
    // calls it makes, the indicator, body temperature, and the order of the items' change events.
    const struct {
        clsToolBarItem* frmMainNew::*item;
        short view;
        QString caption;
        bool workspaceFrame, fileFrame;
        QStringList toolsOn;
        bool editBox;
        QString description;
        Calls calls;
        bool indicator, bodyTemp;
        QStringList changes;
    } views[] = {
        {&frmMainNew::tbrWorkspace,
         0,
         form->baseCaption + " - Workspace (" +
             gModelNames.value(int(gWorkspaceSetup->Parameter(99))) + ")",
         true,
         false,
         {"tbrWiring", "tbrAnalog", "tbrSwitches", "tbrMeasurements", "tbrTeach", "tbrLogging"},
         true,
         "",
         {"RedrawScreen", "ShowDistanceIndicator"},
         false,
         false,
         {"tbrWorkspace+", "tbrSensor-", "tbrFile-"}},
        {&frmMainNew::tbrSensor,
         1,
         form->baseCaption + " - Sensor = " + gModelNames.value(3) +
             " (H1003/F1047/B1004)  Network Address:7  IP:127.0.0.1 Port:502",
         false,
         false,
         {"tbrFront", "tbrLargeDisplay", "tbrStripChart", "tbrStatistics", "tbrLogging"},
         false,
         "the sensor's own",
         {"RedrawScreen", "ShowDistanceIndicator"},
         true,
         true,
         {"tbrSensor+", "tbrWorkspace-", "tbrFile-"}},
        {&frmMainNew::tbrFile,
         2,
         form->baseCaption + " - File (" + gModelNames.value(9) + ") = tank 3.cfg",
         false,
         true,
         {"tbrLogging"},
         false,
         "from the file",
         {"ShowDistanceIndicator", "RedrawScreen"},
         false,
         false,
         {"tbrFile+", "tbrWorkspace-", "tbrSensor-"}},
    };
    // Every view-dependent tool. Each view must want exactly those in its toolsOn and none of the
    // others.
    const QStringList tools = {"tbrWiring",     "tbrAnalog", "tbrSwitches",     "tbrMeasurements",
                               "tbrTeach",      "tbrFront",  "tbrLargeDisplay", "tbrStripChart",
                               "tbrStatistics", "tbrLogging"};
    // From every view into every view, and into the view already shown.
    for (const auto& from : views) {
        // Nine transitions in all, from each view into each view, including into the view already
        // shown.
        for (const auto& v : views) {
            (form->*from.item)->setState(true);
            rec.clear();
            (form->*v.item)->setState(true);
            SCOPED_TRACE(v.caption.toStdString() + " from view " + std::to_string(from.view));
            EXPECT_EQ(gCurrentView, v.view);
            EXPECT_EQ(form->windowTitle(), v.caption);
            EXPECT_EQ(!form->shpWorkspace->isHidden(), v.workspaceFrame);
            EXPECT_EQ(!form->shpFilespace->isHidden(), v.fileFrame);
            for (const QString& t : tools) {
                auto* item = form->findChild<clsToolBarItem*>(t);
                EXPECT_EQ(WindowGate::Wanted(item), v.toolsOn.contains(t)) << t.toStdString();
            }
            EXPECT_EQ(!form->SftMaskDescription->isHidden(), v.editBox);
            EXPECT_EQ(form->lblDescription->isHidden(), v.editBox);
            if (!v.editBox) {
                EXPECT_EQ(form->lblDescription->Caption(), v.description);
            }
            // The order differs by view: the File view calls ShowDistanceIndicator before
            // RedrawScreen, the others the other way round.
            EXPECT_EQ(rec.calls, v.calls);
            EXPECT_EQ(form->distanceIndicatorOn, v.indicator);
            EXPECT_EQ(!form->numBodyTemp->isHidden(), v.bodyTemp);
            // Entering runs before the peers' leaving, in the peers' order.
            EXPECT_EQ(rec.changes, v.changes);
            EXPECT_TRUE((form->*v.item)->State());
        }
    }
    EXPECT_TRUE(boxes.requests.empty());

    // The Workspace button's tip says what it does in and out of its view.
    BalloonToolTip* tips = modSetControlStyles::BalloonTTT(form);
    // One balloon tip object serves the window. The Workspace button's text is chosen by the
    // current view.
    ASSERT_TRUE(tips);
    form->tbrSensor->setState(true);
    EXPECT_TRUE(tips->tipFor(form->SftButtonWorkspace)->text.startsWith("Shows the Workspace"));
    form->tbrWorkspace->setState(true);
    EXPECT_TRUE(tips->tipFor(form->SftButtonWorkspace)->text.startsWith("The set-up you edit"));
}

TEST_F(Views, WorkspaceToolsFollowTheModel) {
    const struct {
        short model;
        bool teach;
        bool outputs;
    } cases[] = {{0, true, true},   {12, true, true},   {4, false, true},
                 {9, false, false}, {23, false, false}, {20, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        ASSERT_EQ(gWorkspaceSetup->Parameter(99, c.model), ParameterStatus::Ok);
        gWorkspaceSetup->DefaultData();
        // Parameter 12 is set to 1 after DefaultData, so Teach stays off even where it is enabled.
        ASSERT_EQ(gWorkspaceSetup->Parameter(12, 1), ParameterStatus::Ok); // push button off
        gWorkspaceSetup->Description("model " + QString::number(c.model));
        // The view is entered again for each model, since entering it applies the Workspace's
        // model to the tools.
        form->tbrWorkspace->setState(true);
        EXPECT_EQ(form->tbrTeach->Enabled(), c.teach);
        EXPECT_FALSE(form->tbrTeach->State());
        EXPECT_EQ(WindowGate::Wanted(form->tbrAnalog), c.outputs);
        EXPECT_EQ(WindowGate::Wanted(form->tbrSwitches), c.outputs);
        EXPECT_EQ(form->SftMaskDescription->Text(), "model " + QString::number(c.model));
    }
    // Parameter 12 back to 0 and UpdateTeachButton turn the Teach toggle on.
    ASSERT_EQ(gWorkspaceSetup->Parameter(12, 0), ParameterStatus::Ok);
    form->UpdateTeachButton();
    EXPECT_TRUE(form->tbrTeach->State());
}

// Which Defaults items can be chosen: the three submenus, the model items by index, and
// QN-PROTO1 (shown and enabled).
struct DefaultsState {
    // Whether the Standard, Serial and Trevo submenus can be opened.
    bool standard, serial, trevo;
    QList<int> models;
    bool proto;
    bool operator==(const DefaultsState&) const = default;
};

// Reads the three submenus and the QN-PROTO1 item, which must be both visible and enabled. It
// collects the ModelIndex of every other enabled model item, sorted so the menu order doesn't
// matter.
DefaultsState defaultsState(frmMainNew* form) {
    DefaultsState s{form->mnuStandard->menuAction()->isEnabled(),
                    form->mnuSerial->menuAction()->isEnabled(),
                    form->mnuTrevo->menuAction()->isEnabled(),
                    {},
                    form->mnuQNPROTO1Defaults->isVisible() &&
                        form->mnuQNPROTO1Defaults->isEnabled()};
    for (QAction* a : form->mnuModelDefaults) {
        if (a->isEnabled() && a != form->mnuQNPROTO1Defaults)
            s.models << a->property("ModelIndex").toInt();
    }
    std::sort(s.models.begin(), s.models.end());
    return s;
}

// No model enables everything but QN-PROTO1. Model 0 enables only Standard, 9 and 17 only Serial,
// 20 only Trevo, and 24 only QN-PROTO1. 25 and -1 enable nothing.
TEST_F(Views, DefaultsMenuOffersOnlyTheConnectedModel) {
    QList<int> all;
    for (int m = 0; m < 24; ++m)
        all << m;
    const struct {
        std::optional<int> model;
        DefaultsState expected;
    } cases[] = {
        {std::nullopt, {true, true, true, all, false}}, {0, {true, false, false, {0}, false}},
        {9, {false, true, false, {9}, false}},          {17, {false, true, false, {17}, false}},
        {20, {false, false, true, {20}, false}},        {24, {false, false, false, {}, true}},
        {25, {false, false, false, {}, false}},         {-1, {false, false, false, {}, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model.value_or(-100));
        form->EnableDefaultsMenu(c.model);
        EXPECT_EQ(defaultsState(form), c.expected);
    }
    // Entering the Workspace view applies it for the connection; leaving it disables every
    // model item and keeps the submenus.
    ASSERT_EQ(gSensorSetup->Parameter(99, 17), ParameterStatus::Ok);
    form->tbrWorkspace->setState(true);
    EXPECT_EQ(defaultsState(form), (DefaultsState{false, true, false, {17}, false}));
    EXPECT_EQ(form->findChild<QAction*>("mnuHMX300RMDefaults")->isEnabled(), true);
    // Leaving the Workspace disables every model item but keeps the submenu that was enabled.
    form->tbrSensor->setState(true);
    EXPECT_EQ(defaultsState(form), (DefaultsState{false, true, false, {}, false}));

    // Opened from the File view without a sensor: the Workspace view comes first.
    gSensorSetup->SensorConnected(false);
    form->tbrFile->setState(true);
    // Opening the Defaults menu from the File view switches to the Workspace first. With no
    // sensor, that enables every model.
    Q_EMIT form->mnuWorkspace->aboutToShow();
    EXPECT_EQ(gCurrentView, 0);
    EXPECT_TRUE(form->tbrWorkspace->State());
    EXPECT_EQ(defaultsState(form), (DefaultsState{true, true, true, all, false}));
}

TEST_F(Views, MenuBarHoldsItsItemsInOrder) {
    // Lists a menu's items as objectName=text, with "-" for each separator.
    const auto captions = [](const QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? "-" : a->objectName() + "=" + a->text());
        return out;
    };
    QStringList bar;
    for (QAction* a : form->menuBar()->actions())
        bar << a->menu()->objectName();
    EXPECT_EQ(bar, (QStringList{"mnuFile", "mnuEdit", "mnuSensor", "mnuWorkspace", "mnuHelp"}));
    EXPECT_EQ(
        captions(form->mnuFile),
        (QStringList{"mnuReadFile=Get File from Disk...", "mnuWriteFile=Save Workspace to Disk...",
                     "mnuUpdateFile=Save Retrieved File to Disk As...", "-",
                     "mnuExit=" + form->mnuExit->text()}));
    EXPECT_EQ(captions(form->mnuEdit), QStringList{"mnuPreferences=User Preferences..."});
    EXPECT_EQ(
        captions(form->mnuSensor),
        (QStringList{
            "mnuConnect=Connect...", "mnuDisconnect=Disconnect", "mnuNetList=Group Control...", "-",
            "mnuReadSensor=Move Sensor to Workspace", "mnuWriteSensor=Move Workspace to Sensor",
            "-", "mnuCommunication=Communications...", "-",
            "mnuFirmwareUpdate=Update Sensor Firmware...", "mnuLoopback=RS232 Loopback Test...",
            "mnuAnalogTest=Output Test...", "mnuRTCompCal=Reference Target Calibration...",
            "mnuRangeTest=Sensor Target Range Test..."}));
    EXPECT_EQ(
        captions(form->mnuHelp),
        (QStringList{"mnuNewFeaturesAlt=New Features", "mnuOverview=Manual", "-",
                     "mnuSuggestion=Make a Suggestion...", "mnuProbem=Report a Problem...",
                     "mnuWebsite=Web Site...", "-", "mnuWebFirmwareUpdate=Check for Updates...",
                     "mnuEmailDiag=Send SENSOR configuration to Dravo...", "-",
                     "mnuAbout=" + form->mnuAbout->text()}));
    EXPECT_FALSE(form->mnuEmailDiag->isVisible()) << "the dump item is hidden";
    const QStringList defaults = captions(form->mnuWorkspace);
    // Five items: the three submenus, QN-PROTO1, and Misc. The first item's submenu is Standard.
    ASSERT_EQ(defaults.size(), 5);
    EXPECT_EQ(defaults[3], "mnuQNPROTO1Defaults=Default QN-PROTO1 Settings");
    EXPECT_EQ(defaults[4], "mnuMisc=Misc. Features..."); // never shown
    EXPECT_EQ(form->mnuWorkspace->actions()[0]->menu(), form->mnuStandard);

    // Each submenu: its disabled headings and its models; each caption is its model's name
    // without the series.
    const struct {
        QMenu* menu;
        QStringList names;
    } subs[] = {
        {form->mnuStandard,
         {"GENERAL PURPOSE", "mnuVEDO64S2Defaults", "mnuVEDO64S1KDefaults", "mnuVEDO64S1Defaults",
          "mnuVEDO42SDefaults", "mnuVEDO53SDefaults", "mnuVEDO47PDefaults", "CHEMICALLY RESISTANT",
          "mnuHMX100Defaults", "mnuHMX120Defaults", "mnuHMX300Defaults", "mnuHMX500Defaults",
          "LONG RANGE", "mnuDX3000Defaults"}},
        {form->mnuSerial,
         {"GENERAL PURPOSE", "mnuVEDO64S2ADefaults", "mnuVEDO64S1KADefaults", "mnuQNRM64S1Defaults",
          "mnuQNRM42SDefaults", "mnuQNRM53SDefaults", "mnuDAVE47ZDefaults", "CHEMICALLY RESISTANT",
          "mnuHMX100RMDefaults", "mnuHMX120RMDefaults", "mnuHMX300RMDefaults",
          "mnuHMX500RMDefaults", "LONG RANGE", "mnuDX3000RMDefaults"}},
        {form->mnuTrevo, {"mnuTrevoEDefaults", "mnuTrevoDefaults"}},
    };
    int models = 0;
    for (const auto& sub : subs) {
        QStringList names;
        for (QAction* a : sub.menu->actions()) {
            // Items without a ModelIndex are headings and must be disabled. Items with one are
            // models.
            if (a->property("ModelIndex").isValid()) {
                names << a->objectName();
                ++models;
                const int index = a->property("ModelIndex").toInt();
                // DefaultsSubmenuOf maps a model index to its submenu: 0 Standard, 1 Serial, 2
                // Trevo.
                EXPECT_EQ(frmMainNew::DefaultsSubmenuOf(index), sub.menu == form->mnuStandard ? 0
                                                                : sub.menu == form->mnuSerial ? 1
                                                                                              : 2);
                // IsREMOTE holds exactly for the Serial submenu's models.
                EXPECT_EQ(modModelModule::IsREMOTE(short(index)), sub.menu == form->mnuSerial);
                EXPECT_TRUE(gModelNames.value(index).startsWith(a->text()))
                    << a->objectName().toStdString();
            } else {
                names << a->text();
                EXPECT_FALSE(a->isEnabled());
            }
        }
        EXPECT_EQ(names, sub.names);
    }
    // 24 model items across the submenus. mnuModelDefaults adds QN-PROTO1 as index 24, making 25.
    EXPECT_EQ(models, 24);
    EXPECT_EQ(form->mnuModelDefaults.size(), 25);
    EXPECT_EQ(form->mnuQNPROTO1Defaults->property("ModelIndex").toInt(), 24);
    EXPECT_EQ(form->findChild<QAction*>("mnuQNRM64S1Defaults")->property("ModelIndex"), 9);
    EXPECT_EQ(form->findChild<QAction*>("mnuVEDO64S1Defaults")->property("ModelIndex"), 0);
}

TEST_F(Views, CompareIconsShowAndBlinkAndOpenTheirReports) {
    const struct {
        // Whether a sensor is connected and a file loaded, and whether each differs from the
        // Workspace. A side differs only in the cases where it is present.
        bool connected, fileLoaded, sensorDiffers, fileDiffers;
    } cases[] = {
        {false, false, false, false}, {true, false, false, false}, {true, false, true, false},
        {false, true, false, false},  {false, true, false, true},  {true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1%2%3%4")
                         .arg(c.connected)
                         .arg(c.fileLoaded)
                         .arg(c.sensorDiffers)
                         .arg(c.fileDiffers)
                         .toStdString());
        // All three set-ups start equal. The Sensor is made to differ by parameter 31 plus one,
        // the File by its description.
        clsSensor::Copy(*gWorkspaceSetup, *gSensorSetup);
        clsSensor::Copy(*gWorkspaceSetup, *gFileSetup);
        if (c.sensorDiffers) {
            ASSERT_EQ(gSensorSetup->Parameter(31, gWorkspaceSetup->Parameter(31) + 1),
                      ParameterStatus::Ok);
        }
        if (c.fileDiffers)
            gFileSetup->Description("another text");
        gSensorSetup->SensorConnected(c.connected);
        gFileSetup->FileConnected(c.fileLoaded);
        form->UpdateCompareIcons();
        EXPECT_EQ(form->sensorNotEqual, c.sensorDiffers);
        EXPECT_EQ(form->fileNotEqual, c.fileDiffers);
        // An equal icon needs its side present and equal. A not-equal icon follows the difference
        // alone.
        EXPECT_EQ(!form->imgSensorEqual->isHidden(), c.connected && !c.sensorDiffers);
        EXPECT_EQ(!form->imgSensorNotEqual->isHidden(), c.sensorDiffers);
        EXPECT_EQ(!form->imgFileEqual->isHidden(), c.fileLoaded && !c.fileDiffers);
        EXPECT_EQ(!form->imgFileNotEqual->isHidden(), c.fileDiffers);
        // The timer blinks what differs, one phase a tick, and nothing else.
        for (int tick = 1; tick <= 2; ++tick) {
            form->timSensorConnected_Timer();
            const bool phase = tick % 2 == 0;
            EXPECT_EQ(!form->imgSensorNotEqual->isHidden(), c.sensorDiffers && phase);
            EXPECT_EQ(!form->imgFileNotEqual->isHidden(), c.fileDiffers && phase);
            EXPECT_EQ(!form->imgSensorEqual->isHidden(), c.connected && !c.sensorDiffers);
            EXPECT_EQ(!form->imgFileEqual->isHidden(), c.fileLoaded && !c.fileDiffers);
        }
    }

    // The reports: the Workspace first in the Sensor report, second in the File report.
    boxes.clear();
    // The last case leaves both sides differing, so both reports open.
    form->imgSensorNotEqual_Click();
    form->imgFileNotEqual_Click();
    ASSERT_EQ(boxes.requests.size(), 2u);
    // The report header is 43 spaces, then the first column's name padded to 33, the second's name
    // and CRLF.
    const auto header = [](const QString& a, const QString& b) {
        return QString(43, ' ') + a.leftJustified(33) + b + "\r\n";
    };
    for (const auto& [box, first, second] : {std::tuple{boxes.requests[0], "Workspace", "Sensor"},
                                             std::tuple{boxes.requests[1], "File", "Workspace"}}) {
        EXPECT_EQ(box.kind, MessageService::BoxKind::Big);
        EXPECT_EQ(box.boxType, BoxWarning);
        EXPECT_EQ(box.caption, "Compare Report");
        EXPECT_TRUE(box.text.startsWith(header(first, second))) << box.text.toStdString();
    }
    // Parameter 31's two values sit in the same 33-wide columns as the header.
    EXPECT_TRUE(boxes.requests[0].text.contains(
        QString::number(gWorkspaceSetup->Parameter(31)).leftJustified(33) +
        QString::number(gSensorSetup->Parameter(31))));
    EXPECT_TRUE(boxes.requests[1].text.contains("another text"));

    // A report that lists nothing is not shown; the equal Sensor's report is; the equal File
    // icon opens nothing.
    boxes.clear();
    // With everything equal again, both not-equal reports would list nothing, so neither opens.
    clsSensor::Copy(*gWorkspaceSetup, *gSensorSetup);
    clsSensor::Copy(*gWorkspaceSetup, *gFileSetup);
    form->UpdateCompareIcons();
    form->imgSensorNotEqual_Click();
    form->imgFileNotEqual_Click();
    EXPECT_TRUE(boxes.requests.empty());
    // Shown so the mouse clicks reach the icons.
    form->show();
    QTest::mouseClick(form->imgFileEqual, Qt::LeftButton);
    EXPECT_TRUE(boxes.requests.empty());
    // The equal Sensor icon opens an info report with the Sensor as its only column.
    QTest::mouseClick(form->imgSensorEqual, Qt::LeftButton);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].boxType, BoxInfo);
    EXPECT_EQ(boxes.requests[0].caption, "Sensor Report");
    EXPECT_TRUE(boxes.requests[0].text.startsWith(QString(43, ' ') + "Sensor\r\n"));
}

TEST_F(Views, DescriptionBoxStoresOnEnterOrLeavingAndRestoresOnEsc) {
    showAndActivate();
    form->tbrWorkspace->setState(true);
    clsSensor::Copy(*gWorkspaceSetup, *gSensorSetup);
    form->UpdateCompareIcons();
    ASSERT_TRUE(form->imgSensorEqual->isVisible());
    QLineEdit* edit = form->SftMaskDescription->edit();
    gWorkspaceSetup->Description("Tank 3");
    gSensorSetup->Description("Tank 3");
    form->UpdateTeachButton(); // puts the description into the box
    const QString stored = gWorkspaceSetup->Description();
    ASSERT_EQ(edit->text(), stored);

    // Esc: the stored text comes back, the Workspace and the icons stay as they were.
    edit->setFocus();
    QTest::keyClicks(edit, " more");
    EXPECT_EQ(edit->text(), stored + " more");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), stored);
    EXPECT_EQ(gWorkspaceSetup->Description(), stored);
    EXPECT_TRUE(form->imgSensorEqual->isVisible());
    // Esc also moves the focus to the Workspace button.
    EXPECT_TRUE(form->SftButtonWorkspace->hasFocus());

    // Enter stores it and compares again.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "Tank 3, north side");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(gWorkspaceSetup->Description(), "Tank 3, north side");
    EXPECT_TRUE(form->SftButtonWorkspace->hasFocus());
    // The stored description now differs from the Sensor's, so the compare turns to not-equal.
    EXPECT_TRUE(form->imgSensorNotEqual->isVisible());

    // So does leaving the box for another control of the window.
    edit->setFocus();
    QTest::keyClicks(edit, "!");
    // Moving the focus to another control stores the box's text, just as Enter does.
    form->numPollPeriod->edit()->setFocus();
    EXPECT_EQ(gWorkspaceSetup->Description(), "Tank 3, north side!");

    // 32 characters at most, and no control characters, typed or pasted.
    edit->setFocus();
    edit->selectAll();
    // 33 characters typed, 32 kept.
    QTest::keyClicks(edit, QString(33, 'x'));
    EXPECT_EQ(edit->text(), QString(32, 'x'));
    edit->clear();
    QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClicks(edit, "a");
    // Inserted text loses its tab, line break and 0x01, so only the letters remain.
    edit->insert("b\tc\x01"
                 "d\ne");
    EXPECT_EQ(edit->text(), "abcde");
}

// Editing keys as X11 delivers them: Ctrl+letter carries its control character as text,
// Delete carries DEL. They must reach the box; only the text is kept free of control characters.
TEST_F(Views, DescriptionBoxTakesEditingKeysAndKeepsControlCharactersOut) {
    showAndActivate();
    form->tbrWorkspace->setState(true);
    QLineEdit* edit = form->SftMaskDescription->edit();
    gWorkspaceSetup->Description("<describe configuration here>");
    form->UpdateTeachButton();
    // Sends one key together with its text, as X11 delivers it: Ctrl+A carries "\x01", Delete
    // carries "\x7f".
    const auto key = [&](Qt::Key k, const char* text, Qt::KeyboardModifiers m = {}) {
        QTest::sendKeyEvent(QTest::Click, edit, k, QString::fromLatin1(text), m);
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;

    // Ctrl+A selects everything, so typing replaces the placeholder.
    edit->setFocus();
    edit->setCursorPosition(0);
    // Ctrl+A must select everything despite carrying a control character as text.
    key(Qt::Key_A, "\x01", ctrl);
    EXPECT_EQ(edit->selectedText(), "<describe configuration here>");
    QTest::keyClicks(edit, "Tank");
    EXPECT_EQ(edit->text(), "Tank");

    // Delete removes the character after the cursor.
    edit->setCursorPosition(0);
    key(Qt::Key_Delete, "\x7f");
    EXPECT_EQ(edit->text(), "ank");

    // Ctrl+Z undoes it; Ctrl+C copies, Ctrl+X cuts.
    key(Qt::Key_Z, "\x1a", ctrl);
    EXPECT_EQ(edit->text(), "Tank");
    key(Qt::Key_A, "\x01", ctrl);
    key(Qt::Key_C, "\x03", ctrl);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Tank");
    key(Qt::Key_X, "\x18", ctrl);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Tank");

    // Ctrl+V of a text with a line break and a tab: pasted without them.
    QGuiApplication::clipboard()->setText("Tank 3\r\nnorth\tside");
    key(Qt::Key_V, "\x16", ctrl);
    EXPECT_EQ(edit->text(), "Tank 3northside");

    // Control characters typed on their own never get in.
    for (const char* c : {"\x01", "\x07", "\x1f", "\x7f"})
        key(Qt::Key_unknown, c);
    EXPECT_EQ(edit->text(), "Tank 3northside");

    // Enter stores what the keys made, and nothing of the placeholder.
    key(Qt::Key_Return, "\r");
    EXPECT_EQ(gWorkspaceSetup->Description(), "Tank 3northside");
}

TEST_F(Views, EnteringTheWorkspaceClosesTheLiveWindowsAndTheSensorViewShowsThemAgain) {
    struct Live : QWidget, LiveWindow {
        // Each Reinitialize appends the window's name to one shared static list. The test clears
        // it first.
        void Reinitialize() override { order() << objectName(); }
        static QStringList& order() {
            static QStringList o;
            return o;
        }
    };
    Live::order().clear();
    std::map<QString, QPointer<Live>> live;
    for (const char* name : {"frmStripChart", "frmStatistics", "frmLargeDisplay"}) {
        auto* w = new Live;
        w->setObjectName(name);
        // Registered so the window finds them by name.
        WindowRegistry::add(w);
        live[name] = w;
    }
    form->tbrSensor->setState(true);
    form->tbrStatistics->setState(true);
    live["frmStatistics"]->show();
    live["frmLargeDisplay"]->show();

    // Only the shown windows are reinitialized: LargeDisplay, then Statistics. StripChart is never
    // shown.
    form->ReinitializeLiveWindows();
    EXPECT_EQ(Live::order(), (QStringList{"frmLargeDisplay", "frmStatistics"}));

    // The File view leaves them open and disables their toggles; the toggles keep their state.
    form->tbrFile->setState(true);
    EXPECT_TRUE(live["frmStatistics"]->isVisible());
    EXPECT_FALSE(WindowGate::Wanted(form->tbrStatistics));
    EXPECT_TRUE(form->tbrStatistics->State());

    form->tbrWorkspace->setState(true);
    // Runs the event loop and the pending deferred deletions, so unloaded windows are gone and
    // their QPointers read null.
    Wait::yieldFor(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(live["frmStatistics"].isNull());
    EXPECT_TRUE(live["frmLargeDisplay"].isNull());
    EXPECT_FALSE(live["frmStripChart"].isNull()); // not shown: not unloaded
    // Statistics' toggle keeps its state after its window is unloaded.
    EXPECT_TRUE(form->tbrStatistics->State());

    // Back in the Sensor view a window whose toggle is on is shown again (here a loaded one).
    auto* stats = new Live;
    stats->setObjectName("frmStatistics");
    WindowRegistry::add(stats);
    form->tbrSensor->setState(true);
    EXPECT_TRUE(stats->isVisible());
    EXPECT_FALSE(live["frmStripChart"]->isVisible());
    // Deleted here, because entering the Sensor view did not unload these windows.
    delete stats;
    delete live["frmStripChart"].data();
}

TEST_F(Views, ItemsStayDisabledWhileTheirWindowCannotBeOpened) {
    // Taking the windows out of the table makes their items unavailable. They stay disabled even
    // when wanted.
    const auto connect = WindowTable::take("frmConnectSensor");
    const auto notes = WindowTable::take("frmEdit");
    gSensorSetup->SensorConnected(false);
    form->timSensorConnected_Timer();
    EXPECT_TRUE(WindowGate::Wanted(form->mnuConnect));
    EXPECT_FALSE(form->mnuConnect->isEnabled());
    form->SetItemEnabled(form->tbrNotes, true);
    EXPECT_TRUE(WindowGate::Wanted(form->tbrNotes));
    EXPECT_FALSE(form->tbrNotes->Enabled());
    // With the windows back, the same wishes enable them.
    WindowTable::add("frmConnectSensor", connect);
    WindowTable::add("frmEdit", notes);
    // One tick while connected and one while not, so the timer sets mnuConnect's wish again now
    // that its window is back.
    gSensorSetup->SensorConnected(true);
    form->timSensorConnected_Timer();
    gSensorSetup->SensorConnected(false);
    form->timSensorConnected_Timer();
    EXPECT_TRUE(form->mnuConnect->isEnabled());
    form->SetItemEnabled(form->tbrNotes, true);
    EXPECT_TRUE(form->tbrNotes->Enabled());
}

TEST_F(Views, PressesAndDropsAtDisabledButtonsAndHiddenIconsReachTheToolbarFrame) {
    // The file commands they start ask for a file; here the user cancels.
    FileDialogService::ScriptedResponder files;
    // Every file dialog the commands open is cancelled by the scripted responder.
    FileDialogService::ScopedResponder cancel(&files);
    QStringList calls;
    form->callTrace = [&](const QString& m) { calls << m; };
    form->tbrFile->setEnabled(false);
    form->imgSensorNotEqual->hide();
    showAndActivate();
    QWindow* window = form->windowHandle();
    // The press and release go to the window handle at the widget's centre, so Qt delivers them to
    // whatever is there, as with a real click.
    const auto pressAt = [&](QWidget* w) {
        calls.clear();
        const QPoint at = w->mapTo(form, w->rect().center());
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        return calls;
    };
    // A press on the disabled File button reaches the frame, which starts Get File; its dialog is
    // then cancelled.
    EXPECT_EQ(pressAt(form->SftButtonFile), (Calls{"fraToolbar_MouseDown", "mnuReadFile_Click"}));
    // The hidden icon's press reaches the frame, which starts nothing.
    EXPECT_EQ(pressAt(form->imgSensorNotEqual), Calls{"fraToolbar_MouseDown"});
    // An enabled button takes its press itself.
    EXPECT_FALSE(pressAt(form->SftButtonWorkspace).contains("fraToolbar_MouseDown"));

    // A drag entering at a disabled button is the frame's, and so is its drop; one entering
    // at an enabled space button is the button's.
    const auto dropAt = [&](QWidget* w, const QMimeData* data) {
        // Sends the drag's enter and then its drop straight to the widget, both at its centre.
        calls.clear();
        const QPoint at = w->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(w, &enter);
        QDropEvent drop(at, Qt::CopyAction, data, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(w, &drop);
        return calls;
    };
    // The toolbar's own drag data; only this kind is accepted by the buttons and the frame.
    std::unique_ptr<QMimeData> ours(PictureButton::DragData("WORKSPACE"));
    // WORKSPACE dropped on the disabled File button goes to the frame, which saves the Workspace
    // to a file.
    EXPECT_EQ(dropAt(form->SftButtonFile, ours.get()),
              (Calls{"fraToolbar_OLEDragDrop", "mnuWriteFile_Click"}));
    QStringList drops;
    QObject::connect(form->tbrSensor, &clsToolBarItem::Drop, [&](const QString& m) { drops << m; });
    form->tbrSensor->setEnabled(true);
    // The enabled Sensor button takes the drop itself. It emits Drop with the message and starts
    // the Workspace-to-Sensor move.
    EXPECT_EQ(dropAt(form->SftButtonSensor, ours.get()), Calls{"mnuWriteSensor_Click"});
    EXPECT_EQ(drops, QStringList{"WORKSPACE"});
    // Plain text with the same word is not the toolbar's drag data, so neither button nor frame
    // acts on it.
    QMimeData foreign;
    foreign.setText("WORKSPACE");
    EXPECT_EQ(dropAt(form->SftButtonFile, &foreign), Calls{});
    EXPECT_EQ(dropAt(form->SftButtonSensor, &foreign), Calls{});
    EXPECT_EQ(drops, QStringList{"WORKSPACE"});
}

TEST_F(MainWindow, ConnectingShowsTheSensorViewAndDisconnectTheWorkspace) {
    sim::SimOptions options;
    options.modelId = 3000;
    auto simulator = startSimOnFourDigitPort(options);
    ASSERT_TRUE(simulator);
    sim::SimulatedSensor& sensor = *simulator;
    const int port = sensor.tcpPort();
    storePreferences([](clsTollvaneINI& p) {
        p.BoolParameter(Pref::CommunicationsCopyWorkspace, true);
        p.BoolParameter(Pref::MainScreenDoPolling, true);
    });
    // The load argument makes the window connect on its own to the simulator's port. The view
    // starts at the Workspace with the connection timer running.
    load(QStringLiteral("AUTO IP1,127.0.0.1,%1").arg(port));
    EXPECT_EQ(gCurrentView, 0);
    EXPECT_TRUE(form->tbrWorkspace->State());
    EXPECT_TRUE(form->timSensorConnected->isActive());
    showAndActivate();
    // Up to 15 s for the automatic connection. A failure reports any boxes shown.
    ASSERT_TRUE(Wait::until([] { return gSensorSetup && gSensorSetup->SensorConnected(); }, 15000))
        << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(gCurrentView, 1);
    EXPECT_TRUE(form->tbrSensor->State() && form->tbrSensor->Enabled());
    EXPECT_TRUE(form->windowTitle().startsWith(form->baseCaption + " - Sensor = "));
    // The caption ends with network address 1 and the simulator's IP and port.
    EXPECT_TRUE(form->windowTitle().endsWith(
        QStringLiteral("  Network Address:1  IP:127.0.0.1 Port:%1").arg(port)))
        << form->windowTitle().toStdString();
    // The Workspace took the sensor's set-up: equal.
    EXPECT_TRUE(form->imgSensorEqual->isVisible());
    EXPECT_FALSE(form->sensorNotEqual);
    // Live readings reach the window, and the watchdog stays quiet over some ticks.
    ASSERT_TRUE(Wait::until([&] { return !form->numBodyTemp->Text().isEmpty(); }, 20000));
    // The body temperature reading is shown in degrees with " C".
    EXPECT_TRUE(form->numBodyTemp->Text().endsWith(" C"));
    int readings = 0;
    QObject::connect(gModbus, &clsModbus::NewTaskData, form, [&] { ++readings; });
    ASSERT_TRUE(Wait::until([&] { return readings >= 6; }, 10000)); // 3 s at 500 ms
    // Neither the no-communications label nor the polling frame shows while readings arrive.
    EXPECT_FALSE(form->lblNoCommunications->isVisible());
    EXPECT_FALSE(form->fraPolling->isVisible());
    EXPECT_TRUE(boxes.requests.empty()) << boxes.texts().join(" | ").toStdString();

    // Statistics is turned on before Disconnect, to see the disconnect turn it off.
    form->tbrStatistics->setState(true);
    // Disconnect returns to the Workspace, disables the Sensor button, hides both sensor icons and
    // enables the Standard and Serial submenus again.
    form->mnuDisconnect->trigger();
    EXPECT_EQ(gCurrentView, 0);
    EXPECT_TRUE(form->tbrWorkspace->State());
    EXPECT_FALSE(form->tbrSensor->Enabled());
    EXPECT_FALSE(form->tbrStatistics->State());
    EXPECT_FALSE(form->imgSensorEqual->isVisible());
    EXPECT_FALSE(form->imgSensorNotEqual->isVisible());
    EXPECT_TRUE(form->mnuStandard->menuAction()->isEnabled() &&
                form->mnuSerial->menuAction()->isEnabled());
}

} // namespace
