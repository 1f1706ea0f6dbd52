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

// Creating and releasing the global objects is the start-up owner's work; the main window's
// load and unload reach it through these hooks, which the owner installs at the program's start
// (and the test programs in their main), so no window has to know the owner.
class ModbusMaster;
namespace GlobalObjectsOwner {
using CreateFn = void (*)(ModbusMaster* modbusControl);
using DestroyFn = void (*)();
void Install(CreateFn create, DestroyFn destroy);
bool Installed();
// Creates the objects through the installed owner. Without an owner this is a programming
// error: it says so on standard error and aborts, rather than run on with null objects.
void Create(ModbusMaster* modbusControl);
// Releases them; harmless without an owner or objects.
void Destroy();
} // namespace GlobalObjectsOwner
