#pragma once
// Downloads one file from the update site into a local file, in place of the system's URL
// download service. Only addresses of the configured site are fetched (WebSite); https goes
// through Qt's TLS backend with its certificate checks (errors are never ignored), a redirect is
// followed only within the same origin, nothing is cached and a fresh copy is asked for.
//
// The caller waits until the file is there or the download failed; meanwhile timers and network
// events run but the user's input waits (the window takes no input). Every download has bounds:
// no data for `stallMs` fails it, a body above its size bound fails it, and a caller may give a
// bound for the whole download. A download is complete only when the reply ended without error,
// with status 200 and with as many bytes as a Content-Length the server sent.
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>

namespace WebDownloader {

// Result codes; 0 is success.
enum Result : long {
    Ok = 0,
    NotOfSite = 1, // no site configured, or an address that is not the site's: nothing was sent
    Failed = 2,    // the transfer failed, stalled, was too large or incomplete
    FileError = 3, // the local file could not be written or replaced
    Refused = 4,   // the body came whole but the caller's check refused it
};

struct Bounds {
    int stallMs = 30000;                         // no data for this long fails a download
    int startupCheckMs = 10000;                  // the start-up version check, in all
    int64_t textBytes = 1 << 20;                 // firmware list, version and test files
    int64_t firmwareBytes = 16 << 20;            // one firmware file
    int64_t installerBytes = int64_t(256) << 20; // one installer part
};

// The bounds in force; tests shorten them with ScopedBounds.
const Bounds& bounds();

class ScopedBounds {
public:
    explicit ScopedBounds(const Bounds& b);
    ~ScopedBounds();
    ScopedBounds(const ScopedBounds&) = delete;
    ScopedBounds& operator=(const ScopedBounds&) = delete;

private:
    Bounds previous_;
};

struct Request {
    QUrl url;
    QString path; // the local file; an existing one is removed first
    int64_t maxBytes = 1 << 20;
    int totalMs = 0; // a bound for the whole download; 0: none beyond the stall bound
    // Looks at the complete body in its private file before it takes the local name; false
    // deletes it (Refused).
    std::function<bool(const QString& receivedPath)> accept;
};

struct Outcome {
    Result result = Failed;
    int64_t bytes = 0;   // the size of the file kept (success only)
    QString errorString; // what went wrong, for a log
};

// Fetches the file. The body goes into a new private file beside the local path, which takes
// the local name only when the download is complete and accepted; otherwise nothing is left at
// the local path.
Outcome Fetch(const Request& request);

} // namespace WebDownloader
