#pragma once
// The main window: the program's one long-lived window. Its members are implemented in one file
// per group:
//   frmMainNewLayout.cpp     the window's design: fixed size, controls and their places
//   frmMainNewLifeCycle.cpp  Load, Activate, Unload, the "AUTO" command line, the window-wide key
//                            and mouse handlers, the help-tip images, Exit and About
//   frmMainNewConnect.cpp    Connect and Disconnect
//   frmMainNewCommands.cpp   the menu commands: model defaults, preferences, communications,
//                            sensor tools, help pages
//   frmMainNewTransfers.cpp  Group Control and the moves between the Workspace and the Sensor
//   frmMainNewFiles.cpp      the set-up file commands
//   frmMainNewToolbarCommands.cpp  the toolbar's commands, drops and presses at disabled buttons
//   frmMainNewUpdate.cpp     the start-up check for a newer program version
//   frmMainNewViews*.cpp     toolbar, views, menus by connection, status timer, live-data entry
//   frmMainNewDiagram*.cpp   the set-up diagram
//   frmMainNewLive*.cpp      the live displays over the diagram: meters, transistors, overlay
//
// Load and Unload are explicit steps: the start procedure loads the window, and its unload runs
// only when the window really closes (the close box, Exit, the end of the "PARAMS" mode), never
// from the destructor. A close while a command waits on the sensor is put off until the command
// has returned.
#include <QList>
#include <QMainWindow>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "diagram/clsBox.h"
#include "diagram/clsMarker2.h"
#include "diagram/clsPoint.h"

class AmpMeter;
class CaptionLabel;
class ImageControl;
class MaskedEdit;
class ModbusMaster;
class MyLabel;
class PictureButton;
class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QTimer;
class QUrl;
class Transistor;
class Voltmeter;
class DiagramCanvas;
class PictureBox;
class ProgressBar;
class SensorPicture;
class ShapeControl;
class clsLabelAndMarker2;
class clsLoadAndGo;
class clsSensor;
class ctlHysterisis;
class clsToolBarItem;

// The switch (1 or 2) whose hysteresis the pop-up showed last.
extern short gHysteresisSwitch;

class frmMainNew : public QMainWindow {
    Q_OBJECT
public:
    // The window's design; nothing of the run starts here (see Form_Load).
    explicit frmMainNew(QWidget* parent = nullptr);
    ~frmMainNew() override;

    // ---- Life cycle (frmMainNewLifeCycle.cpp) ------------------------------------------------
    // Starts the run: global objects, user folders, preferences, the "AUTO" command line and the
    // Workspace's first set-up. Runs once.
    void Form_Load();
    // Runs at every activation of the window (posted from the activation event), and once after
    // the window was first shown when no activation came before.
    void Form_Activate();
    // Ends the run in its fixed order; the global objects are gone afterwards. Runs once.
    void Form_Unload();
    bool IsLoaded() const { return loaded_; }
    bool IsUnloaded() const { return unloaded_; }

    // Key preview: every key pressed in the window, before its controls see it.
    void Form_KeyDown(int KeyCode, int Shift);
    // A mouse button pressed on the window's own surface (1 left, 2 right, 4 middle).
    void Form_MouseDown(int Button, int Shift, float X, float Y);

    void imgDisableTTT_Click();
    void imgEnableTTT_Click();
    void mnuExit_Click();
    void mnuAbout_Click();
    // Connect and Disconnect (frmMainNewConnect.cpp).
    void mnuConnect_Click();
    void mnuDisconnect_Click();
    // The start-up check for a newer program version (frmMainNewUpdate.cpp): run once by the
    // first activation, bounded in time, silent on every failure; no traffic while no update
    // site is configured.
    void CheckForProgramUpdate();
    // Downloads one file of the update site to a local path (an existing file there is removed
    // first); 0 on success.
    long DownloadFile(const QUrl& url, const QString& localPath);

    // ---- Commands (frmMainNewCommands.cpp, frmMainNewTransfers.cpp, frmMainNewFiles.cpp,
    //      frmMainNewToolbarCommands.cpp) ------------------------------------------------------
    // Commands do not nest: while one runs (it may wait on the sensor, or hold a modal window
    // open) every other command, drop and press on the toolbar frame does nothing. The toolbar's
    // toggles are put off until the running command has returned, so they never disagree with
    // their state.
    // The commands that commit a pending in-place edit first ask LG (below) and stop when its
    // pending value fails its checks.

    // Group Control and the moves (frmMainNewTransfers.cpp).
    void mnuNetList_Click();
    void mnuReadSensor_Click();
    void mnuWriteSensor_Click();
    // Set-up files (frmMainNewFiles.cpp).
    void mnuReadFile_Click();
    void mnuWriteFile_Click();
    void mnuUpdateFile_Click();

    // Menu commands (frmMainNewCommands.cpp).
    void LoadModelDefaults(int model);
    // A model item of the Defaults menu.
    void mnuModelDefaults_Click(int model);
    void mnuMisc_Click();
    void mnuPreferences_Click();
    void mnuCommunication_Click();
    void mnuFirmwareUpdate_Click();
    void mnuLoopback_Click();
    void mnuAnalogTest_Click();
    void mnuRTCompCal_Click();
    void mnuRangeTest_Click();
    void mnuNewFeaturesAlt_Click();
    void mnuOverview_Click();
    void mnuSuggestion_Click();
    void mnuProbem_Click();
    void mnuWebsite_Click();
    void mnuWebFirmwareUpdate_Click();
    void AppendInstructionLine(const QString& text);
    void AppendInstructionParagraph(const QString& text);
    // The firmware update's instructions, built afresh by each "Update Sensor Firmware...".
    QString instructionText;
    // The hidden "Misc. Features..." item of the Defaults menu.
    QAction* mnuMisc = nullptr;

    // Toolbar commands, drops and presses (frmMainNewToolbarCommands.cpp).
    void tbrNotes_Fire();
    void tbrWiring_Fire();
    void tbrAnalog_Fire();
    void tbrSwitches_Fire();
    void tbrMeasurements_Fire();
    void tbrFront_Fire();
    void tbrLogging_Fire();
    void tbrTeach_OnChange(bool State, bool PrevState);
    void tbrLargeDisplay_OnChange(bool State, bool PrevState);
    void tbrStripChart_OnChange(bool State, bool PrevState);
    void tbrStatistics_OnChange(bool State, bool PrevState);
    void tbrFile_Drop(const QString& Message);
    void tbrWorkspace_Drop(const QString& Message);
    void tbrSensor_Drop(const QString& Message);
    // The disabled File and Sensor buttons' clicks and the disabled File button's drop; the
    // toolbar frame's handlers find them by place.
    void hiddenButtonFile_Click();
    void hiddenButtonSensor_Click();
    void hiddenButtonFile_OLEDragDrop(const QString& Message);
    void XferProgress_Done();
    // Strictly inside the control's place less its last twip on the right and at the bottom; X
    // and Y in twips of the control's parent.
    static bool IsPointInControl(const QWidget* control, double X, double Y);

private:
    void ConnectCommands();        // the constructor: menu items and the animation
    void ConnectToolbarCommands(); // BuildToolbar: the items' events
    // Nothing may start: a command runs, or the in-place editor keeps its pending value.
    bool CommandBlocked();
    // The transfer animation from one space to another; the command goes on at once.
    void StartTransferAnimation(const QString& source, const QString& destination);
    // Opens a window of the table modally and gives the main window the focus back when it has
    // closed; `closed` sees the window before it goes. False when the table has no such dialog.
    bool ShowModalWindow(const QString& name,
                         const std::function<void(QWidget*)>& closed = nullptr);
    // The steps of Connect and Disconnect, also run from inside other commands.
    void Connect();
    void Disconnect();
    // Another sensor answered where the connected one was when the bus opened the lost
    // connection again: the connection ends as with Disconnect, and a message says so.
    void OtherSensorAnswered();
    void ReadSensorToWorkspace();
    void WriteWorkspaceToSensor();
    void ReadFile();
    void SaveWorkspace();
    void SaveFileAs();
    // A settings dialog from the toolbar; the Measure dialog adds the reference-target hint.
    void RunSettingsDialog(const QString& name, bool measure);
    // The File set-up copied into the Workspace by a drop.
    void CopyFileToWorkspace();
    // Shows or unloads a live window as its toggle's state says.
    void ApplyLiveToggle(clsToolBarItem* toggle, const QString& window);
    void OpenSitePage(const QString& path);

public:
    // ---- Toolbar, views, menus, status timer, live-data entry (frmMainNewViews*.cpp) ---------
    // Toolbar (frmMainNewToolbar.cpp). The buttons, captions, teach pictures and drag icons are
    // part of the design; BuildToolbar (Load) makes the fourteen items over them.
    void BuildToolbar();
    clsToolBarItem* tbrNotes = nullptr;
    clsToolBarItem* tbrFile = nullptr;
    clsToolBarItem* tbrWorkspace = nullptr;
    clsToolBarItem* tbrSensor = nullptr;
    clsToolBarItem* tbrWiring = nullptr;
    clsToolBarItem* tbrAnalog = nullptr;
    clsToolBarItem* tbrSwitches = nullptr;
    clsToolBarItem* tbrMeasurements = nullptr;
    clsToolBarItem* tbrTeach = nullptr;
    clsToolBarItem* tbrLogging = nullptr;
    clsToolBarItem* tbrFront = nullptr;
    clsToolBarItem* tbrLargeDisplay = nullptr;
    clsToolBarItem* tbrStripChart = nullptr;
    clsToolBarItem* tbrStatistics = nullptr;
    PictureButton* SftButtonNotes = nullptr;
    PictureButton* SftButtonFile = nullptr;
    PictureButton* SftButtonWorkspace = nullptr;
    PictureButton* SftButtonSensor = nullptr;
    PictureButton* SftButtonWiring = nullptr;
    PictureButton* SftButtonAnalog = nullptr;
    PictureButton* SftButtonSwitches = nullptr;
    PictureButton* SftButtonMeasurements = nullptr;
    PictureButton* SftButtonTeach = nullptr;
    PictureButton* SftButtonLogging = nullptr;
    PictureButton* SftButtonFront = nullptr;
    PictureButton* SftButtonLargeDisplay = nullptr;
    PictureButton* SftButtonStripChart = nullptr;
    PictureButton* SftButtonStatistics = nullptr;
    CaptionLabel* lblButtonNotes = nullptr;
    CaptionLabel* lblButtonFile = nullptr;
    CaptionLabel* lblButtonWorkspace = nullptr;
    CaptionLabel* lblButtonSensor = nullptr;
    CaptionLabel* lblButtonWiring = nullptr;
    CaptionLabel* lblButtonAnalog = nullptr;
    CaptionLabel* lblButtonSwitches = nullptr;
    CaptionLabel* lblButtonMeasurements = nullptr;
    CaptionLabel* lblButtonTeach = nullptr;
    CaptionLabel* lblButtonLogging = nullptr;
    CaptionLabel* lblButtonFront = nullptr;
    CaptionLabel* lblButtonLargeDisplay = nullptr;
    CaptionLabel* lblButtonStripchart = nullptr;
    CaptionLabel* lblButtonStatistics = nullptr;
    ImageControl* iconFile = nullptr; // the drag pictures of the three spaces, hidden
    ImageControl* iconWorkspace = nullptr;
    ImageControl* iconSensor = nullptr;
    ImageControl* picTeachOn = nullptr; // the sensor's push button disabled / enabled
    ImageControl* picTeachOff = nullptr;
    // The toolbar frame's own events: a press (also one at a disabled button or a hidden
    // compare icon, which pass it on) and the drop of a toolbar drag; X and Y in twips of the
    // frame. Their commands: frmMainNewToolbarCommands.cpp.
    void fraToolbar_MouseDown(int Button, int Shift, float X, float Y);
    void fraToolbar_OLEDragDrop(const QString& Message, float X, float Y);

    // Menu bar (frmMainNewMenus.cpp), around the life cycle's File, Sensor and Help items.
    QAction* mnuReadFile = nullptr;
    QAction* mnuWriteFile = nullptr;
    QAction* mnuUpdateFile = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuPreferences = nullptr;
    QAction* mnuNetList = nullptr;
    QAction* mnuReadSensor = nullptr;
    QAction* mnuWriteSensor = nullptr;
    QAction* mnuCommunication = nullptr;
    QAction* mnuFirmwareUpdate = nullptr;
    QAction* mnuLoopback = nullptr;
    QAction* mnuAnalogTest = nullptr;
    QAction* mnuRTCompCal = nullptr;
    QAction* mnuRangeTest = nullptr;
    QMenu* mnuWorkspace = nullptr; // "Defaults"
    QMenu* mnuStandard = nullptr;
    QMenu* mnuSerial = nullptr;
    QMenu* mnuTrevo = nullptr;
    // The 25 model items in menu order, each with its model index as property "ModelIndex";
    // the last is mnuQNPROTO1Defaults.
    QList<QAction*> mnuModelDefaults;
    QAction* mnuQNPROTO1Defaults = nullptr;
    QAction* mnuNewFeaturesAlt = nullptr;
    QAction* mnuOverview = nullptr;
    QAction* mnuSuggestion = nullptr;
    QAction* mnuProbem = nullptr;
    QAction* mnuWebsite = nullptr;
    QAction* mnuWebFirmwareUpdate = nullptr;
    // Help "Send SENSOR configuration to Dravo...": hidden; enabled while a sensor is connected.
    QAction* mnuEmailDiag = nullptr;
    // Shows the diagnostic dump window modeless (the one already open, if any).
    void mnuEmailDiag_Click();
    // Enables or disables a menu item, a submenu or a toolbar item: the one routine through
    // which they are enabled (the window gate, ui/WindowGate.h).
    void SetItemEnabled(QObject* item, bool wanted);

    // Views, compare icons, description box, Defaults menu, live windows (frmMainNewViews.cpp).
    void tbrWorkspace_OnChange(bool State, bool PrevState);
    void tbrSensor_OnChange(bool State, bool PrevState);
    void tbrFile_OnChange(bool State, bool PrevState);
    void UpdateCompareIcons();
    void imgFileNotEqual_Click();
    void imgSensorEqual_Click();
    void imgSensorNotEqual_Click();
    void UpdateTeachButton();
    void UpdateOutputButtons();
    void SftMaskDescription_KeyPress(int& KeyAscii);
    void SftMaskDescription_LostFocus();
    void mnuWorkspace_Click();
    void mnuStandard_Click();
    // The Defaults menu for a connected sensor's model index, or for no sensor (nullopt).
    void EnableDefaultsMenu(std::optional<int> connectedModel);
    // The submenu of a model's defaults item: 0 Standard, 1 Serial Only, 2 Trevo Series, -1 none.
    static int DefaultsSubmenuOf(int model);
    void UnloadLiveWindows();
    void ReinitializeLiveWindows();
    // Shows a live window modeless, loading it first when it is not loaded.
    void ShowLiveWindow(const QString& name);
    bool sensorNotEqual = false; // kept by UpdateCompareIcons
    bool fileNotEqual = false;
    // The longest description: the size of the sensor's description field.
    static constexpr int DescriptionMaxLength = 32;

    // Status timer, polling and live data (frmMainNewStatus.cpp).
    void timSensorConnected_Timer();
    // The cyclic read task's events, routed here by name while no other window takes them.
    Q_INVOKABLE void NewData();
    Q_INVOKABLE void ErrorInData();
    void ApplyUpdateRate();
    bool ValidatePollPeriod();
    void UpdateSwitchTransistors(int status);
    // The status bit that shows switch transistor 1 or 2 of a type (0 PNP, 1 NPN) on; 0 for
    // another type.
    static int SwitchTransistorBit(int transistor, int tranType);
    void RereadSensorAfterChange();
    void chkDoPolling_Click();
    void numPollPeriod_KeyPress(int& KeyAscii);
    void numPollPeriod_LostFocus();
    double liveDistance = 0; // stored by NewData for the live distance display
    double liveUnfilteredDistance = 0;
    int echoStrength1 = 0;
    int echoStrength2 = 0;

    // Told the name of each member of another group that this group calls (the diagram's and
    // live displays' members, the toolbar frame's handlers), just before the call.
    std::function<void(const QString& member)> callTrace;

private:
    void BuildViewsDesign(); // toolbar controls, menus, the group's connections
    void BuildToolbarDesign();
    void BuildMenuBar();
    void ConnectViews();
    void ApplyConnectionTable(bool connected);
    void Trace(const char* member);
    // The focus went from `from` to another control of this window (not to a message box, a
    // menu or another window).
    bool FocusMovedWithinWindow(const QWidget* from) const;
    bool tickRemembersConnected_ = false;
    bool tickedOnce_ = false;
    bool liveSinceReread_ = true; // a live reading arrived since the last re-read's clear

public:
    // ---- Set-up diagram (frmMainNewDiagram*.cpp) -------------------------------------------
    // Redraws the whole diagram for the shown space; the only code that draws into the
    // diagram's recorded drawing. Never yields.
    void RedrawScreen();
    // Load: the four boxes from the design shapes, the model pictures' places; the markers
    // with their click sources, position codes and header captions.
    void BuildDiagramBoxes();
    void BuildDiagramMarkers();
    // Glyph centred on the marker's centre, label and header beside it by their codes;
    // preference 57 off hides the header afterwards.
    void PlaceMarker(clsMarker2& marker);
    // Where a distance stands in a box, by the Range MIN and MAX of the set-up being drawn.
    double DistanceToX(const clsSensor& shownSetup, const clsBox& box, double distance) const;
    // Lines with a pen width (pixels, rounded half-even) and style (0 solid, 2 dotted); the
    // pen is 1 pixel solid again afterwards. DrawLineC goes on from the end of the last line.
    void DrawLine(const clsPoint& p1, const clsPoint& p2, long colour, double width, short style);
    void DrawLineC(const clsPoint& p, long colour, double width, short style);
    static bool IsBetweenX(const clsPoint& p, const clsPoint& left, const clsPoint& right);
    static bool IsRightOf(const clsPoint& a, const clsPoint& b);
    // Shadow, body, outline and the dotted draw area of a visible box.
    void DrawBox(const clsBox& box);
    // The model pictures' mouse presses: right button with Alt, a sensor connected, opens the
    // custom defaults window.
    void HandleSensorPictureMouseDown(int Button, int Shift);

    // The drawing layer of the client area: the recorded drawing and the lightweight shapes.
    DiagramCanvas* canvas = nullptr;
    // Output flags of the last redraw; read by the live display between redraws.
    bool currentOutputEnabled = false;
    bool voltageOutputEnabled = false;
    bool switch1OutputEnabled = false;
    bool switch2OutputEnabled = false;
    // Switches drawn in setpoint mode at the last redraw.
    bool switch1SetpointMode = false;
    bool switch2SetpointMode = false;
    clsBox boxRange;
    clsBox boxAnalog;
    clsBox boxSwitch1;
    clsBox boxSwitch2;
    // The markers, in the order their text backgrounds are drawn.
    clsMarker2 markerMaxRange;
    clsMarker2 markerMinRange;
    clsMarker2 markerMaxOutput;
    clsMarker2 markerMinOutput;
    clsMarker2 markerMaxEndpoint;
    clsMarker2 markerMinEndpoint;
    clsMarker2 markerSwitch1On;
    clsMarker2 markerSwitch1Off;
    clsMarker2 markerSwitch1Setpoint;
    clsMarker2 markerSwitch1Setpoint2;
    clsMarker2 markerSwitch2On;
    clsMarker2 markerSwitch2Off;
    clsMarker2 markerSwitch2Setpoint;
    clsMarker2 markerSwitch2Setpoint2;
    clsMarker2 markerDistance;
    // Click sources (made by BuildDiagramMarkers).
    clsLabelAndMarker2* lamMinRange = nullptr;
    clsLabelAndMarker2* lamMaxRange = nullptr;
    clsLabelAndMarker2* lamMaxOutput = nullptr;
    clsLabelAndMarker2* lamMinOutput = nullptr;
    clsLabelAndMarker2* lamMinEndpoint = nullptr;
    clsLabelAndMarker2* lamMaxEndpoint = nullptr;
    clsLabelAndMarker2* lamSwitch1On = nullptr;
    clsLabelAndMarker2* lamSwitch1Off = nullptr;
    clsLabelAndMarker2* lamSwitch1Setpoint = nullptr;
    clsLabelAndMarker2* lamSwitch1Setpoint2 = nullptr;
    clsLabelAndMarker2* lamSwitch2On = nullptr;
    clsLabelAndMarker2* lamSwitch2Off = nullptr;
    clsLabelAndMarker2* lamSwitch2Setpoint = nullptr;
    clsLabelAndMarker2* lamSwitch2Setpoint2 = nullptr;
    // Design shapes that give the boxes their geometry (never shown).
    ShapeControl* shpRangeBox = nullptr;
    ShapeControl* shpAnalogBox = nullptr;
    ShapeControl* shpSwitch1Box = nullptr;
    ShapeControl* shpSwitch2Box = nullptr;
    // Glyphs, value labels and headers of the markers.
    PictureBox* mrkMinRange = nullptr;
    PictureBox* mrkMaxRange = nullptr;
    PictureBox* mrkMaxOutput = nullptr;
    PictureBox* mrkMinOutput = nullptr;
    PictureBox* mrkMinEndpoint = nullptr;
    PictureBox* mrkMaxEndpoint = nullptr;
    PictureBox* mrkSwitch1On = nullptr;
    PictureBox* mrkSwitch1Off = nullptr;
    PictureBox* mrkSwitch1Setpoint = nullptr;
    PictureBox* mrkSwitch1Setpoint2 = nullptr;
    PictureBox* mrkSwitch2On = nullptr;
    PictureBox* mrkSwitch2Off = nullptr;
    PictureBox* mrkSwitch2Setpoint = nullptr;
    PictureBox* mrkSwitch2Setpoint2 = nullptr;
    PictureBox* mrkDistance = nullptr;
    MyLabel* lblMinRange = nullptr;
    MyLabel* lblMaxRange = nullptr;
    MyLabel* lblMaxOutput = nullptr;
    MyLabel* lblMinOutput = nullptr;
    MyLabel* lblMinEndpoint = nullptr;
    MyLabel* lblMaxEndpoint = nullptr;
    MyLabel* lblSwitch1On = nullptr;
    MyLabel* lblSwitch1Off = nullptr;
    MyLabel* lblSwitch1Setpoint = nullptr;
    MyLabel* lblSwitch1Setpoint2 = nullptr;
    MyLabel* lblSwitch2On = nullptr;
    MyLabel* lblSwitch2Off = nullptr;
    MyLabel* lblSwitch2Setpoint = nullptr;
    MyLabel* lblSwitch2Setpoint2 = nullptr;
    MyLabel* lblDistance = nullptr;
    MyLabel* hdrMinRange = nullptr;
    MyLabel* hdrMaxRange = nullptr;
    MyLabel* hdrMinEndpoint = nullptr;
    MyLabel* hdrMaxEndpoint = nullptr;
    MyLabel* hdrSwitch1Setpoint = nullptr;
    MyLabel* hdrSwitch1Setpoint2 = nullptr;
    MyLabel* hdrSwitch2Setpoint = nullptr;
    MyLabel* hdrSwitch2Setpoint2 = nullptr;
    // Section titles and the two output-level headers.
    MyLabel* lblAnalog = nullptr;
    MyLabel* lblSwitch1 = nullptr;
    MyLabel* lblSwitch2 = nullptr;
    MyLabel* hdrLowValue = nullptr;
    MyLabel* hdrHighValue = nullptr;
    // Echo strength, status indicators and the large distance of models without outputs.
    QLabel* lblPWText = nullptr;
    ProgressBar* pbPulseWidth1 = nullptr;
    ProgressBar* pbPulseWidth2 = nullptr;
    MyLabel* lblRefStatus = nullptr;
    MyLabel* lblTargetStatus = nullptr;
    QLabel* lblLargeDistance = nullptr;
    // The 18 model pictures (objectNames imgQN64, imgQN64v, ...), plain and variant by group.
    QList<SensorPicture*> sensorPictures;

private:
    void BuildDiagramDesign(); // frmMainNewDiagramLayout.cpp
    void DrawRangeSection(const clsSensor& shownSetup);
    void DrawAnalogSection(const clsSensor& shownSetup);
    void DrawSwitch1Section(const clsSensor& shownSetup);
    void DrawSwitch2Section(const clsSensor& shownSetup);
    void DrawSwitchSection(const clsSensor& shownSetup, int switchNumber);
    void DrawMarkerBackgrounds();
    void DrawMarkerBackground(const clsMarker2& marker);
    void ShowModelPicture(const clsSensor& shownSetup);
    // The value text of a distance: its number in the unit's format, a blank, the unit's name.
    QString DistanceText(double distance) const;

public:
    // ---- Live displays over the diagram (frmMainNewLive*.cpp) -------------------------------
    // Switches the distance overlay on (Sensor view) or off: the two lines, the target bar,
    // the value label and the glyph in use.
    void ShowDistanceIndicator(bool on);
    // Lays the stored reading of the Sensor over the diagram in one pass: it moves the
    // overlay's controls and shapes and never redraws the diagram.
    void ShowLiveDistance();
    // Meters, switch transistors and LED legends for the shown set-up; called by the redraw.
    void EnableMetersAndSwitches();
    bool distanceIndicatorOn = false;
    ::AmpMeter* AmpMeter = nullptr;
    ::Voltmeter* Voltmeter = nullptr;
    ::Transistor* Transistor1 = nullptr;
    ::Transistor* Transistor2 = nullptr;
    QLabel* lblTrans1State = nullptr;
    QLabel* lblTrans2State = nullptr;
    // Shadows behind the meters and transistors, the two LEDs and the legends only they use.
    class ShapeControl* shpAmpMeterShadow = nullptr;
    class ShapeControl* shpVoltMeterShadow = nullptr;
    class ShapeControl* shpSwitch1Shadow = nullptr;
    class ShapeControl* shpSwitch2Shadow = nullptr;
    class ShapeControl* shpSquare = nullptr;
    class ShapeControl* shpRect = nullptr;
    MyLabel* lblRXData = nullptr;
    MyLabel* lblTXData = nullptr;
    MyLabel* lblRefTarg = nullptr;
    // The distance overlay (the plain glyph and the value label are markerDistance's).
    class LineControl* linSensorVert = nullptr;
    class LineControl* linSensorHorz = nullptr;
    QWidget* picTarget = nullptr;
    class PictureBox* mrkDistancev = nullptr;
    // The transfer animation over the toolbar; its owner shows and hides it.
    class XferProgress* XferProgress = nullptr;

private:
    void BuildLiveDesign();  // frmMainNewLiveLayout.cpp: the controls above at their places
    void LoadLiveDisplays(); // Load: the animation over the toolbar, the bars' first colours

public:
    // ---- In-place editing and the hysteresis pop-up (frmMainNewEditing.cpp) -----------------
    // The one in-place editor: made at Load, released at Unload.
    clsLoadAndGo* LG = nullptr;
    // The editor's box beside a marker's glyph, hidden while no edit is open.
    MaskedEdit* numParameter = nullptr;
    // The hysteresis pop-up over a switch's set-point step.
    ::ctlHysterisis* ctlHysterisis = nullptr;
    // The Workspace view was shown at the last mouse move over the diagram.
    bool hoverInWorkspace = false;
    // Fire of the editable markers' click sources.
    void lamMinRange_Fire();
    void lamMaxRange_Fire();
    void lamMinEndpoint_Fire();
    void lamMaxEndpoint_Fire();
    void lamMinOutput_Fire();
    void lamMaxOutput_Fire();
    void lamSwitch1Setpoint_Fire();
    void lamSwitch1Setpoint2_Fire();
    void lamSwitch2Setpoint_Fire();
    void lamSwitch2Setpoint2_Fire();
    // 35 opens the low voltage level, anything else the low current level; 36 / 38 alike.
    void OpenMinOutputEditor(int pNumber);
    void OpenMaxOutputEditor(int pNumber);
    // The right button: invert the analog slope or a switch's polarity, after a question.
    void lamMinEndpoint_FireRight();
    void lamMaxEndpoint_FireRight();
    void lamSwitch1Setpoint_FireRight();
    void lamSwitch2Setpoint_FireRight();
    void InvertEndpointSlope();
    void numParameter_LostFocus();
    void numParameter_KeyPress(int& KeyAscii);
    void numParameter_KeyDown(int& KeyCode, int Shift);
    // A click on the window's own surface (not on a control).
    void Form_Click();
    // The mouse moved over the window's own surface (twips of the client area).
    void Form_MouseMove(int Button, int Shift, float X, float Y);
    void ctlHysterisis_Click();
    void ctlHysterisis_LostFocus();
    void LG_Redraw();
    void LG_OpenNextMarker(int pNumber);
    // A distance as the diagram writes it: its number in the unit's format, a blank, the unit.
    static QString HysteresisDistanceText(double distance);

private:
    void BuildEditingDesign();    // the box and the pop-up at their design places
    void CreateEditor();          // Load: LG with this window as its controlling form
    void ConnectDiagramEditing(); // Load, after the markers: their click sources' handlers
    void ReleaseEditor();         // Unload
    void ShowHysteresisPopup(int switchNumber, double mid, double cx);
    void InvertSwitchPolarity(int switchNumber);
    bool AskInvert(const QString& question);

public:
    // The screen's dots per inch (x, y) as the DPI warning sees them; tests put in their own.
    // nullptr restores the window's screen.
    using DpiSource = std::function<QPointF(const QWidget* window)>;
    static void SetDpiSource(DpiSource source);

    // The caption at design time, and the text every view caption starts with.
    static QString ProgramName() { return QStringLiteral("Brennomat"); }

    // ---- Window state shared by the groups ---------------------------------------------------
    QString baseCaption;         // "Brennomat (major.minor.revision)"
    int32_t updatePeriod = 0;    // ms the watchdog allows between live readings
    double lastGoodDistance = 0; // middle of the Sensor's range, until live data arrives
    int32_t noDataTime = 0;      // watchdog count, ms
    bool binFileMode = false;    // the next "Get File from Disk..." reads a register list

    // ---- Controls (frmMainNewLayout.cpp) -----------------------------------------------------
    QWidget* clientArea = nullptr; // the window's client area; control places are inside it
    QFrame* fraToolbar = nullptr;
    QFrame* shpWorkspace = nullptr;
    QFrame* shpFilespace = nullptr;
    ImageControl* imgFileNotEqual = nullptr;
    ImageControl* imgFileEqual = nullptr;
    ImageControl* imgSensorNotEqual = nullptr;
    ImageControl* imgSensorEqual = nullptr;
    MyLabel* hdrDescription = nullptr;
    MaskedEdit* SftMaskDescription = nullptr;
    MyLabel* lblDescription = nullptr;
    QLabel* lblNoCommunications = nullptr;
    QGroupBox* fraPolling = nullptr;
    MaskedEdit* numPollPeriod = nullptr;
    QLabel* lblLOS = nullptr;
    QCheckBox* chkDoPolling = nullptr;
    MaskedEdit* numBodyTemp = nullptr;
    ImageControl* imgEnableTTT = nullptr;
    ImageControl* imgDisableTTT = nullptr;
    ModbusMaster* MainMBAxp = nullptr; // the Modbus component the access object drives
    QTimer* timSensorConnected = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuSensor = nullptr;
    QAction* mnuConnect = nullptr;
    QAction* mnuDisconnect = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;

    // The design size of the client area, twips.
    static constexpr int DesignWidth = 14295;
    static constexpr int DesignHeight = 8955;

Q_SIGNALS:
    // The unload has run to its end: the run is over.
    void Unloaded();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void BuildDesign();            // frmMainNewLayout.cpp
    void TakeAutoCommandLine();    // Load step: the "AUTO" command line
    void CreateUserFolders();      // Load step: Configurations, Logs, updates
    void CheckFolderPreferences(); // Load step: folder preferences that do not exist
    void PlaceHelpTipImages();     // Load step: the two images at the lower right
    void UnloadOtherWindows();     // Unload step: every other loaded window
    void WarnWhenNot96Dpi();       // first activation
    void PutOffClose();            // close again once nothing is in the way
    void UpdateConnectMenus();     // Connect only while not connected, Disconnect only while so

    bool loaded_ = false;
    bool unloaded_ = false;
    bool activatedOnce_ = false;
    bool shownOnce_ = false;
    bool quickConnectNext_ = false; // the next Connect arms the dialog's automatic Connect
    bool activationPosted_ = false;
    bool closePending_ = false;
    // The key press last handed to Form_KeyDown (cleared by the next key release).
    struct LastKey {
        const QEvent* event = nullptr;
        int key = 0;
        int modifiers = 0;
        bool operator==(const LastKey&) const = default;
    } lastKey_;
};
