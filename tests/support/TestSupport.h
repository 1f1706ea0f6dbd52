#pragma once
// Small helpers shared by the tests.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace TestSupport {

// Reads a whole file as bytes (empty when missing).
QByteArray readFile(const QString& path);
// Writes bytes to a file, creating folders; true on success.
bool writeFile(const QString& path, const QByteArray& bytes);

// Runs the message loop until every event posted so far (queued signals, deferred calls) has
// been delivered: for checks that something did not happen, without waiting a fixed time.
void deliverPostedEvents();

// While it lives, a process running as root acts as an unprivileged user of no group of root's
// (root may open every device); another user stays who it is.
class UnprivilegedScope {
public:
    UnprivilegedScope();
    ~UnprivilegedScope();
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;
    bool ok() const { return ok_; }

private:
    bool root_ = false;
    bool ok_ = true;
    unsigned savedGroup_ = 0;
    std::vector<unsigned> savedGroups_;
};

} // namespace TestSupport
