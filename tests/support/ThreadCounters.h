#pragma once
// What the calling thread has done, as the system counts it: its read and write system calls
// (what strace would list) and its processor time. For tests that a thread does not spin.
#include <QByteArray>
#include <QFile>
#include <QList>

#include <cstdint>
#include <optional>
#include <sys/resource.h>

namespace ThreadCounters {

struct SystemCalls {
    int64_t reads = 0;
    int64_t writes = 0;
};

// The calling thread's read and write system calls so far; empty where the system does not
// count them.
inline std::optional<SystemCalls> systemCalls() {
    QFile file(QStringLiteral("/proc/thread-self/io"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    SystemCalls calls;
    bool reads = false, writes = false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("syscr:"))
            calls.reads = line.mid(6).trimmed().toLongLong(&reads);
        else if (line.startsWith("syscw:"))
            calls.writes = line.mid(6).trimmed().toLongLong(&writes);
    }
    if (!reads || !writes)
        return std::nullopt;
    return calls;
}

// The calling thread's processor time so far, user and system, in seconds.
inline double processorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace ThreadCounters
