#pragma once
// Creation and release of the program's global objects (GlobalObjects.h). They are created in
// a fixed order when the main window loads and released, in the same order, as the last step
// of its unload:
//   gSensorSetup, gWorkspaceSetup, gFileSetup, gScratchSetup, gModbus, gPreferences, gUnits,
//   gParameterDB (reads the limits file at once), gComPort, gFieldUpdate, gTimeouts.
// Each object runs its own initialisation; nothing here sets anything on them.
#include <QString>
#include <functional>

class ModbusMaster;

namespace modPublicClasses {

// Creates the objects (the Modbus access object drives `modbusControl`, the main window's
// Modbus component; without one it makes its own) and records the program's location in the
// settings store ("Paths", "AppLocation"). Does nothing while they exist.
void CreatePublicClasses(ModbusMaster* modbusControl = nullptr);
// Releases them; every global pointer becomes nullptr. Harmless when they do not exist.
void DestroyPublicClasses();
bool PublicClassesExist();

// The names of the global objects in the order of their creation.
const QStringList& GlobalNames();

// Objects of the window layers that must live exactly as long as the global objects (Group
// Control's state): created right after them and released right after them. The start-up layer
// adds them once at the program's start; adding the same pair again changes nothing.
using CompanionFn = void (*)();
void AddCompanion(CompanionFn create, CompanionFn destroy);

// Told each object's name right after it was created (true) or released (false).
using Observer = std::function<void(const QString& name, bool created)>;
void SetObserver(Observer observer);

} // namespace modPublicClasses

// The owner of the global objects for a scope (tests and tools): creates them, and releases
// them when it goes.
class GlobalObjects {
public:
    explicit GlobalObjects(ModbusMaster* modbusControl = nullptr);
    ~GlobalObjects();
    GlobalObjects(const GlobalObjects&) = delete;
    GlobalObjects& operator=(const GlobalObjects&) = delete;
};
