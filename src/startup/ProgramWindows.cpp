#include "startup/ProgramWindows.h"

#include "connection/frmCommunication.h"
#include "connection/frmConnectAdvanced.h"
#include "connection/frmConnectSensor.h"
#include "connection/frmSetInterface.h"
#include "dialogs/frmTollvanePrefs.h"
#include "mainwindow/frmMainNew.h"
#include "monitoring/frmLargeDisplay.h"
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

template <typename W> void add(const char* name) {
    WindowTable::add(QString::fromLatin1(name), [](QWidget* parent) { return new W(parent); });
}

} // namespace

void Register() {
    GlobalObjectsOwner::Install(&modPublicClasses::CreatePublicClasses,
                                &modPublicClasses::DestroyPublicClasses);
    Fonts::installApplicationFont();

    add<frmMainNew>("frmMainNew");
    // By name the splash window is the About box: the start procedure makes its splash itself.
    WindowTable::add(QStringLiteral("frmSplash"), [](QWidget* parent) {
        auto* about = new frmSplash(parent);
        about->ShowCloseButton();
        return about;
    });
    add<frmTollvanePrefs>("frmTollvanePrefs");
    add<frmConnectSensor>("frmConnectSensor");
    add<frmConnectAdvanced>("frmConnectAdvanced");
    add<frmCommunication>("frmCommunication");
    add<frmSetInterface>("frmSetInterface");
    add<frmWarningError>("frmWarningError");
    add<frmBigWarningError>("frmBigWarningError");
    add<frmTeachWarning>("frmTeachWarning");
    add<frmEdit>("frmEdit");
    add<frmStatistics>("frmStatistics");
    add<frmStripChart>("frmStripChart");
    add<frmOSEditChart>("frmOSEditChart");
    add<frmLargeDisplay>("frmLargeDisplay");
}

} // namespace ProgramWindows
