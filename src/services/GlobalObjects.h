#pragma once
// The program's global objects. Nothing is constructed statically: the owner
// (modPublicClasses::CreatePublicClasses / DestroyPublicClasses) creates them in the documented
// order when the main window loads and releases them when it unloads. Tests build and tear down
// what they need around each test.
#include <QString>
#include <QStringList>

class clsSensor;
class clsModbus;
class clsTollvaneINI;
class clsUnits;
class clsParameterDB;
class clsComPort;
class clsFieldUpdate;
class clsTimeouts;
class QObject;

extern clsSensor* gSensorSetup;
extern clsSensor* gWorkspaceSetup;
extern clsSensor* gFileSetup;
extern clsSensor* gScratchSetup;
extern clsModbus* gModbus;
extern clsTollvaneINI* gPreferences;
extern clsUnits* gUnits;
extern clsParameterDB* gParameterDB;
extern clsComPort* gComPort;
extern clsFieldUpdate* gFieldUpdate;
extern clsTimeouts* gTimeouts;

// The command-line arguments as one text.
extern QString gCommandLine;
// The one main window (a QWidget in the UI library; held as QObject here).
extern QObject* gMainForm;
// Which set-up the main window shows: 0 Workspace, 1 Sensor, 2 File.
extern short gCurrentView;
// Window back colour (a copy of preference 56 taken at the main window's load), COLORREF.
extern long gFormBackColor;
// The notes on their way between the main window and the notes editor.
extern QString gFileNotes;
// Text describing the live connection, written by the connection dialog.
extern QString gConnectionDescription;
// Set by the communication dialog when it wrote new settings and disconnected.
extern bool gReconnectNeeded;
// The 25 model display names in model-index order (index k holds model index k), filled by
// the main window's load.
extern QStringList gModelNames;
// A pending "AUTO" connection request ("COM", "IP" or "") and its raw fields; written and read
// only by the main window.
extern QString gAutoConnectMode;
extern QString gAutoNetAddress;
extern QString gAutoComPort;
extern QString gAutoBaudrate;
extern QString gAutoIPAddress;
extern QString gAutoIPPort;
