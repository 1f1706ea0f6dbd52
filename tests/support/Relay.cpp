/*
 * A worker thread, started by the constructor, copies bytes between the program's side and a
 * downstream descriptor. The program's side is the pty master, or the TCP client accepted last.
 * The test switches the downstream with forwardToDevice, forwardToPort and hold. downstream_ is
 * shared under mutex_. Each switch writes a byte to a self-pipe, so the thread's poll returns and
 * rebuilds its descriptor set at once. Program bytes that reach no downstream are added to
 * dropped_. The destructor sets stop_, wakes the thread and joins it before closing any
 * descriptor.
 */
#include "Relay.h"

#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

void setNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Writes all of `n` bytes, waiting for room up to a few seconds; false when the far end went.
bool writeAll(int fd, const char* data, ssize_t n) {
    ssize_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, data + done, size_t(n - done));
        if (w > 0) {
            done += w;
            continue;
        }
        if (w < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{fd, POLLOUT, 0};
        // Up to 5 s is allowed for room to appear. A timeout or poll error counts as the far end
        // having gone.
        if (::poll(&p, 1, 5000) <= 0)
            return false;
    }
    return true;
}

} // namespace

Relay::Relay(Kind kind) : kind_(kind) {
    int pipeFds[2];
    // The wake pipe is non-blocking, so wake() never blocks when the pipe is full, and run can
    // drain it without stalling.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    if (kind_ == Kind::Serial) {
        pty_ = std::make_unique<PtyPair>();
        // A pty that failed to open leaves ok_ false and starts no thread.
        if (!pty_->isOpen())
            return;
        setNonBlocking(pty_->masterFd());
    } else {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (listenFd_ < 0)
            return;
        // A port of four digits, as the connection dialog's port entry takes.
        const int first = int((::getpid() + 4500) % 9000);
        // The loop stops at the first port that binds, after at most 200 tries.
        for (int i = 0; i < 200 && port_ == 0; ++i) {
            const uint16_t port = uint16_t(1000 + (first + i * 97) % 9000);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(port);
            if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                port_ = port;
        }
        if (port_ == 0 || ::listen(listenFd_, 4) != 0)
            return;
    }
    ok_ = true;
    // The thread starts last, after every field it reads has been set.
    thread_ = std::thread([this] { run(); });
}

Relay::~Relay() {
    // stop_ is set before the wake, so the woken thread sees it and leaves its loop.
    stop_ = true;
    wake();
    if (thread_.joinable())
        thread_.join();
    // The downstream is closed only after the join, so the thread can no longer be using it.
    setDownstream(-1);
    for (int fd : {listenFd_, wakeRead_, wakeWrite_})
        if (fd >= 0)
            ::close(fd);
}

QString Relay::devicePath() const {
    return pty_ ? pty_->slavePath() : QString();
}

void Relay::wake() {
    if (wakeWrite_ >= 0) {
        const char c = 1;
        (void)!::write(wakeWrite_, &c, 1);
    }
}

void Relay::setDownstream(int fd) {
    std::lock_guard lock(mutex_);
    // The previous downstream is closed here under the lock. run reads and writes downstream_
    // under the same lock, so it never uses a descriptor between its close and its replacement.
    if (downstream_ >= 0)
        ::close(downstream_);
    downstream_ = fd;
}

bool Relay::forwardToDevice(const QString& ptyPath) {
    const int fd =
        ::open(QFile::encodeName(ptyPath).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // Raw mode lets the sensor's bytes pass without translation. Failures of these calls are not
    // checked.
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    setDownstream(fd);
    wake();
    return true;
}

bool Relay::forwardToPort(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // connect runs in blocking mode; the socket is made non-blocking only after it succeeds.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setNonBlocking(fd);
    setDownstream(fd);
    wake();
    return true;
}

void Relay::hold() {
    setDownstream(-1);
    wake();
}

void Relay::run() {
    int client = -1; // Tcp: the program's connection
    char buf[4096];
    while (!stop_) {
        int down;
        {
            std::lock_guard lock(mutex_);
            down = downstream_;
        }
        // The front is recomputed on every pass. On Tcp with no client yet, only the wake pipe and
        // the listener are polled.
        const int front = kind_ == Kind::Serial ? pty_->masterFd() : client;
        // At most four descriptors are polled: wake, front, downstream and listener. Serial never
        // has a listener, because listenFd_ stays -1.
        pollfd fds[4];
        int n = 0;
        fds[n++] = {wakeRead_, POLLIN, 0};
        const int frontAt = front >= 0 ? n : -1;
        if (front >= 0)
            fds[n++] = {front, POLLIN, 0};
        const int downAt = down >= 0 ? n : -1;
        if (down >= 0)
            fds[n++] = {down, POLLIN, 0};
        const int listenAt = listenFd_ >= 0 ? n : -1;
        if (listenFd_ >= 0)
            fds[n++] = {listenFd_, POLLIN, 0};
        // The 200 ms timeout makes the loop recheck stop_ even without a wake.
        if (::poll(fds, nfds_t(n), 200) <= 0)
            continue;
        // Draining every wake byte keeps the pipe from staying readable and making poll return at
        // once.
        if (fds[0].revents)
            while (::read(wakeRead_, buf, sizeof buf) > 0) {
            }
        if (listenAt >= 0 && (fds[listenAt].revents & POLLIN)) {
            const int fresh = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fresh >= 0) {
                const int one = 1;
                ::setsockopt(fresh, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                // The program's newer connection replaces the older one.
                if (client >= 0)
                    ::close(client);
                client = fresh;
                ++accepted_;
            }
        }
        // (A connection accepted just now has closed the one polled.)
        if (frontAt >= 0 && fds[frontAt].revents &&
            front == (kind_ == Kind::Serial ? pty_->masterFd() : client)) {
            const ssize_t r = ::read(front, buf, sizeof buf);
            if (r > 0) {
                std::lock_guard lock(mutex_);
                // The downstream may have changed since the poll: the bytes go where the cable
                // leads now.
                if (downstream_ < 0 || !writeAll(downstream_, buf, r))
                    dropped_ += int(r);
            } else if (kind_ == Kind::Tcp && (r == 0 || (errno != EAGAIN && errno != EINTR))) {
                ::close(client);
                client = -1;
            }
        }
        if (downAt >= 0 && fds[downAt].revents) {
            std::lock_guard lock(mutex_);
            // If the test switched the downstream after the poll, the polled descriptor may
            // already be closed, so it is not read.
            if (downstream_ == down) {
                const ssize_t r = ::read(down, buf, sizeof buf);
                if (r > 0) {
                    // Replies go to the program's side. With no TCP client they are discarded
                    // without being counted.
                    const int to = kind_ == Kind::Serial ? pty_->masterFd() : client;
                    if (to >= 0)
                        writeAll(to, buf, r);
                } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
                    // The sensor went (its pseudo-terminal closed, its connection dropped).
                    ::close(downstream_);
                    downstream_ = -1;
                }
            }
        }
    }
    // The client connection is local to the thread, so the thread closes it on exit.
    if (client >= 0)
        ::close(client);
}
