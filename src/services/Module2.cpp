#include "services/Module2.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

void openWithDesktop(const QString& url) {
    QProcess::startDetached(QStringLiteral("xdg-open"), {url});
}

Module2::ShellOpenHandler& handler() {
    static Module2::ShellOpenHandler h;
    return h;
}

} // namespace

namespace Module2 {

QString shellOpenUrl(const QString& target) {
    static const QStringList kSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                                         QStringLiteral("mailto"), QStringLiteral("file")};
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
    if (handler())
        handler()(url);
    else
        openWithDesktop(url);
}

} // namespace Module2
