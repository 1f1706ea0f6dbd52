/*
 * Opens a target with the desktop's default program. ShellOpen turns the target into a URL with
 * shellOpenUrl and stops with an error box for a local file that is missing. Otherwise it passes
 * the URL to the installed handler, or, with none installed, to openWithDesktop, which runs
 * xdg-open and reports its failure in an error box.
 */
#include "services/Module2.h"

#include "platform/MessageService.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

const QString kOpener = QStringLiteral("xdg-open");

void reportFailure(const QString& target, const QString& reason) {
    Module1::ShowWarning(BoxError, MessageService::programTitle(),
                         QStringLiteral("Can't open \"%1\": %2").arg(target, reason));
}

// The opener runs as a child of the application, so that its end (xdg-open's status says
// whether the desktop found a program for the target) can be reported; it never blocks the
// caller. Its output goes where the program's goes.
void openWithDesktop(const QString& url, const QString& target) {
    QObject* owner = QCoreApplication::instance();
    // Without an application object no loop delivers the process's signals, so the opener is
    // started detached and only a failure to start can be reported.
    if (!owner) {
        if (!QProcess::startDetached(kOpener, {url}))
            reportFailure(target, kOpener + QStringLiteral(" could not be started."));
        return;
    }
    // Parented to the application; whichever signal ends it schedules its deletion with
    // deleteLater.
    auto* process = new QProcess(owner);
    process->setObjectName(QStringLiteral("ShellOpener"));
    process->setProgram(kOpener);
    process->setArguments({url});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, target](QProcess::ProcessError error) {
                         // Qt emits no finished for a process that fails to start, so this handler
                         // alone reports that case and frees the object.
                         if (error != QProcess::FailedToStart)
                             return; // a crash also ends in finished
                         process->deleteLater();
                         reportFailure(target, kOpener + QStringLiteral(" could not be started."));
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, target](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         // A crash or a non-zero exit is reported with the exit code.
                         if (status != QProcess::NormalExit || exitCode != 0)
                             reportFailure(target,
                                           QStringLiteral("the desktop found no program to open "
                                                          "it (%1 ended with status %2).")
                                               .arg(kOpener)
                                               .arg(exitCode));
                     });
    process->start();
}

Module2::ShellOpenHandler& handler() {
    // Empty until a handler is set; an empty std::function tests false, so ShellOpen then takes
    // the default path.
    static Module2::ShellOpenHandler h;
    return h;
}

} // namespace

namespace Module2 {

QString shellOpenUrl(const QString& target) {
    static const QStringList kSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                                         QStringLiteral("mailto"), QStringLiteral("file")};
    // Only a valid URL with one of the four schemes is kept as given. "report.pdf" or "-x" becomes
    // the file URL of its absolute path under the current folder.
    const QUrl url(target, QUrl::StrictMode);
    if (url.isValid() && kSchemes.contains(url.scheme().toLower()))
        return url.toString(QUrl::FullyEncoded);
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

void setShellOpenHandler(ShellOpenHandler h) {
    handler() = std::move(h);
}

void ShellOpen(const QString& target) {
    if (target.isEmpty())
        return;
    const QString url = shellOpenUrl(target);
    const QUrl parsed(url);
    // Applies to "file" URLs given directly as well; web and mail addresses are not checked here.
    if (parsed.isLocalFile() && !QFileInfo::exists(parsed.toLocalFile())) {
        reportFailure(target, QStringLiteral("the file does not exist."));
        return;
    }
    if (handler())
        handler()(url);
    else
        openWithDesktop(url, target);
}

} // namespace Module2
