// The start-up check for a newer program version on the update site.
#include "mainwindow/frmMainNew.h"

#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "services/CommandScope.h"
#include "services/WebDownloader.h"
#include "services/WebSite.h"
#include "services/WebUpdateFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

long frmMainNew::DownloadFile(const QUrl& url, const QString& localPath) {
    WebDownloader::Request request;
    request.url = url;
    request.path = localPath;
    request.maxBytes = WebDownloader::bounds().textBytes;
    // The main window waits for it at start: a slow site delays the start only so long.
    request.totalMs = WebDownloader::bounds().startupCheckMs;
    return WebDownloader::Fetch(request).result;
}

void frmMainNew::CheckForProgramUpdate() {
    // Every failure ends the check silently. No site configured: no traffic at all.
    const QUrl url = WebSite::address(WebUpdateFiles::kProgramFolder, WebUpdateFiles::kVersionFile);
    if (!url.isValid())
        return;
    const QString temp = Paths::tempFolder();
    if (temp.isEmpty())
        return;
    QTemporaryDir staging(Paths::join(temp, QStringLiteral("versioncheck-XXXXXX")));
    if (!staging.isValid())
        return;
    const QString local = Paths::join(staging.path(), QStringLiteral("version.txt"));

    std::optional<WebUpdateFiles::ProgramVersion> site;
    {
        CommandScope scope; // a close meanwhile waits for the check
        if (DownloadFile(url, local) != WebDownloader::Ok)
            return;
        QFile file(local);
        if (!file.open(QIODevice::ReadOnly))
            return;
        site = WebUpdateFiles::ReadVersion(file.read(WebDownloader::bounds().textBytes));
    }
    if (!site || !WebUpdateFiles::IsNewer(*site, WebUpdateFiles::RunningVersion()))
        return;
    MessageService::plainMessageBox(
        QStringLiteral("Select 'Help-Check for Update...' to download"),
        MessageService::PlainButtons::Ok, MessageService::PlainIcon::Information,
        ProgramName() + QStringLiteral(" Update Available ") + site->text);
}
