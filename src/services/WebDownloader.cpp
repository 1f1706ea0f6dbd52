/*
 * Downloads one file from the update site to a local path. Fetch clears the path, checks the
 * address, and opens a temporary file in the target folder. It then sends a GET and runs the event
 * loop through Wait::untilWithoutInput until the reply finishes, stalls longer than the stall
 * bound, or passes the request's total time. The reply's signals write the body chunk by chunk
 * within maxBytes, and the result is judged in a fixed order. Only a complete, accepted body is
 * renamed onto the path. ScopedBounds swaps the shared bounds for its lifetime.
 */
#include "services/WebDownloader.h"

#include "platform/Wait.h"
#include "services/WebSite.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTemporaryFile>

namespace WebDownloader {

namespace {

Bounds& current() {
    // One shared Bounds for the process, read by each Fetch.
    static Bounds b;
    return b;
}

constexpr int kMaxRedirects = 5;

// Replaces whatever is at `path` with the received file (same folder: a rename).
bool takeName(QTemporaryFile& received, const QString& path) {
    // isSymLink also catches a dangling link, which exists reports as absent. The target is
    // removed first because QFile::rename does not overwrite an existing file.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        QFile::remove(path);
    if (!received.rename(path))
        return false;
    // Without this the temporary file's destructor would delete the file now under its new name.
    received.setAutoRemove(false);
    return true;
}

} // namespace

const Bounds& bounds() {
    return current();
}

// Keeps the bounds it replaces, so nested scopes restore in reverse order.
ScopedBounds::ScopedBounds(const Bounds& b) : previous_(current()) {
    current() = b;
}

ScopedBounds::~ScopedBounds() {
    current() = previous_;
}

Outcome Fetch(const Request& request) {
    Outcome out;
    const QString& path = request.path;
    // The local name is cleared first, as the system's download did: a failed download leaves
    // no earlier copy behind to be taken for the new one.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        QFile::remove(path);

    // Checked before any file is made; a URL without a scheme is refused even when isOfSite
    // accepts it.
    if (!WebSite::isOfSite(request.url) || request.url.scheme().isEmpty()) {
        out.result = NotOfSite;
        out.errorString = QStringLiteral("not an address of the update site");
        return out;
    }

    // Made in the target's folder so the final rename stays on one file system. On every early
    // return the destructor removes it.
    QTemporaryFile received(QFileInfo(path).absolutePath() + QStringLiteral("/.download-XXXXXX"));
    if (!received.open()) {
        out.result = FileError;
        out.errorString = received.errorString();
        return out;
    }

    QNetworkAccessManager manager;
    // Redirects are followed only within the same origin, and at most kMaxRedirects of them.
    manager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    // A loopback site is reached directly, never through a proxy the environment names.
    if (WebSite::isLoopbackHost(request.url.host()))
        manager.setProxy(QNetworkProxy::NoProxy);

    QNetworkRequest netRequest(request.url);
    netRequest.setMaximumRedirectsAllowed(kMaxRedirects);
    netRequest.setRawHeader("Cache-Control", "no-cache");
    netRequest.setRawHeader("Pragma", "no-cache");
    // The body as stored, so its size is the Content-Length the server sends.
    netRequest.setRawHeader("Accept-Encoding", "identity");
    netRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                            QNetworkRequest::AlwaysNetwork);
    netRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    netRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    // QPointer becomes null if the reply is deleted elsewhere, which later checks test. The
    // lambdas below capture locals by reference, and the reply is deleted before Fetch returns.
    QPointer<QNetworkReply> reply = manager.get(netRequest);
    bool finished = false;
    bool progressed = false;
    bool tooLarge = false;
    bool writeFailed = false;
    int64_t written = 0;

    const auto statusOk = [&] {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        progressed = true;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared length over maxBytes stops the transfer before any body is stored.
        if (length.isValid() && length.toLongLong() > request.maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        progressed = true;
        if (!statusOk()) {
            reply->abort(); // not the file: an error page or an unfollowed redirect
            return;
        }
        const QByteArray chunk = reply->readAll();
        // Example: maxBytes 1000, written 900 and a 200-byte chunk give 1100, which is over the
        // limit, so nothing of the chunk is written.
        if (written + chunk.size() > request.maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        if (received.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        written += chunk.size();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [&](qint64, qint64) { progressed = true; });
    QObject::connect(reply, &QNetworkReply::finished, reply, [&] { finished = true; });

    QElapsedTimer total;
    total.start();
    const Bounds& b = bounds();
    bool timedOut = false;
    // Each pass waits at most stallMs, cut to the time left of totalMs. Example: stallMs 10000,
    // totalMs 25000 and 20000 elapsed give a 5000 slice. progressed is reset each pass, so a slice
    // with no signal counts as a stall.
    while (!finished) {
        progressed = false;
        int slice = b.stallMs;
        if (request.totalMs > 0) {
            const int64_t left = request.totalMs - total.elapsed();
            slice = int(std::max<int64_t>(0, std::min<int64_t>(slice, left)));
        }
        const bool moved = Wait::untilWithoutInput([&] { return finished || progressed; }, slice);
        if (finished)
            break;
        // totalMs 0 means no overall limit, only the stall bound.
        if (!moved || (request.totalMs > 0 && total.elapsed() >= request.totalMs)) {
            timedOut = true;
            if (reply)
                reply->abort();
            break;
        }
    }

    // Ends a reply the loop left running, for example after a timeout.
    if (reply && !reply->isFinished())
        reply->abort();
    // What is left in the reply's buffer after the last readyRead.
    if (reply && !timedOut && !tooLarge && !writeFailed &&
        reply->error() == QNetworkReply::NoError && statusOk() && reply->bytesAvailable() > 0) {
        // The same size limit as in readyRead applies to this remainder.
        const QByteArray rest = reply->readAll();
        if (written + rest.size() > request.maxBytes)
            tooLarge = true;
        else if (received.write(rest) != rest.size())
            writeFailed = true;
        else
            written += rest.size();
    }

    // The first failing check names the failure. An abort for size also leaves a reply error, but
    // tooLarge is tested earlier, so the message gives the size. The site check uses the reply's
    // final URL after redirects.
    QString failure;
    if (!reply)
        failure = QStringLiteral("the reply is gone");
    else if (timedOut)
        failure = QStringLiteral("no data from the site in time");
    else if (tooLarge)
        failure = QStringLiteral("the file is larger than %1 bytes").arg(request.maxBytes);
    else if (writeFailed)
        failure = received.errorString();
    else if (reply->error() != QNetworkReply::NoError)
        failure = reply->errorString();
    else if (!statusOk())
        failure = QStringLiteral("status %1")
                      .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    else if (!WebSite::isOfSite(reply->url()))
        failure = QStringLiteral("the reply came from another site");
    else {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A missing header skips this check; a mismatch means a short or overlong body.
        if (length.isValid() && length.toLongLong() != written)
            failure = QStringLiteral("%1 of %2 bytes").arg(written).arg(length.toLongLong());
    }
    // Deleted before the locals that its lambdas capture go out of scope.
    if (reply)
        delete reply.data();

    if (!failure.isEmpty()) {
        // Only a local write failure counts as FileError; any other failure, including a timeout,
        // counts as Failed.
        out.result = writeFailed ? FileError : Failed;
        out.errorString = failure;
        return out;
    }
    // Flushed before closing, so a late write error still gives FileError.
    if (!received.flush()) {
        out.result = FileError;
        out.errorString = received.errorString();
        return out;
    }
    received.close();
    // accept sees the closed temporary file before it takes the path. A refusal leaves the path
    // empty, since it was cleared at the start.
    if (request.accept && !request.accept(received.fileName())) {
        out.result = Refused;
        out.errorString = QStringLiteral("the file was refused");
        return out;
    }
    if (!takeName(received, path)) {
        out.result = FileError;
        out.errorString = received.errorString();
        return out;
    }
    out.result = Ok;
    // The count of body bytes written to the file, which equals any declared length.
    out.bytes = written;
    return out;
}

} // namespace WebDownloader
