// The main window's menu bar as a whole, built around the life cycle's File, Sensor and Help
// items, and the one routine that enables its items and the toolbar's (the window gate). The
// commands behind the items come with the main window's commands.
#include "mainwindow/frmMainNew.h"
#include "ui/clsToolBarItem.h"

#include "platform/WindowRegistry.h"
#include "ui/WindowGate.h"
#include "ui/WindowTable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Each item is inserted before the given action, or appended when before is null. The menu is the
// action's parent.
QAction* item(QMenu* menu, QAction* before, const char* name, const char* caption) {
    auto* action = new QAction(QString::fromLatin1(caption), menu);
    action->setObjectName(QString::fromLatin1(name));
    menu->insertAction(before, action);
    return action;
}

// The submenu's own action is named with an "Item" suffix, for example mnuStandardItem.
QMenu* submenu(QMenu* parent, const char* name, const char* caption) {
    QMenu* menu = parent->addMenu(QString::fromLatin1(caption));
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
    return menu;
}

// A heading is a disabled action, so it shows as a label that cannot be chosen.
void heading(QMenu* menu, const char* name, const char* caption) {
    QAction* h = menu->addAction(QString::fromLatin1(caption));
    h->setObjectName(QString::fromLatin1(name));
    h->setEnabled(false);
}

// The Defaults items: submenu (0 Standard, 1 Serial Only, 2 Trevo Series, 3 the menu itself),
// heading before the item (0 none), control, caption, model index.
struct DefaultsRow {
    // This is an index into the submenus array in BuildMenuBar; a value of 3 puts the item
    // directly on the Defaults menu.
    int submenu;
    // headingNames has rows only for submenus 0 and 1, so a non-zero heading is allowed only in
    // rows for those two submenus.
    int heading; // 1 GENERAL PURPOSE, 2 CHEMICALLY RESISTANT, 3 LONG RANGE
    const char* name;
    const char* caption;
    // Stored on the action as its ModelIndex property.
    int model;
};

// Rows are added in this order, so each heading comes right before its group. The QN-PROTO1 row
// must stay last, because BuildMenuBar takes it as the list's last entry.
const DefaultsRow kDefaults[] = {
    {0, 1, "mnuVEDO64S2Defaults", "Quarrotone 3", 1},
    {0, 0, "mnuVEDO64S1KDefaults", "Quarrotone 12", 12},
    {0, 0, "mnuVEDO64S1Defaults", "Quarrotone 14", 0},
    {0, 0, "mnuVEDO42SDefaults", "Quarrotone 30", 2},
    {0, 0, "mnuVEDO53SDefaults", "Quarrotone 50", 3},
    {0, 0, "mnuVEDO47PDefaults", "Quarrotone 50 PVC", 7},
    {0, 2, "mnuHMX100Defaults", "Quarrotone ARMR 10", 4},
    {0, 0, "mnuHMX120Defaults", "Quarrotone ARMR 12", 22},
    {0, 0, "mnuHMX300Defaults", "Quarrotone ARMR 20", 5},
    {0, 0, "mnuHMX500Defaults", "Quarrotone ARMR 35", 6},
    {0, 3, "mnuDX3000Defaults", "Quarrotone TARN 72", 8},
    {1, 1, "mnuVEDO64S2ADefaults", "Quarrotone 3", 13},
    {1, 0, "mnuVEDO64S1KADefaults", "Quarrotone 12", 14},
    {1, 0, "mnuQNRM64S1Defaults", "Quarrotone 14", 9},
    {1, 0, "mnuQNRM42SDefaults", "Quarrotone 30", 10},
    {1, 0, "mnuQNRM53SDefaults", "Quarrotone 50", 11},
    {1, 0, "mnuDAVE47ZDefaults", "Quarrotone 50 PVC", 15},
    {1, 2, "mnuHMX100RMDefaults", "Quarrotone ARMR 10", 16},
    {1, 0, "mnuHMX120RMDefaults", "Quarrotone ARMR 12", 23},
    {1, 0, "mnuHMX300RMDefaults", "Quarrotone ARMR 20", 17},
    {1, 0, "mnuHMX500RMDefaults", "Quarrotone ARMR 35", 18},
    {1, 3, "mnuDX3000RMDefaults", "Quarrotone TARN 72", 19},
    {2, 0, "mnuTrevoEDefaults", "Quarrotone Trevo-E 12", 20},
    {2, 0, "mnuTrevoDefaults", "Quarrotone Trevo 12", 21},
    {3, 0, "mnuQNPROTO1Defaults", "Default QN-PROTO1 Settings", 24},
};

} // namespace

// The menus and actions that items are inserted around (mnuFile, mnuExit, mnuSensor, mnuHelp,
// mnuAbout) must already exist, as must mnuConnect, which is given to the gate below.
void frmMainNew::BuildMenuBar() {
    // File: the set-up file commands before Exit.
    mnuReadFile = item(mnuFile, mnuExit, "mnuReadFile", "Get File from Disk...");
    mnuWriteFile = item(mnuFile, mnuExit, "mnuWriteFile", "Save Workspace to Disk...");
    mnuUpdateFile = item(mnuFile, mnuExit, "mnuUpdateFile", "Save Retrieved File to Disk As...");
    mnuFile->insertSeparator(mnuExit);

    // Edit, between File and Sensor.
    mnuEdit = new QMenu(QStringLiteral("&Edit"), this);
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    // Inserting before Sensor's action places Edit between File and Sensor.
    menuBar()->insertMenu(mnuSensor->menuAction(), mnuEdit);
    mnuPreferences = item(mnuEdit, nullptr, "mnuPreferences", "User Preferences...");

    // Sensor, after Connect and Disconnect.
    mnuNetList = item(mnuSensor, nullptr, "mnuNetList", "Group Control...");
    mnuSensor->addSeparator();
    mnuReadSensor = item(mnuSensor, nullptr, "mnuReadSensor", "Move Sensor to Workspace");
    mnuWriteSensor = item(mnuSensor, nullptr, "mnuWriteSensor", "Move Workspace to Sensor");
    mnuSensor->addSeparator();
    mnuCommunication = item(mnuSensor, nullptr, "mnuCommunication", "Communications...");
    mnuSensor->addSeparator();
    mnuFirmwareUpdate = item(mnuSensor, nullptr, "mnuFirmwareUpdate", "Update Sensor Firmware...");
    mnuLoopback = item(mnuSensor, nullptr, "mnuLoopback", "RS232 Loopback Test...");
    mnuAnalogTest = item(mnuSensor, nullptr, "mnuAnalogTest", "Output Test...");
    mnuRTCompCal = item(mnuSensor, nullptr, "mnuRTCompCal", "Reference Target Calibration...");
    mnuRangeTest = item(mnuSensor, nullptr, "mnuRangeTest", "Sensor Target Range Test...");

    // Defaults, before Help.
    mnuWorkspace = new QMenu(QStringLiteral("&Defaults"), this);
    mnuWorkspace->setObjectName(QStringLiteral("mnuWorkspace"));
    // Inserting before Help's action places Defaults just ahead of Help.
    menuBar()->insertMenu(mnuHelp->menuAction(), mnuWorkspace);
    mnuStandard = submenu(mnuWorkspace, "mnuStandard", "Standard");
    mnuSerial = submenu(mnuWorkspace, "mnuSerial", "Serial Only");
    mnuTrevo = submenu(mnuWorkspace, "mnuTrevo", "Trevo Series");
    QMenu* const submenus[] = {mnuStandard, mnuSerial, mnuTrevo, mnuWorkspace};
    const char* const headings[] = {"", "GENERAL PURPOSE", "CHEMICALLY RESISTANT", "LONG RANGE"};
    const char* const headingNames[2][4] = {
        {"", "mnuStandardGeneralPurpose", "mnuStandardChemicallyResistant", "mnuStandardLongRange"},
        {"", "mnuSerialGeneralPurpose", "mnuSerialChemicallyResistant", "mnuSerialLongRange"}};
    for (const DefaultsRow& r : kDefaults) {
        QMenu* menu = submenus[r.submenu];
        if (r.heading)
            heading(menu, headingNames[r.submenu][r.heading], headings[r.heading]);
        QAction* a = menu->addAction(QString::fromLatin1(r.caption));
        a->setObjectName(QString::fromLatin1(r.name));
        a->setProperty("ModelIndex", r.model);
        // Every row is collected here in table order, one action per model.
        mnuModelDefaults << a;
    }
    mnuQNPROTO1Defaults = mnuModelDefaults.last();
    // The QN-PROTO1 item is hidden.
    mnuQNPROTO1Defaults->setVisible(false);

    // Help, before About.
    mnuNewFeaturesAlt = item(mnuHelp, mnuAbout, "mnuNewFeaturesAlt", "New Features");
    mnuOverview = item(mnuHelp, mnuAbout, "mnuOverview", "Manual");
    mnuHelp->insertSeparator(mnuAbout);
    mnuSuggestion = item(mnuHelp, mnuAbout, "mnuSuggestion", "Make a Suggestion...");
    mnuProbem = item(mnuHelp, mnuAbout, "mnuProbem", "Report a Problem...");
    mnuWebsite = item(mnuHelp, mnuAbout, "mnuWebsite", "Web Site...");
    mnuHelp->insertSeparator(mnuAbout);
    mnuWebFirmwareUpdate = item(mnuHelp, mnuAbout, "mnuWebFirmwareUpdate", "Check for Updates...");
    mnuEmailDiag = item(mnuHelp, mnuAbout, "mnuEmailDiag", "Send SENSOR configuration to Dravo...");
    // The item starts hidden; ApplyConnectionTable switches only its enabled state.
    mnuEmailDiag->setVisible(false);
    // This is the only item whose click is connected in this file.
    connect(mnuEmailDiag, &QAction::triggered, this, &frmMainNew::mnuEmailDiag_Click);
    mnuHelp->insertSeparator(mnuAbout);

    // The windows the items open, for the gate.
    const struct {
        QObject* item;
        const char* window;
    } windows[] = {
        {mnuPreferences, "frmTollvanePrefs"},
        {mnuConnect, "frmConnectSensor"},
        {mnuNetList, "frmNetList"},
        {mnuCommunication, "frmCommunication"},
        {mnuFirmwareUpdate, "frmFieldUpdate"},
        {mnuLoopback, "frmLoopbackTest"},
        {mnuAnalogTest, "frmAnalogTest"},
        {mnuRTCompCal, "frmTRCalibrate"},
        {mnuRangeTest, "frmRangeTest"},
        {mnuWebFirmwareUpdate, "frmWebFirmwareUpdate"},
        {mnuEmailDiag, "frmEmailDiag"},
        {mnuAbout, "frmSplash"},
    };
    // Registers the window each item opens; WindowGate::Apply in SetItemEnabled uses these
    // registrations.
    for (const auto& w : windows)
        WindowGate::SetWindow(w.item, QString::fromLatin1(w.window));

    // The design's states; the status timer and the views switch the rest.
    for (QAction* a : {mnuPreferences, mnuFirmwareUpdate, mnuLoopback, mnuRTCompCal,
                       mnuNewFeaturesAlt, mnuOverview, mnuSuggestion, mnuProbem, mnuWebsite,
                       mnuWebFirmwareUpdate, mnuAbout, mnuReadFile})
        SetItemEnabled(a, true);
    SetItemEnabled(mnuCommunication, false);
    // The status timer shows this item only while connected, in the Sensor view, with parameters
    // 13 and 1 enabled.
    mnuRTCompCal->setVisible(false);
}

// Reuses a visible window with this name if the registry holds one; when several match, the last
// one found is used. Otherwise it creates a window that is deleted on close, so the next click
// makes a new one. If creation fails, nothing opens.
void frmMainNew::mnuEmailDiag_Click() {
    const QString name = QStringLiteral("frmEmailDiag");
    QWidget* window = nullptr;
    for (QObject* w : WindowRegistry::all())
        if (w && w->objectName() == name && w->property("visible").toBool())
            window = qobject_cast<QWidget*>(w);
    if (!window) {
        window = WindowTable::create(name, this);
        if (!window)
            return;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

// Toolbar items take the wanted state directly. Other items are enabled by the value
// WindowGate::Apply returns, which can differ from wanted. A target that is neither an action nor
// a menu only has Apply called on it.
void frmMainNew::SetItemEnabled(QObject* target, bool wanted) {
    if (auto* toolbarItem = qobject_cast<clsToolBarItem*>(target)) {
        toolbarItem->setEnabled(wanted); // the item applies the gate itself
        return;
    }
    const bool shown = WindowGate::Apply(target, wanted);
    if (auto* action = qobject_cast<QAction*>(target))
        action->setEnabled(shown);
    else if (auto* menu = qobject_cast<QMenu*>(target))
        menu->menuAction()->setEnabled(shown);
}
