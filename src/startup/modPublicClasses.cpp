/*
 * Manages the lifetime of the global objects through state shared by the functions here: an
 * existence flag, an optional observer and a list of companion create and destroy pairs with no
 * duplicates. CreatePublicClasses makes eleven objects in a fixed order, connects the Modbus
 * object's task events, runs the companion creators and records a location in the settings store.
 * DestroyPublicClasses deletes the same objects in the same order and then runs the companion
 * destroyers. The flag makes repeated calls to either function do nothing. GlobalObjects ties one
 * create and one release to a scope.
 */
#include "startup/modPublicClasses.h"

#include "platform/Paths.h"
#include "sensor/LiveDataRouting.h"
#include "sensor/clsFieldUpdate.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/clsUnits.h"
#include "services/GlobalObjects.h"
#include "services/clsRegSettings.h"
#include "services/clsTollvaneINI.h"
#include "transport/clsComPort.h"
#include "transport/clsModbus.h"
#include "transport/clsTimeouts.h"

#include <QStringList>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace modPublicClasses {
namespace {

bool exist = false;
Observer observer;
std::vector<std::pair<CompanionFn, CompanionFn>> companions;

// The global is set before the observer is told, so the observer can already use the new object.
template <typename T> void create(T*& global, const char* name, T* object) {
    global = object;
    if (observer)
        observer(QString::fromLatin1(name), true);
}

// The global is set to nullptr before the object is deleted, so code reached from the destructor
// sees null rather than a deleted object. With a null global, reset deletes nothing, but the
// observer is still told.
template <typename T> void release(T*& global, const char* name) {
    std::unique_ptr<T> object(global);
    global = nullptr;
    object.reset();
    if (observer)
        observer(QString::fromLatin1(name), false);
}

} // namespace

// Built on the first call. The order here is kept by hand to match the order of creation.
const QStringList& GlobalNames() {
    static const QStringList names = {
        QStringLiteral("gSensorSetup"), QStringLiteral("gWorkspaceSetup"),
        QStringLiteral("gFileSetup"),   QStringLiteral("gScratchSetup"),
        QStringLiteral("gModbus"),      QStringLiteral("gPreferences"),
        QStringLiteral("gUnits"),       QStringLiteral("gParameterDB"),
        QStringLiteral("gComPort"),     QStringLiteral("gFieldUpdate"),
        QStringLiteral("gTimeouts")};
    return names;
}

void AddCompanion(CompanionFn create, CompanionFn destroy) {
    const auto pair = std::make_pair(create, destroy);
    // A pair counts as a duplicate only when both pointers match, so the same create function with
    // a different destroy function is added again.
    if (std::find(companions.begin(), companions.end(), pair) == companions.end())
        companions.push_back(pair);
}

void SetObserver(Observer o) {
    observer = std::move(o);
}

bool PublicClassesExist() {
    return exist;
}

void CreatePublicClasses(ModbusMaster* modbusControl) {
    if (exist)
        return;
    // Set before the first object is made, so a call that comes back into this function during
    // creation returns at once.
    exist = true;
    create(gSensorSetup, "gSensorSetup", new clsSensor);
    create(gWorkspaceSetup, "gWorkspaceSetup", new clsSensor);
    create(gFileSetup, "gFileSetup", new clsSensor);
    create(gScratchSetup, "gScratchSetup", new clsSensor);
    create(gModbus, "gModbus", new clsModbus(modbusControl));
    // Connected as soon as gModbus exists, before any later object is created.
    LiveDataRouting::connectTaskEvents(gModbus); // live data reaches the Sensor set-up
    create(gPreferences, "gPreferences", new clsTollvaneINI);
    create(gUnits, "gUnits", new clsUnits);
    create(gParameterDB, "gParameterDB", new clsParameterDB);
    create(gComPort, "gComPort", new clsComPort);
    create(gFieldUpdate, "gFieldUpdate", new clsFieldUpdate);
    create(gTimeouts, "gTimeouts", new clsTimeouts);
    // Companions run only after all eleven globals exist, so their creators can use any of them;
    // null entries are skipped.
    for (const auto& companion : companions)
        if (companion.first)
            companion.first();

    // Nothing reads it; it tells other tools where the program is. The executable's name is
    // fixed text, whatever the file is called. A failed write is of no consequence.
    clsRegSettings registry;
    registry.Company(QStringLiteral("Dravo Corporation"));
    registry.AppName(QStringLiteral("Brennomat"));
    registry.SaveSetting(QStringLiteral("Paths"), QStringLiteral("AppLocation"),
                         Paths::join(Paths::executableFolder(), QStringLiteral("brennomat")));
}

void DestroyPublicClasses() {
    if (!exist)
        return;
    // The order of creation, as the program always released them.
    release(gSensorSetup, "gSensorSetup");
    release(gWorkspaceSetup, "gWorkspaceSetup");
    release(gFileSetup, "gFileSetup");
    release(gScratchSetup, "gScratchSetup");
    release(gModbus, "gModbus");
    release(gPreferences, "gPreferences");
    release(gUnits, "gUnits");
    release(gParameterDB, "gParameterDB");
    release(gComPort, "gComPort");
    release(gFieldUpdate, "gFieldUpdate");
    release(gTimeouts, "gTimeouts");
    for (const auto& companion : companions)
        if (companion.second)
            companion.second();
    // Cleared last; after this, a new CreatePublicClasses builds a complete new set, companions
    // included.
    exist = false;
}

} // namespace modPublicClasses

GlobalObjects::GlobalObjects(ModbusMaster* modbusControl) {
    modPublicClasses::CreatePublicClasses(modbusControl);
}

// The destructor releases the objects even when its constructor found them already in existence
// and created nothing.
GlobalObjects::~GlobalObjects() {
    modPublicClasses::DestroyPublicClasses();
}
