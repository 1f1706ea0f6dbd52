// The cyclic read task's events on the Sensor set-up: store the live block and hand it to the
// one window that wants it, found by name.
#include "sensor/LiveDataRouting.h"
#include "sensor/clsSensor.h"

#include "platform/WindowRegistry.h"
#include "services/GlobalObjects.h"
#include "transport/clsModbus.h"

#include <QByteArray>
#include <QHash>
#include <QMetaObject>
#include <QSet>
#include <QVariant>

namespace {

const QString kTestWindow = QStringLiteral("frmTest");
const QString kCalibrationWizard = QStringLiteral("frmTRCalibrate");
const QString kDataLogger = QStringLiteral("frmLogging");
const QString kMainWindow = QStringLiteral("frmMainNew");

// The first window of that name (letter case aside) that is shown, or nullptr.
QObject* shownWindow(const QString& name) {
    for (QObject* window : WindowRegistry::all()) {
        if (window && window->objectName().compare(name, Qt::CaseInsensitive) == 0 &&
            window->property("visible").toBool())
            return window;
    }
    return nullptr;
}

// The main window takes live data whether it is shown or not.
QObject* mainWindow() {
    if (gMainForm)
        return gMainForm;
    for (QObject* window : WindowRegistry::all())
        if (window && window->objectName().compare(kMainWindow, Qt::CaseInsensitive) == 0)
            return window;
    return nullptr;
}

// True the first time a window is found without `method`: a missing handler is a programming
// error, told once per window and method rather than at every reading.
bool firstTimeMissing(QObject* window, const char* method) {
    static QHash<const QObject*, QSet<QByteArray>> reported;
    const auto known = reported.constFind(window);
    if (known != reported.cend() && known->contains(method))
        return false;
    if (known == reported.cend()) {
        // The entry goes with the window, so a later window at the same address is told anew.
        QObject::connect(window, &QObject::destroyed, [window] { reported.remove(window); });
    }
    reported[window].insert(method);
    return true;
}

// Calls a receiver's method (a slot or Q_INVOKABLE without arguments) synchronously.
void tell(QObject* window, const char* method) {
    if (!window)
        return;
    const QByteArray signature = QByteArray(method) + "()";
    if (window->metaObject()->indexOfMethod(signature.constData()) < 0) {
        if (firstTimeMissing(window, method))
            qWarning("Live data: window %s has no method %s", qPrintable(window->objectName()),
                     method);
        return;
    }
    QMetaObject::invokeMethod(window, method, Qt::DirectConnection);
}

} // namespace

void clsSensor::NewTaskData() {
    if (!gModbus || !gModbus->GetTaskData(RegisterImage))
        return;
    DecodeLiveFields();
    if (QObject* test = shownWindow(kTestWindow))
        tell(test, "ProcessDistance");
    if (QObject* wizard = shownWindow(kCalibrationWizard))
        tell(wizard, "NewData");
    else if (QObject* logger = shownWindow(kDataLogger))
        tell(logger, "NewData");
    else
        tell(mainWindow(), "NewData");
}

void clsSensor::ErrorTaskData() {
    if (shownWindow(kDataLogger))
        return;
    if (QObject* wizard = shownWindow(kCalibrationWizard))
        tell(wizard, "ErrorInData");
    else
        tell(mainWindow(), "ErrorInData");
}

namespace LiveDataRouting {

void connectTaskEvents(clsModbus* modbus) {
    if (!modbus)
        return;
    // Always the Sensor set-up of the moment; nothing when there is none.
    QObject::connect(modbus, &clsModbus::NewTaskData, modbus, [] {
        if (gSensorSetup)
            gSensorSetup->NewTaskData();
    });
    QObject::connect(modbus, &clsModbus::ErrorTaskData, modbus, [] {
        if (gSensorSetup)
            gSensorSetup->ErrorTaskData();
    });
}

} // namespace LiveDataRouting
