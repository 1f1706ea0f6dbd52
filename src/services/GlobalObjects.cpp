/*
 * Defines the global object pointers and shared values, each starting null, zero or empty.
 * Creating and releasing the objects is routed through two function pointers that the start-up
 * owner installs.
 */
#include "services/GlobalObjects.h"

#include <QtGlobal>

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

namespace GlobalObjectsOwner {
namespace {
// Both hooks stay null until Install; Installed requires both of them.
CreateFn ownerCreate = nullptr;
DestroyFn ownerDestroy = nullptr;
} // namespace

void Install(CreateFn create, DestroyFn destroy) {
    ownerCreate = create;
    ownerDestroy = destroy;
}

bool Installed() {
    return ownerCreate && ownerDestroy;
}

void Create(ModbusMaster* modbusControl) {
    // qFatal ends the program here, so ownerCreate is never called through a null pointer.
    if (!ownerCreate)
        qFatal("No owner of the global objects is installed");
    ownerCreate(modbusControl);
}

// With no destroy hook installed, nothing happens.
void Destroy() {
    if (ownerDestroy)
        ownerDestroy();
}

} // namespace GlobalObjectsOwner
