#include "services/GlobalObjects.h"

clsSensor* gSensorSetup = nullptr;
clsSensor* gWorkspaceSetup = nullptr;
clsSensor* gFileSetup = nullptr;
clsSensor* gScratchSetup = nullptr;
clsModbus* gModbus = nullptr;
clsTollvaneINI* gPreferences = nullptr;
clsUnits* gUnits = nullptr;
clsParameterDB* gParameterDB = nullptr;
clsComPort* gComPort = nullptr;
clsFieldUpdate* gFieldUpdate = nullptr;
clsTimeouts* gTimeouts = nullptr;

QString gCommandLine;
QObject* gMainForm = nullptr;
short gCurrentView = 0;
long gFormBackColor = 0;
QString gFileNotes;
QString gConnectionDescription;
bool gReconnectNeeded = false;
QStringList gModelNames;
QString gAutoConnectMode;
QString gAutoNetAddress;
QString gAutoComPort;
QString gAutoBaudrate;
QString gAutoIPAddress;
QString gAutoIPPort;
