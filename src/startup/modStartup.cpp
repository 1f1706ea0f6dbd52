#include "startup/modStartup.h"

#include "connection/frmSetInterface.h"
#include "mainwindow/frmMainNew.h"
#include "platform/Paths.h"
#include "platform/Wait.h"
#include "services/GlobalObjects.h"
#include "services/Module1.h"
#include "startup/ProgramWindows.h"
#include "startup/frmSplash.h"
#include "tools/modCreateParams.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QPointer>
#include <cstdio>
#include <memory>

namespace modStartup {
namespace {

constexpr int kSplashMs = 3000;
constexpr int kParamsNotWritten = 1;

std::unique_ptr<QLockFile>& instanceLock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// True when this is the only instance: it then holds the lock for the rest of its run.
bool TakeInstanceLock() {
    auto lock = std::make_unique<QLockFile>(InstanceLockPath());
    lock->setStaleLockTime(0); // a lock left by a crashed run is stale once its process is gone
    if (!lock->tryLock(0))
        return false;
    instanceLock() = std::move(lock);
    return true;
}

void ReleaseInstanceLock() {
    instanceLock().reset();
}

void say(const char* text) {
    std::fprintf(stderr, "Brennomat: %s\n", text);
    std::fflush(stderr);
}

} // namespace

QString InstanceLockPath() {
    return Paths::join(Paths::tempFolder(), QStringLiteral("brennomat.lock"));
}

int SplashWaitMs() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("BRENNOMAT_SPLASH_MS", &ok);
    return ok && ms >= 0 && ms <= kSplashMs ? ms : kSplashMs;
}

Outcome Main(const QStringList& arguments) {
    gCommandLine = arguments.join(QLatin1Char(' '));
    ProgramWindows::Register();

    // A second instance is not refused: it only skips the splash window, its wait and the
    // clean-up of temporary files (the first one's recording may be open among them).
    const bool firstInstance = TakeInstanceLock();
    QPointer<frmSplash> splash;
    if (firstInstance) {
        splash = new frmSplash;
        splash->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint); // no task-bar button
        splash->show();
        splash->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Module1::DeleteTempFiles();
    }

    // The program ends with the main window (not with the splash window, which closes first).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    auto* form = new frmMainNew;
    gMainForm = form;
    QObject::connect(form, &frmMainNew::Unloaded, [] {
        ReleaseInstanceLock();
        QCoreApplication::quit();
    });
    QObject::connect(form, &QObject::destroyed, [] { ReleaseInstanceLock(); });
    form->Form_Load();

    if (splash) {
        // The picture stays up without the message loop, as it always did.
        Wait::sleepNoEvents(SplashWaitMs());
        delete splash.data();
    }

    const QString commandLine = arguments.join(QLatin1Char(' '));
    if (commandLine == QLatin1String("SETINTERFACE")) {
        // The interface dialog is this mode's whole window; leaving it ends the program
        // directly: the main window stays loaded and hidden, and its unload steps (the
        // preference save among them) do not run.
        {
            frmSetInterface dialog;
            dialog.exec();
        }
        ReleaseInstanceLock();
        return {false, 0};
    }
    if (commandLine == QLatin1String("PARAMS")) {
        // The main window stays hidden: its load made the global objects the generator uses.
        // The files are no longer beside the program, so the run says where they are.
        std::printf("Brennomat: writing the parameter files to %s\n",
                    qPrintable(QDir::toNativeSeparators(Paths::paramsFolder())));
        std::fflush(stdout);
        QString error;
        const bool written = modCreateParams::CreateParamFiles(&error);
        if (!written)
            say(qPrintable(error));
        form->close(); // the normal shutdown
        return {false, written ? 0 : kParamsNotWritten};
    }
    form->show();
    return {true, 0};
}

} // namespace modStartup
