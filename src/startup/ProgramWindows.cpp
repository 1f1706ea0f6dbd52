/*
 * Fills the by-name window table with one factory per window, after installing the create and
 * destroy functions of the global objects, adding Group Control's state as their companion and
 * installing the application font. Each factory makes its window with the parent the caller
 * passes. The "frmSplash" entry is the one special case: it also reveals the Close button, so a
 * window opened by that name is the About box. The gain editor launcher is a function-local static
 * whose address is handed over once here.
 */
#include "startup/ProgramWindows.h"

#include "connection/GroupControlState.h"
#include "connection/frmCommunication.h"
#include "connection/frmConnectAdvanced.h"
#include "connection/frmConnectSensor.h"
#include "connection/frmNetList.h"
#include "connection/frmSensorSource.h"
#include "connection/frmSetInterface.h"
#include "dialogs/GainSettingsLauncher.h"
#include "dialogs/frmActive2Default.h"
#include "dialogs/frmGainSettings.h"
#include "dialogs/frmGainTable.h"
#include "dialogs/frmMeasurements.h"
#include "dialogs/frmMisc.h"
#include "dialogs/frmOutputs.h"
#include "dialogs/frmRawData.h"
#include "dialogs/frmRestricted.h"
#include "dialogs/frmSelectPreset.h"
#include "dialogs/frmSwitches.h"
#include "dialogs/frmTRCalibrate.h"
#include "dialogs/frmTollvanePrefs.h"
#include "dialogs/frmWiring.h"
#include "maintenance/frmAnalogTest.h"
#include "maintenance/frmEmailDiag.h"
#include "maintenance/frmFieldUpdate.h"
#include "maintenance/frmFieldUpdate2.h"
#include "maintenance/frmLoopbackTest.h"
#include "maintenance/frmWebFirmwareUpdate.h"
#include "maintenance/frmNewFeatures.h"
#include "maintenance/frmRangeTest.h"
#include "maintenance/frmTest.h"
#include "mainwindow/frmMainNew.h"
#include "monitoring/frmLargeDisplay.h"
#include "monitoring/frmLogging.h"
#include "monitoring/frmOSEditChart.h"
#include "monitoring/frmStatistics.h"
#include "monitoring/frmStripChart.h"
#include "services/GlobalObjects.h"
#include "startup/frmSplash.h"
#include "startup/modPublicClasses.h"
#include "ui/Fonts.h"
#include "ui/WindowTable.h"
#include "ui/frmBigWarningError.h"
#include "ui/frmEdit.h"
#include "ui/frmTeachWarning.h"
#include "ui/frmWarningError.h"

namespace ProgramWindows {
namespace {

// Wraps the name in a QString read as Latin-1 (every name here is plain ASCII) and stores a
// factory that makes a W with the given parent. Under Qt's parent rules, a non-null parent deletes
// the window later, and with a null parent the caller owns it.
template <typename W> void add(const char* name) {
    WindowTable::add(QString::fromLatin1(name), [](QWidget* parent) { return new W(parent); });
}

} // namespace

// AddCompanion comes before any creation of the global objects because CreatePublicClasses calls
// only the companions already in its list. A companion added after the objects exist is first
// created on the next creation.
void Register() {
    GlobalObjectsOwner::Install(&modPublicClasses::CreatePublicClasses,
                                &modPublicClasses::DestroyPublicClasses);
    modPublicClasses::AddCompanion(&GroupControlState::Create, &GroupControlState::Destroy);
    Fonts::installApplicationFont();

    add<frmMainNew>("frmMainNew");
    // By name the splash window is the About box: the start procedure makes its splash itself.
    WindowTable::add(QStringLiteral("frmSplash"), [](QWidget* parent) {
        auto* about = new frmSplash(parent);
        about->ShowCloseButton();
        return about;
    });
    add<frmTollvanePrefs>("frmTollvanePrefs");
    add<frmTRCalibrate>("frmTRCalibrate");
    add<frmActive2Default>("frmActive2Default");
    add<frmGainSettings>("frmGainSettings");
    // Static so that the launcher outlives Register and the pointer given to GainEditorLauncher
    // stays valid until the program ends.
    static GainSettingsLauncher gainEditor;
    GainEditorLauncher::Install(&gainEditor);
    add<frmGainTable>("frmGainTable");
    add<frmSelectPreset>("frmSelectPreset");
    add<frmConnectSensor>("frmConnectSensor");
    add<frmNetList>("frmNetList");
    add<frmSensorSource>("frmSensorSource");
    add<frmConnectAdvanced>("frmConnectAdvanced");
    add<frmCommunication>("frmCommunication");
    add<frmSetInterface>("frmSetInterface");
    add<frmWarningError>("frmWarningError");
    add<frmBigWarningError>("frmBigWarningError");
    add<frmTeachWarning>("frmTeachWarning");
    add<frmEdit>("frmEdit");
    add<frmMeasurements>("frmMeasurements");
    add<frmOutputs>("frmOutputs");
    add<frmSwitches>("frmSwitches");
    add<frmWiring>("frmWiring");
    add<frmMisc>("frmMisc");
    add<frmRawData>("frmRawData");
    add<frmRestricted>("frmRestricted");
    add<frmRangeTest>("frmRangeTest");
    add<frmAnalogTest>("frmAnalogTest");
    add<frmEmailDiag>("frmEmailDiag");
    add<frmTest>("frmTest");
    add<frmNewFeatures>("frmNewFeatures");
    add<frmFieldUpdate>("frmFieldUpdate");
    add<frmFieldUpdate2>("frmFieldUpdate2");
    add<frmLoopbackTest>("frmLoopbackTest");
    add<frmLogging>("frmLogging");
    add<frmWebFirmwareUpdate>("frmWebFirmwareUpdate");
    add<frmStatistics>("frmStatistics");
    add<frmStripChart>("frmStripChart");
    add<frmOSEditChart>("frmOSEditChart");
    add<frmLargeDisplay>("frmLargeDisplay");
}

} // namespace ProgramWindows
