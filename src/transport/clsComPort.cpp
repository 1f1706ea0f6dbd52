#include "transport/clsComPort.h"

#include "platform/Clock.h"
#include "platform/ComPortMap.h"
#include "platform/Wait.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "transport/RawPortBackend.h"

#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool speedFor(int32_t baudRate, speed_t& speed) {
    static const struct {
        int32_t rate;
        speed_t speed;
    } table[] = {{1200, B1200},      {2400, B2400},       {4800, B4800},       {9600, B9600},
                 {19200, B19200},    {38400, B38400},     {57600, B57600},     {115200, B115200},
                 {230400, B230400},  {460800, B460800},   {500000, B500000},   {576000, B576000},
                 {921600, B921600},  {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
                 {2000000, B2000000}};
    for (const auto& entry : table) {
        if (entry.rate == baudRate) {
            speed = entry.speed;
            return true;
        }
    }
    return false;
}

// Pause after opening or closing a Bluetooth serial link, as the preferences ask; it does not
// yield, as the stream probe must not.
void bluetoothPause(bool afterOpen) {
    if (!gPreferences || !gPreferences->BoolParameter(Pref::CommunicationsUseBluetooth))
        return;
    const short ms =
        gPreferences->IntParameter(afterOpen ? Pref::CommunicationsBluetoothOpenDelay
                                             : Pref::CommunicationsBluetoothCloseDelay);
    if (ms > 0)
        Wait::sleepNoEvents(ms);
}

// Gives up a descriptor this object opened exclusively.
void releaseDevice(int fd) {
    ::ioctl(fd, TIOCNXCL);
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

// What a read or write of a serial device that has gone away fails with.
bool deviceGoneError(int error) {
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF;
}

// A hung-up line (an adapter pulled) reads as empty, but the descriptor reports the hang-up.
bool hungUp(const pollfd& p) {
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Opens and configures one port; the descriptor, or -1. `denied`, when given, tells whether the
// system refused the user access to the device (as against a device held elsewhere).
int openDevice(int16_t port, int32_t baudRate, bool* denied = nullptr) {
    if (denied)
        *denied = false;
    speed_t speed = B0;
    if (!speedFor(baudRate, speed))
        return -1;
    const QString path = ComPortMap::instance().devicePath(port);
    if (path.isEmpty())
        return -1;
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (denied)
            *denied = errno == EACCES || errno == EPERM;
        return -1;
    }
    // Held by another open of ours or by a program that locks its ports: in use.
    if (!::isatty(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
#ifdef TIOCGEXCL
    // Held exclusively by a program that does not lock (the exclusive flag does not stop a
    // privileged user from opening it).
    int exclusive = 0;
    if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive) {
        ::close(fd);
        return -1;
    }
#endif
    ::ioctl(fd, TIOCEXCL);

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        releaseDevice(fd);
        return -1;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0 ||
        ::tcsetattr(fd, TCSANOW, &tio) != 0) {
        releaseDevice(fd);
        return -1;
    }
    // Pseudo-terminals and some adapters have no modem lines: not an error.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);

    bluetoothPause(true);
    // A new handle has no output of its own to discard: flushing the output here would take
    // back what an earlier session wrote and a device behind a pseudo-terminal has not read.
    ::tcflush(fd, TCIFLUSH);
    return fd;
}

} // namespace

clsComPort::~clsComPort() {
    if (m_fd >= 0)
        releaseDevice(m_fd);
}

void clsComPort::SetPortLimits() {
    m_startingPort = 1;
    m_endingPort = 255;
}

bool clsComPort::ComPortExists(int16_t port) {
    return ComPortMap::instance().exists(port);
}

bool clsComPort::ComPortOpenable(int16_t port) {
    return ComPortState(port) == PortState::Available;
}

clsComPort::PortState clsComPort::ComPortState(int16_t port) {
    bool denied = false;
    const int fd = openDevice(port, 9600, &denied);
    if (fd < 0)
        return denied ? PortState::NoPermission : PortState::InUse;
    releaseDevice(fd);
    bluetoothPause(false);
    return PortState::Available;
}

QString clsComPort::SurveyReport() {
    QString report;
    for (int p = 1; p <= 255; ++p) {
        const auto port = static_cast<int16_t>(p);
        if (!ComPortExists(port))
            continue;
        const PortState state = ComPortState(port);
        report += QStringLiteral("Port %1 ").arg(p) +
                  (state == PortState::Available      ? QStringLiteral("Available")
                   : state == PortState::NoPermission ? QStringLiteral("No-Permission")
                                                      : QStringLiteral("In-Use")) +
                  QStringLiteral("\r\n");
    }
    return report;
}

bool clsComPort::OpenComPort(int16_t port, int32_t baudRate) {
    // Never leak the port opened before.
    if (isOpen())
        CloseComPort();
    m_written = false;
    if (m_backend) {
        m_backendOpen = m_backend->open(port, baudRate);
        m_baudRate = m_backendOpen ? baudRate : 0;
        return m_backendOpen;
    }
    m_fd = openDevice(port, baudRate);
    m_baudRate = m_fd >= 0 ? baudRate : 0;
    return m_fd >= 0;
}

int64_t clsComPort::lineTimeUs(int64_t bytes, int32_t baudRate) {
    return baudRate > 0 ? bytes * ((10LL * 1000000 + baudRate - 1) / baudRate) : 0;
}

void clsComPort::noteWritten(int64_t bytes) {
    // Counted from when the write returned: the bytes cannot have left the line any sooner
    // than their line time after it, nor before the bytes written earlier.
    const int64_t now = Clock::nowUs();
    m_lineFreeUs = std::max(now, m_lineFreeUs) + lineTimeUs(bytes, m_baudRate);
    m_written = true;
}

void clsComPort::CloseComPort() {
    if (isOpen() && m_written) {
        // A pseudo-terminal's drain returns at once, and a USB adapter still holds bytes after
        // it: wait out the line time of what was written as well. Whole milliseconds of the
        // clock would cut up to one short, so the rest is counted in microseconds and rounded
        // up.
        if (m_fd >= 0)
            ::tcdrain(m_fd);
        const int64_t leftUs = m_lineFreeUs - Clock::nowUs();
        const int64_t leftMs = leftUs > 0 ? (leftUs + 999) / 1000 : 0;
        Wait::sleepNoEvents(static_cast<int>(std::max<int64_t>(leftMs, kCloseSettleMs)));
    }
    m_written = false;
    if (m_backendOpen) {
        m_backend->close();
        m_backendOpen = false;
    }
    if (m_fd >= 0) {
        releaseDevice(m_fd);
        m_fd = -1;
    }
    bluetoothPause(false);
}

QByteArray clsComPort::ReadComString() {
    if (m_backendOpen)
        return m_backend->read(kMaxRead);
    if (m_fd < 0)
        return {};
    char buffer[kMaxRead];
    ssize_t n;
    do {
        n = ::read(m_fd, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n > 0)
        return QByteArray(buffer, n);
    bool gone = n < 0 && deviceGoneError(errno);
    if (n == 0) {
        pollfd p{m_fd, POLLIN, 0};
        gone = ::poll(&p, 1, 0) > 0 && hungUp(p);
    }
    if (gone)
        dropGoneDevice();
    return {};
}

void clsComPort::dropGoneDevice() {
    // Nothing written can still reach the line: no wait at the close.
    releaseDevice(m_fd);
    m_fd = -1;
    m_written = false;
}

bool clsComPort::WriteComString(const QByteArray& text) {
    if (text.isEmpty() || !isOpen())
        return false;
    if (m_backendOpen) {
        const bool ok = m_backend->write(text);
        noteWritten(text.size());
        return ok;
    }
    // Bounded by three times the time the bytes take on the line, plus a second.
    const int64_t lineMs = lineTimeUs(text.size(), m_baudRate) / 1000;
    QDeadlineTimer deadline(1000 + 3 * lineMs);
    qsizetype done = 0;
    bool gone = false;
    while (done < text.size()) {
        const ssize_t n = ::write(m_fd, text.constData() + done, size_t(text.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            gone = deviceGoneError(errno);
            break;
        }
        pollfd p{m_fd, POLLOUT, 0};
        const int ms = static_cast<int>(deadline.remainingTime());
        if (ms <= 0 || (::poll(&p, 1, ms) < 0 && errno != EINTR))
            break;
        if (hungUp(p)) {
            gone = true;
            break;
        }
    }
    if (gone) {
        dropGoneDevice();
        return false;
    }
    if (done > 0)
        noteWritten(done);
    return done == text.size();
}

void clsComPort::Purge() {
    if (m_backendOpen) {
        m_backend->purge();
        return;
    }
    if (m_fd < 0)
        return;
    ::tcflush(m_fd, TCOFLUSH);
    ::tcflush(m_fd, TCIFLUSH);
}

void clsComPort::SetBackend(RawPortBackend* backend) {
    if (isOpen())
        CloseComPort();
    m_backend = backend;
}
