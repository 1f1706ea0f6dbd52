/*
 * Opens a pseudo-terminal pair and moves bytes on either end within time limits. The constructor
 * opens the master, grants and unlocks it, and opens the slave by name. It then makes both ends
 * non-blocking and raw. Any failure closes what was opened and leaves both descriptors at -1,
 * which isOpen() reports. The read and write helpers issue non-blocking calls and wait in poll
 * between them, using one deadline for the whole transfer.
 */
#include "PtyPair.h"

#include <QDeadlineTimer>

#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool makeRaw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    // VMIN and VTIME of 0 make read return at once with whatever is there, so all waiting happens
    // in poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int ms = static_cast<int>(deadline.remainingTime());
        // A negative remaining time is passed as 0, which makes poll a single check that does not
        // wait.
        const int rc = ::poll(&p, 1, ms < 0 ? 0 : ms);
        if (rc > 0)
            return (p.revents & events) != 0;
        // EINTR retries with the time left recomputed. A timeout or any other error gives false.
        if (rc == 0 || errno != EINTR)
            return false;
    }
}

bool writeAll(int fd, const QByteArray& bytes, int timeoutMs) {
    if (fd < 0)
        return false;
    QDeadlineTimer deadline(timeoutMs);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // EAGAIN means the buffer is full, so the loop waits for room instead of spinning.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (!waitFor(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

QByteArray readUpTo(int fd, int count, int timeoutMs) {
    QByteArray out;
    if (fd < 0)
        return out;
    QDeadlineTimer deadline(timeoutMs);
    char buf[4096];
    while (out.size() < count) {
        // For example, count 10000 reads at most 4096, then 4096, then 1808 bytes.
        const size_t want = std::min<size_t>(sizeof buf, size_t(count - out.size()));
        const ssize_t n = ::read(fd, buf, want);
        if (n > 0) {
            out.append(buf, n);
            continue;
        }
        // A real error or an expired deadline ends the loop, and whatever came so far is returned.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        if (!waitFor(fd, POLLIN, deadline))
            break;
    }
    return out;
}

} // namespace

PtyPair::PtyPair() {
    // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return;
    char name[128] = {};
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        ::close(m_master);
        m_master = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Both ends are made raw, so bytes pass unchanged in either direction.
    if (m_slave < 0 || !makeRaw(m_slave) || !makeRaw(m_master)) {
        if (m_slave >= 0)
            ::close(m_slave);
        ::close(m_master);
        m_slave = m_master = -1;
    }
}

PtyPair::~PtyPair() {
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool PtyPair::writeMaster(const QByteArray& bytes, int timeoutMs) {
    return writeAll(m_master, bytes, timeoutMs);
}

QByteArray PtyPair::readMaster(int count, int timeoutMs) {
    return readUpTo(m_master, count, timeoutMs);
}

QByteArray PtyPair::readMasterAll(int timeoutMs) {
    QByteArray out;
    // It waits only once. The loop then reads until the non-blocking read returns 0 or -1, so it
    // takes just what is already there.
    if (m_master < 0 || !waitFor(m_master, POLLIN, QDeadlineTimer(timeoutMs)))
        return out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    return out;
}

bool PtyPair::writeSlave(const QByteArray& bytes, int timeoutMs) {
    return writeAll(m_slave, bytes, timeoutMs);
}

QByteArray PtyPair::readSlave(int count, int timeoutMs) {
    return readUpTo(m_slave, count, timeoutMs);
}

int PtyPair::pendingForSlave() const {
    int n = 0;
    // A failing FIONREAD is reported as 0 pending bytes.
    if (m_slave < 0 || ::ioctl(m_slave, FIONREAD, &n) != 0)
        return 0;
    return n;
}
