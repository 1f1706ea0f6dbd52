#pragma once
// The maker's web site: one setting, the site base (a scheme and a host with an optional port),
// held in the environment variable BRENNOMAT_WEB_SITE. It is empty by default; while it is
// empty, or not of that form, the program opens no page of the site. https only; plain http
// only for a loopback host.
#include <QString>

namespace WebSite {

inline constexpr const char* kEnvironmentVariable = "BRENNOMAT_WEB_SITE";

// The configured site base, e.g. "https://www.example.com" or "http://127.0.0.1:8080"; "" when
// the variable is unset, empty or not a usable base.
QString base();

// False when the variable is set but is not a usable base.
bool settingValid();

// The site base a text names, "" when it names none: scheme "https" (or "http" with a loopback
// host), a host, an optional port 1 to 65535 and at most a trailing "/"; no user, path, query or
// fragment. Scheme and host come back in lower case, without the trailing "/".
QString baseOf(const QString& text);

// 127.0.0.0/8, ::1 or "localhost".
bool isLoopbackHost(const QString& host);

} // namespace WebSite
