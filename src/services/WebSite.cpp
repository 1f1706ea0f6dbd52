/*
 * Turns the site setting from the environment into a canonical site base and checks or builds
 * addresses against it. baseOf does all the parsing. base and settingValid read the variable again
 * on every call, so a change to the environment counts from the next call on. isOfSite, address
 * and fileAddress each start from base(), and while it is empty they give false or an invalid
 * address.
 */
#include "services/WebSite.h"

#include <QByteArray>
#include <QHostAddress>

namespace WebSite {

// "localhost" matches in any letter case. Any other host must parse as an IP address that
// QHostAddress counts as loopback, so a name such as "localhost.localdomain" is not accepted.
bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

QString baseOf(const QString& text) {
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('/')))
        t.chop(1);
    if (t.isEmpty())
        return {};
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return {};
    const QString scheme = url.scheme().toLower();
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty() || !url.userInfo().isEmpty() || !url.path().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return {};
    // Plain http passes only with a loopback host; every other host needs https.
    if (scheme != QLatin1String("https") &&
        !(scheme == QLatin1String("http") && isLoopbackHost(url.host())))
        return {};
    // port() is -1 when the text names no port, and the base then has none. An explicit port 0 is
    // refused.
    const int port = url.port();
    if (port == 0)
        return {};
    QUrl canonical;
    canonical.setScheme(scheme);
    canonical.setHost(host);
    if (port > 0)
        canonical.setPort(port);
    return canonical.toString(QUrl::FullyEncoded);
}

QString base() {
    return baseOf(QString::fromLocal8Bit(qgetenv(kEnvironmentVariable)));
}

bool settingValid() {
    const QString text = QString::fromLocal8Bit(qgetenv(kEnvironmentVariable)).trimmed();
    return text.isEmpty() || !baseOf(text).isEmpty();
}

bool isOfSite(const QUrl& url) {
    const QString b = base();
    if (b.isEmpty() || !url.isValid() || !url.userInfo().isEmpty())
        return false;
    const QUrl site(b, QUrl::StrictMode);
    return url.scheme().compare(site.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(site.host(), Qt::CaseInsensitive) == 0 && url.port() == site.port();
}

QUrl address(const QString& folder, const QString& remoteFile) {
    const QString b = base();
    if (b.isEmpty())
        return {};
    // Plain concatenation with no encoding, so folder and remoteFile must each begin with "/".
    return QUrl(b + folder + remoteFile, QUrl::StrictMode);
}

QUrl fileAddress(const QString& folder, const QString& name) {
    const QString b = base();
    if (b.isEmpty() || name.isEmpty())
        return {};
    // toPercentEncoding leaves only unreserved characters as they are, so "a/b c" becomes
    // "a%2Fb%20c" and stays one segment.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(name));
    return QUrl(b + folder + QLatin1Char('/') + segment, QUrl::StrictMode);
}

} // namespace WebSite
