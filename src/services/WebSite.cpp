#include "services/WebSite.h"

#include <QHostAddress>
#include <QUrl>

namespace WebSite {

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
    const bool secure = scheme == QLatin1String("https");
    const bool loopback = scheme == QLatin1String("http") && isLoopbackHost(url.host());
    if (!secure && !loopback)
        return {};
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

} // namespace WebSite
