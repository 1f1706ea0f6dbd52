#pragma once
// The update web site: one setting, the site base (a scheme and a host with an optional port),
// held in the environment as the unlock word is. It is empty by default; while it is empty, or
// not of that form, the program makes no network traffic at all. The Help menu's web pages and
// the downloads use the same base. https only (with the system's certificate checks); plain http
// only for a loopback host, which is what the tests use.
#include <QString>
#include <QUrl>

namespace WebSite {

inline constexpr const char* kEnvironmentVariable = "BRENNOMAT_WEB_SITE";

// The configured site base, e.g. "https://updates.example.com" or "http://127.0.0.1:8080";
// "" when the variable is unset, empty or not a usable base.
QString base();

// False when the variable is set but is not a usable base (the program then stays offline).
bool settingValid();

// The site base a text names, "" when it names none: scheme "https" (or "http" with a loopback
// host), a host, an optional port 1 to 65535 and at most a trailing "/"; no user, path, query or
// fragment. Scheme and host come back in lower case, without the trailing "/".
QString baseOf(const QString& text);

// 127.0.0.0/8, ::1 or "localhost".
bool isLoopbackHost(const QString& host);

// True when the address is one of the configured site's: the same scheme, host and port, and
// no user part. False for every address while no base is configured.
bool isOfSite(const QUrl& url);

// The address of a remote file: the site base, the site folder and the remote file joined as
// they stand ("/BrennomatWebUpdate" + "/Version.txt"). Invalid while no base is configured.
QUrl address(const QString& folder, const QString& remoteFile);

// The address of a file named by outside input: the name enters as one percent-encoded path
// segment after the folder. Invalid while no base is configured.
QUrl fileAddress(const QString& folder, const QString& name);

} // namespace WebSite
