/*
 * Runs a bus of simulated sensors on a background thread, behind a loopback Modbus TCP listener, a
 * pseudo-terminal carrying Modbus RTU, or both. The public methods take `mutex` to reach the bus,
 * the options, the raw queue and the boot loader; the loop thread alone works on connections,
 * pending replies, the line queue and the RTU input while it runs. Each pass checks for a client
 * on the line, ticks the sensors, queues raw and due bytes, serves the boot loader, writes the
 * line queue with optional per-character timing, and ends RTU frames on silence. It then waits in
 * ppoll until the next due time or until the wake eventfd, the listener, the terminal or a
 * connection has something. Replies wait in `pending` until due, then go to a connection or the
 * line, and the bus is told when each has gone out.
 */
#include "SimulatedSensor.h"

#include "BootLoader.h"
#include "LineTiming.h"
#include "SensorRegisters.h"
#include "SimCrc.h"
#include "sensor/UnlockWord.h"
#include "transport/BootLoaderProtocol.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace sim {

namespace {

using Clock = SteadyClock;
using Nanos = Clock::duration;

// Used as the RTU frame gap when character timing is off, in place of 3.5 character times.
constexpr auto kGapWithoutTiming = std::chrono::milliseconds(5);
// How often the loop polls the terminal master for a hang-up to learn whether a client has the
// line open.
constexpr auto kPresenceCheck = std::chrono::milliseconds(2);

// Maps termios speed codes to bit/s; any code not listed gives 0.
int speedOf(speed_t speed) {
    switch (speed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return 0;
    }
}

// Expected length of an RTU request from its first bytes; -1 when not yet known (or unknown).
int rtuRequestLength(const QByteArray& in) {
    // Function 3 and 6 requests are always 8 bytes. A function 16 request carries its data byte
    // count at byte 6, so writing two registers (count 4) gives 9 + 4 = 13 bytes. Other functions
    // give -1, and their frames end only on silence.
    if (in.size() < 2)
        return -1;
    switch (static_cast<uint8_t>(in[1])) {
    case 3:
    case 6:
        return 8;
    case 16:
        return in.size() < 7 ? -1 : 9 + static_cast<uint8_t>(in[6]);
    default:
        return -1;
    }
}

void setNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

} // namespace

class SimulatedSensor::Impl {
public:
    // Every member but the options starts empty; start() opens the descriptors.
    explicit Impl(SimOptions o) : options(std::move(o)) {}

    // Settings and state shared with the caller's thread, under `mutex`.
    SimOptions options;
    // Guards options, bus, rawToLine and loader, which both the caller's thread and the loop
    // thread use.
    mutable std::mutex mutex;
    // Notified after each bus.handle, so waitForRequests can recheck the log size.
    mutable std::condition_variable logChanged;
    SensorBus bus;
    // Bytes from sendRawToLine, waiting for the loop thread to put them on the line.
    std::deque<QByteArray> rawToLine;

    // Atomic because the loop reads it each pass without taking the mutex.
    std::atomic<bool> stopRequested{false};
    std::thread thread;
    bool started = false;
    // An eventfd the loop polls first; wake() adds to it so a waiting ppoll returns at once.
    int wakeFd = -1;
    int listenFd = -1;
    uint16_t port = 0;
    uint16_t servedPort = 0; // the TCP port of the last start, for a start after stop
    int ptyMaster = -1;
    QString ptyPath;

    // Loop-thread state.
    struct Connection {
        int fd;
        QByteArray in;
        QByteArray out;
    };
    // Keyed by ids that only ever increase, so a pending reply for a closed connection cannot
    // reach a later connection that reuses its descriptor.
    std::map<int, Connection> connections; // by id
    int nextConnectionId = 1;

    // Connection 0 means the serial line. With `drop` set, the connection is closed when due
    // instead of getting bytes. The sequence goes to markReplied once the bytes are out.
    struct Pending {
        Clock::time_point due;
        int connection; // 0: the serial line
        QByteArray bytes;
        int baud;
        bool drop;
        uint64_t sequence;
    };
    std::vector<Pending> pending;

    // written counts the bytes already given to the terminal. start is fixed at the first pump and
    // is the time the first byte begins to travel.
    struct LineItem {
        QByteArray bytes;
        int baud;
        int bits; // of a character, from the line's framing
        Clock::time_point notBefore;
        uint64_t sequence; // 0 for what the sensor sends by itself
        int written = 0;
        Clock::time_point start{};
        bool started = false;
    };
    std::deque<LineItem> line;
    // When the last byte written so far is through; with timing, the next item cannot start before
    // it.
    Clock::time_point lineFreeAt{};
    bool clientPresent = false;
    Clock::time_point nextPresenceCheck{};
    QByteArray rtuIn;
    // rtuFirst is when the current RTU buffer got its first bytes, and rtuLast when it last grew;
    // the frame gap is measured from rtuLast.
    Clock::time_point rtuFirst{}, rtuLast{};
    Clock::time_point nextTick{};

    // The boot loader of the bus's first sensor (serial line only), under `mutex`.
    std::unique_ptr<BootLoader> loader;
    // The zero of the loader's microsecond clock; micros and timeOf convert each way.
    const Clock::time_point epoch = Clock::now();
    int64_t micros(Clock::time_point t) const {
        return std::chrono::duration_cast<std::chrono::microseconds>(t - epoch).count();
    }
    Clock::time_point timeOf(int64_t us) const { return epoch + std::chrono::microseconds(us); }
    bool loaderOwnsLine() const { return loader && loader->ownsLine(); }

    // Adds 1 to the eventfd counter. The result is ignored, since a full counter still leaves the
    // loop woken.
    void wake() const {
        if (wakeFd >= 0) {
            const uint64_t one = 1;
            [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
        }
    }

    bool openTcp(QString* error);
    bool openPty(QString* error);
    void closeAll();
    void run();

    // Loop steps.
    void acceptConnections();
    void readConnection(int id);
    void flushConnection(int id);
    void closeConnection(int id);
    void readPty(Clock::time_point now);
    void extractRtuFrames(Clock::time_point now, bool gapElapsed);
    void processRtuFrame(const QByteArray& frame, Clock::time_point now);
    void releaseDue(Clock::time_point now);
    void pumpLine(Clock::time_point now, Clock::time_point* nextWake);
    void measure(Clock::time_point now);
    void sendRaw(Clock::time_point now);
    void checkPresence(Clock::time_point now);
    void serveLoader(Clock::time_point now, Clock::time_point* nextWake);
    void makeLoader();
    int clientSpeed() const;
    int lineBits() const;
    Nanos rtuGap(int baud) const;
    void enqueueLine(const QByteArray& bytes, int baud, Clock::time_point notBefore,
                     uint64_t sequence);
};

// ---- transports -------------------------------------------------------------------------

bool SimulatedSensor::Impl::openTcp(QString* error) {
    // Nonblocking from the start, so the accept loop can stop on EAGAIN.
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0) {
        *error = QStringLiteral("cannot create a TCP socket: %1").arg(strerror(errno));
        return false;
    }
    const int yes = 1;
    // Lets a restart bind the same port again while old connections are still closing.
    setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Started again after a stop: the port it served before, as a sensor that restarts.
    const uint16_t wanted = options.tcpPort != 0 ? options.tcpPort : servedPort;
    address.sin_port = htons(wanted);
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd, 16) != 0) {
        *error =
            QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(wanted).arg(strerror(errno));
        return false;
    }
    socklen_t length = sizeof address;
    // With port 0 requested the kernel picks one, so the actual port is read back and kept for a
    // later start.
    getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    servedPort = port;
    return true;
}

bool SimulatedSensor::Impl::openPty(QString* error) {
    // The master end stays with the simulator and is nonblocking for the loop's reads and writes.
    ptyMaster = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ptyMaster < 0 || grantpt(ptyMaster) != 0 || unlockpt(ptyMaster) != 0) {
        *error = QStringLiteral("cannot create a pseudo-terminal: %1").arg(strerror(errno));
        return false;
    }
    setNonBlocking(ptyMaster);
    char name[128] = {};
    if (ptsname_r(ptyMaster, name, sizeof name) != 0) {
        *error = QStringLiteral("cannot name the pseudo-terminal");
        return false;
    }
    ptyPath = QString::fromLocal8Bit(name);
    // Raw line on the client's end; opening and closing it once makes the master report a
    // hang-up until a client opens it, which is how the loop knows whether anyone listens.
    const int client = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (client < 0) {
        *error = QStringLiteral("cannot open %1: %2").arg(ptyPath, strerror(errno));
        return false;
    }
    termios t{};
    tcgetattr(client, &t);
    cfmakeraw(&t);
    // A configured speed not in the list leaves 9600, so 4800 gives B9600.
    const int speed = options.baudRate > 0 ? options.baudRate : 9600;
    speed_t code = B9600;
    for (speed_t s : {B9600, B19200, B38400, B57600, B115200})
        if (speedOf(s) == speed)
            code = s;
    cfsetspeed(&t, code);
    tcsetattr(client, TCSANOW, &t);
    ::close(client);
    return true;
}

void SimulatedSensor::Impl::closeAll() {
    // Every descriptor goes back to -1, so later checks and a second call treat them as closed.
    for (auto& [id, c] : connections)
        ::close(c.fd);
    connections.clear();
    for (int* fd : {&listenFd, &ptyMaster, &wakeFd})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

void SimulatedSensor::Impl::acceptConnections() {
    // Accepts until the backlog is empty. TCP_NODELAY sends each small reply at once.
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        const int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        connections[nextConnectionId++] = Connection{fd, {}, {}};
    }
}

void SimulatedSensor::Impl::closeConnection(int id) {
    auto it = connections.find(id);
    if (it == connections.end())
        return;
    ::close(it->second.fd);
    connections.erase(it);
}

void SimulatedSensor::Impl::readConnection(int id) {
    Connection& c = connections.at(id);
    char buffer[4096];
    // Reads until EAGAIN. End of stream or a real error closes the connection, after which `c`
    // must not be touched, hence the return.
    for (;;) {
        const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
        if (n > 0) {
            c.in.append(buffer, static_cast<int>(n));
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            closeConnection(id);
            return;
        }
        if (errno == EAGAIN)
            break;
    }
    // MBAP: transaction (2), protocol 0 (2), length of what follows (2), unit, PDU.
    const auto now = Clock::now();
    // The length field counts the unit byte and the PDU, so a message is 6 + length bytes. A
    // 5-byte read PDU gives length 6 and 12 bytes in all. A nonzero protocol, or a length outside
    // 2 .. 254, closes the connection.
    while (c.in.size() >= 7) {
        const int protocol = (static_cast<uint8_t>(c.in[2]) << 8) | static_cast<uint8_t>(c.in[3]);
        const int length = (static_cast<uint8_t>(c.in[4]) << 8) | static_cast<uint8_t>(c.in[5]);
        if (protocol != 0 || length < 2 || length > 254) {
            closeConnection(id);
            return;
        }
        if (c.in.size() < 6 + length)
            break;
        const QByteArray transaction = c.in.left(2);
        const uint8_t unit = static_cast<uint8_t>(c.in[6]);
        const QByteArray pdu = c.in.mid(7, length - 1);
        c.in.remove(0, 6 + length);
        BusReply reply;
        {
            std::lock_guard lock(mutex);
            // TCP gives no line speed (0) and counts the CRC as good.
            reply = bus.handle(Transport::Tcp, unit, pdu, 0, true, now);
        }
        logChanged.notify_all();
        // A request that gets neither a reply nor a drop leaves nothing pending.
        if (!reply.send && !reply.dropConnection)
            continue;
        QByteArray frame;
        if (reply.send) {
            // The reply repeats the transaction id, sets protocol 0 and a length of the PDU plus
            // the unit byte, then the unit and the PDU.
            frame = transaction;
            frame.append('\0').append('\0');
            const auto size = static_cast<int>(reply.pdu.size()) + 1;
            frame.append(static_cast<char>(size >> 8)).append(static_cast<char>(size & 0xFF));
            frame.append(static_cast<char>(unit)).append(reply.pdu);
        }
        // A drop also waits its delay in `pending`; its frame is empty when no reply is sent.
        pending.push_back({now + std::chrono::milliseconds(reply.delayMs), id, frame, 0,
                           reply.dropConnection, reply.sequence});
    }
}

void SimulatedSensor::Impl::flushConnection(int id) {
    auto it = connections.find(id);
    if (it == connections.end())
        return;
    Connection& c = it->second;
    while (!c.out.isEmpty()) {
        // MSG_NOSIGNAL turns a peer that closed into an error instead of a SIGPIPE. On EAGAIN the
        // rest stays in `out` for POLLOUT; any other error closes the connection.
        const ssize_t n = ::send(c.fd, c.out.constData(), c.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            c.out.remove(0, static_cast<int>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno != EAGAIN)
                closeConnection(id);
            return;
        }
    }
}

// ---- serial line ------------------------------------------------------------------------

int SimulatedSensor::Impl::clientSpeed() const {
    // The output speed the client set on its end; 0 when it cannot be read or is not in speedOf's
    // table.
    termios t{};
    if (tcgetattr(ptyMaster, &t) != 0)
        return 0;
    return speedOf(cfgetospeed(&t));
}

// Bits of a character as the client set its end of the line (both ends share one setting).
int SimulatedSensor::Impl::lineBits() const {
    termios t{};
    // Falls back to 8 data bits, no parity and 1 stop bit without a terminal.
    if (ptyMaster < 0 || tcgetattr(ptyMaster, &t) != 0)
        return line::characterBits(8, false, 1);
    return line::characterBits(t);
}

Nanos SimulatedSensor::Impl::rtuGap(int baud) const {
    // With timing, the gap is the silent interval at the given speed and the client's framing.
    if (!options.characterTiming)
        return kGapWithoutTiming;
    return line::silentInterval(baud, lineBits());
}

void SimulatedSensor::Impl::checkPresence(Clock::time_point now) {
    // Runs at most every kPresenceCheck. The master reports POLLHUP while no client has the port
    // open.
    if (now < nextPresenceCheck)
        return;
    nextPresenceCheck = now + kPresenceCheck;
    pollfd p{ptyMaster, POLLIN, 0};
    ::poll(&p, 1, 0);
    const bool present = !(p.revents & POLLHUP);
    if (present == clientPresent)
        return;
    clientPresent = present;
    if (!present) {
        // Frames the client finished writing before it closed the port were on the line: the
        // sensors still hear them (the thread may have been slow to read them).
        readPty(now);
        // Nobody listens: what the sensor still had to say is lost, as on a real line, and must
        // not greet the next client.
        line.clear();
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [](const Pending& p) { return p.connection == 0; }),
                      pending.end());
        // A half-received request is dropped along with the queued output.
        rtuIn.clear();
        const int drain =
            ::open(ptyPath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (drain >= 0) {
            // Only the sensor's side: a client that has just opened the port again may
            // already have written its first request.
            tcflush(drain, TCIFLUSH);
            ::close(drain);
        }
    }
}

// Drains everything available; reads stop at the first 0 or error, which includes EAGAIN.
void SimulatedSensor::Impl::readPty(Clock::time_point now) {
    char buffer[512];
    QByteArray bytes;
    for (;;) {
        const ssize_t n = ::read(ptyMaster, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<int>(n));
    }
    if (bytes.isEmpty())
        return;
    {
        // While the boot loader (or the lack of power) owns the line, Modbus hears nothing.
        std::lock_guard lock(mutex);
        if (loaderOwnsLine()) {
            // With the speed check, the client's configured speed goes to the loader, so it can
            // treat bytes at another speed differently. Otherwise the bytes count as sent at the
            // loader's own rate.
            const int speed = options.lineSpeedCheck ? clientSpeed() : BootLoader::kBaudRate;
            loader->fromHost(bytes, speed, micros(now));
            return;
        }
    }
    // A new buffer starts its arrival clock here; the timed reply and reset times count from
    // rtuFirst.
    if (rtuIn.isEmpty())
        rtuFirst = now;
    rtuLast = now;
    rtuIn.append(bytes);
    // Without the gap, only complete frames with a good CRC come out now; the rest waits for
    // silence.
    extractRtuFrames(now, false);
}

void SimulatedSensor::Impl::makeLoader() {
    // Made once, only for the serial line, a nonzero loader version and at least one sensor. It
    // always drives the bus's first sensor.
    if (loader || !options.pty || options.bootLoaderVersion == 0 || bus.sensors().empty())
        return;
    BootLoader::Settings settings;
    settings.version = options.bootLoaderVersion;
    settings.crcMask = options.bootLoaderCrcMask.value_or(BootLoaderCrcMask::value());
    settings.resetEntry = options.bootLoaderResetEntry;
    settings.signOnScript = options.bootLoaderSignOnScript;
    settings.characterTiming = options.characterTiming;
    loader = std::make_unique<BootLoader>(*bus.sensors().front(), settings);
}

// The loader is advanced under the mutex, and its output is queued on the line after the lock is
// released.
void SimulatedSensor::Impl::serveLoader(Clock::time_point now, Clock::time_point* nextWake) {
    std::vector<BootLoader::Emission> out;
    int speed = 0;
    int64_t next = BootLoader::kNever;
    {
        std::lock_guard lock(mutex);
        if (!loader)
            return;
        out = loader->advance(micros(now));
        next = loader->nextEventUs();
        speed = options.lineSpeedCheck ? clientSpeed() : 0;
    }
    for (auto& e : out) {
        // When the client's speed differs from the loader's, each byte's top bit is flipped.
        if (speed != 0 && speed != BootLoader::kBaudRate)
            for (auto& b : e.bytes) // heard at the wrong speed
                b = static_cast<char>(b ^ 0x80);
        enqueueLine(e.bytes, BootLoader::kBaudRate, timeOf(e.startUs), 0);
    }
    // Wakes the loop for the loader's next timed event.
    if (next != BootLoader::kNever)
        *nextWake = std::min(*nextWake, timeOf(next));
}

// Example: a buffer with an 8-byte read request and 3 bytes of the next request yields the first
// frame now and keeps the 3 bytes. A known length with a bad CRC is not taken off; after the gap,
// the whole buffer goes to the bus as one frame.
void SimulatedSensor::Impl::extractRtuFrames(Clock::time_point now, bool gapElapsed) {
    while (!rtuIn.isEmpty()) {
        const int length = rtuRequestLength(rtuIn);
        if (length > 0 && rtuIn.size() >= length) {
            const QByteArray frame = rtuIn.left(length);
            if (crcMatches(frame)) {
                rtuIn.remove(0, length);
                processRtuFrame(frame, now);
                continue;
            }
        }
        if (!gapElapsed)
            return;
        // Silence after bytes that make no frame: the slave drops them (logged as one frame).
        const QByteArray frame = rtuIn;
        rtuIn.clear();
        processRtuFrame(frame, now);
    }
}

void SimulatedSensor::Impl::processRtuFrame(const QByteArray& frame, Clock::time_point now) {
    const bool crcOk = crcMatches(frame);
    // An empty frame gets address -1, and a frame under 3 bytes gets an empty PDU; the bus still
    // logs both.
    const int address = frame.isEmpty() ? -1 : static_cast<uint8_t>(frame[0]);
    const QByteArray pdu = frame.size() >= 3 ? frame.mid(1, frame.size() - 3) : QByteArray();
    BusReply reply;
    bool timing = false;
    int fallbackBaud = 9600;
    {
        std::lock_guard lock(mutex);
        const int speed = options.lineSpeedCheck ? clientSpeed() : 0;
        reply = bus.handle(Transport::Rtu, address, pdu, speed, crcOk, now);
        timing = options.characterTiming;
        if (options.baudRate > 0)
            fallbackBaud = options.baudRate;
        // The exact reset broadcast, heard at the sensor's own speed, starts its boot loader.
        if (loader && !loader->ownsLine() && BootLoader::isResetFrame(frame)) {
            const int sensorBaud = bus.sensors().front()->baudRate();
            if (speed == 0 || speed == sensorBaud) {
                auto heard = now;
                // With timing, the reset counts as heard at the end of its last character, counted
                // from rtuFirst at the sensor's speed.
                if (timing)
                    heard = std::max(now, rtuFirst + line::characterTime(sensorBaud, lineBits()) *
                                                         static_cast<int>(frame.size()));
                loader->resetHeard(micros(heard));
                // Drops whatever followed the reset in the buffer, so it is not read as Modbus.
                rtuIn.clear();
            }
        }
    }
    logChanged.notify_all();
    if (!reply.send)
        return;
    // The bus's reply speed wins; otherwise the configured rate, or 9600 when none is set.
    const int baud = reply.baudRate > 0 ? reply.baudRate : fallbackBaud;
    QByteArray out;
    out.append(static_cast<char>(address)).append(reply.pdu);
    out = withCrc(out);
    if (reply.badCrc)
        out[out.size() - 1] = static_cast<char>(out[out.size() - 1] ^ 0x5A);
    auto due = now + std::chrono::milliseconds(reply.delayMs);
    if (timing) {
        // The request took its wire time to arrive, then the slave keeps the line silent.
        const int bits = lineBits();
        // The request counts as arrived once all its characters are through from rtuFirst, and
        // never earlier than now.
        const auto arrived = std::max(now, rtuFirst + line::characterTime(baud, bits) *
                                                          static_cast<int>(frame.size()));
        due = arrived + line::silentInterval(baud, bits) + std::chrono::milliseconds(reply.delayMs);
    }
    // The reply waits for its due time in `pending` and then joins the line queue.
    pending.push_back({due, 0, out, baud, false, reply.sequence});
}

void SimulatedSensor::Impl::enqueueLine(const QByteArray& bytes, int baud,
                                        Clock::time_point notBefore, uint64_t sequence) {
    // With no client, the bytes are dropped, as on a line nobody listens to.
    if (!clientPresent) {
        // The periodic check may not have seen a client that opened the line a moment ago:
        // look again before the bytes are taken as said to nobody.
        nextPresenceCheck = {};
        checkPresence(Clock::now());
        if (!clientPresent)
            return;
    }
    LineItem item;
    item.bytes = bytes;
    item.baud = baud;
    // The framing is fixed when the item is queued, so a later change on the client side does not
    // alter its timing.
    item.bits = lineBits();
    item.notBefore = notBefore;
    item.sequence = sequence;
    line.push_back(item);
}

// Works only on the front item, so items go out strictly in order.
void SimulatedSensor::Impl::pumpLine(Clock::time_point now, Clock::time_point* nextWake) {
    bool timing;
    {
        std::lock_guard lock(mutex);
        timing = options.characterTiming;
    }
    while (!line.empty()) {
        LineItem& item = line.front();
        if (now < item.notBefore) {
            *nextWake = std::min(*nextWake, item.notBefore);
            return;
        }
        int upTo = static_cast<int>(item.bytes.size());
        if (timing) {
            if (!item.started) {
                item.started = true;
                // An item starts when it is allowed and the line is free, whichever is later.
                item.start = std::max(item.notBefore, lineFreeAt);
            }
            // Byte k has arrived once its bits are through: start + (k + 1) characters.
            const auto ct = line::characterTime(item.baud, item.bits);
            const auto elapsed = now - item.start;
            // Example: 1 ms per character and now 3.5 ms after start gives 3 bytes. When nothing
            // new is due, the loop wakes when the next byte completes, at start + (written + 1)
            // characters.
            upTo = static_cast<int>(std::min<int64_t>(elapsed / ct, item.bytes.size()));
            if (upTo <= item.written) {
                *nextWake = std::min(*nextWake, item.start + ct * (item.written + 1));
                return;
            }
        }
        const ssize_t n =
            ::write(ptyMaster, item.bytes.constData() + item.written, upTo - item.written);
        if (n < 0) {
            // Any other write error just leaves the item for the next pass.
            if (errno == EAGAIN) // the client is not reading; try again shortly
                *nextWake = std::min(*nextWake, now + std::chrono::milliseconds(1));
            return;
        }
        item.written += static_cast<int>(n);
        if (timing)
            lineFreeAt = item.start + line::characterTime(item.baud, item.bits) * item.written;
        else
            lineFreeAt = now;
        // Without timing, a short write means the terminal's buffer is full; with timing, the
        // remaining bytes wait for their arrival times.
        if (item.written < item.bytes.size()) {
            if (!timing)
                return; // buffer full
            continue;
        }
        // Sensor replies carry a sequence, and only those are reported to the bus, once their last
        // byte has been written.
        if (item.sequence != 0) {
            std::lock_guard lock(mutex);
            bus.markReplied(item.sequence, Clock::now());
        }
        line.pop_front();
    }
}

void SimulatedSensor::Impl::releaseDue(Clock::time_point now) {
    std::vector<Pending> due;
    // Items not yet due stay first. The due ones are moved out and sorted by due time; stable
    // sorting keeps the queue order for equal times.
    auto split = std::stable_partition(pending.begin(), pending.end(),
                                       [now](const Pending& p) { return p.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending.end()));
    pending.erase(split, pending.end());
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (Pending& p : due) {
        if (p.connection == 0) {
            enqueueLine(p.bytes, p.baud, p.due, p.sequence);
            continue;
        }
        if (p.drop) {
            closeConnection(p.connection);
            continue;
        }
        // A reply whose connection has closed meanwhile is dropped.
        auto it = connections.find(p.connection);
        if (it == connections.end())
            continue;
        it->second.out.append(p.bytes);
        flushConnection(p.connection);
        // A reply counts as sent only when this flush empties the connection's output.
        if (connections.count(p.connection) && connections.at(p.connection).out.isEmpty()) {
            std::lock_guard lock(mutex);
            bus.markReplied(p.sequence, Clock::now());
        }
    }
}

// Runs once per live period. Every sensor ticks except the first while its loader owns the line.
// With a terminal, each streaming sensor produces a frame and each running SYNC master produces a
// letter.
void SimulatedSensor::Impl::measure(Clock::time_point now) {
    if (now < nextTick)
        return;
    std::vector<std::pair<QByteArray, int>> said;
    int period;
    {
        std::lock_guard lock(mutex);
        period = std::max(1, options.livePeriodMs);
        // The speed check needs a terminal; without one, speed 0 turns it off.
        const int speed = options.lineSpeedCheck && ptyMaster >= 0 ? clientSpeed() : 0;
        for (auto& s : bus.sensors()) {
            if (loaderOwnsLine() && s == bus.sensors().front())
                continue; // in its boot loader, or without power
            s->tick();
            if (ptyMaster < 0)
                continue;
            QByteArray bytes;
            if (s->streaming())
                bytes = s->streamFrame();
            else if (s->syncMasterRunning())
                bytes = QByteArray(1, s->nextSyncCharacter());
            if (bytes.isEmpty())
                continue;
            // Heard at a speed other than the sensor's, each byte gets its top bit set.
            if (speed != 0 && speed != s->baudRate())
                for (auto& b : bytes) // heard at the wrong speed: no digits, no letters
                    b = static_cast<char>(b | 0x80);
            // A sensor whose baud code has no rate is given 9600.
            said.emplace_back(bytes, s->baudRate() > 0 ? s->baudRate() : 9600);
        }
    }
    // A sensor answers the request that has just turned its stream on before it streams: no
    // frame goes ahead of a reply still waiting for its time. Nothing piles up behind a slow
    // line either: skip a frame while the last one still waits.
    const bool replyWaiting = std::any_of(pending.begin(), pending.end(),
                                          [](const Pending& p) { return p.connection == 0; });
    for (auto& [bytes, baud] : said)
        if (!replyWaiting && line.size() < 8)
            enqueueLine(bytes, baud, now, 0);
    // Keeps a steady cadence. A loop that falls behind restarts from now instead of catching up in
    // a burst: with a 10 ms period and a pass 25 ms late, the next tick is now + 10 ms.
    nextTick += std::chrono::milliseconds(period);
    if (nextTick < now)
        nextTick = now + std::chrono::milliseconds(period);
}

// The queue is swapped out under the lock. Without a terminal the bytes are discarded.
void SimulatedSensor::Impl::sendRaw(Clock::time_point now) {
    std::deque<QByteArray> raw;
    int baud;
    {
        std::lock_guard lock(mutex);
        raw.swap(rawToLine);
        baud = options.baudRate > 0 ? options.baudRate : 9600;
    }
    if (ptyMaster < 0)
        return;
    for (const QByteArray& bytes : raw)
        enqueueLine(bytes, baud, now, 0);
}

void SimulatedSensor::Impl::run() {
    // A timer slack of 1 ns keeps ppoll wake-ups close to the times asked for.
    prctl(PR_SET_TIMERSLACK, 1UL);
    nextTick = Clock::now();
    while (!stopRequested.load()) {
        auto now = Clock::now();
        if (ptyMaster >= 0)
            checkPresence(now);
        measure(now);
        sendRaw(now);
        releaseDue(now);
        // Even with nothing due, the loop comes round at least every 100 ms.
        auto nextWake = std::min(nextTick, now + std::chrono::milliseconds(100));
        if (ptyMaster >= 0) {
            serveLoader(now, &nextWake);
            pumpLine(now, &nextWake);
            if (!rtuIn.isEmpty()) {
                int baud;
                {
                    std::lock_guard lock(mutex);
                    baud = options.baudRate > 0 ? options.baudRate : 9600;
                }
                const auto gapEnd = rtuLast + rtuGap(baud);
                if (now >= gapEnd)
                    extractRtuFrames(now, true);
                else
                    nextWake = std::min(nextWake, gapEnd);
            }
            // Without a client, wake for the next presence check, since the terminal itself is not
            // polled.
            if (!clientPresent)
                nextWake = std::min(nextWake, nextPresenceCheck);
        }
        for (const Pending& p : pending)
            nextWake = std::min(nextWake, p.due);

        std::vector<pollfd> fds;
        std::vector<int> ids; // connection id per entry, 0 for the others
        // Order matters for the checks below: the eventfd is always entry 0, the listener (when
        // there is one) entry 1, then the terminal, then the connections.
        fds.push_back({wakeFd, POLLIN, 0});
        ids.push_back(0);
        if (listenFd >= 0) {
            fds.push_back({listenFd, POLLIN, 0});
            ids.push_back(0);
        }
        const size_t ptyIndex = fds.size();
        // The terminal is polled only with a client present; without one the master reports a
        // hang-up at once, and ppoll would return immediately on every pass.
        if (ptyMaster >= 0 && clientPresent) {
            fds.push_back({ptyMaster, POLLIN, 0});
            ids.push_back(0);
        }
        const size_t firstConnection = fds.size();
        for (auto& [id, c] : connections) {
            fds.push_back({c.fd, static_cast<short>(POLLIN | (c.out.isEmpty() ? 0 : POLLOUT)), 0});
            ids.push_back(id);
        }
        now = Clock::now();
        // A due time already past gives a zero timeout, so ppoll returns at once.
        const auto wait = std::max<Nanos>(Nanos(0), nextWake - now);
        timespec timeout{static_cast<time_t>(wait.count() / 1000000000),
                         static_cast<long>(wait.count() % 1000000000)};
        const int ready = ::ppoll(fds.data(), fds.size(), &timeout, nullptr);
        // A timeout or an interrupted wait just starts the next pass.
        if (ready <= 0)
            continue;
        now = Clock::now();
        if (fds[0].revents & POLLIN) {
            uint64_t value;
            [[maybe_unused]] auto n = ::read(wakeFd, &value, sizeof value);
        }
        if (listenFd >= 0 && (fds[1].revents & POLLIN))
            acceptConnections();
        if (ptyIndex < firstConnection) {
            // A hang-up makes the next pass run the presence check at once.
            if (fds[ptyIndex].revents & POLLHUP)
                nextPresenceCheck = now; // the client went away
            else if (fds[ptyIndex].revents & POLLIN)
                readPty(now);
        }
        for (size_t i = firstConnection; i < fds.size(); ++i) {
            const int id = ids[i];
            if (!connections.count(id))
                continue;
            // Hang-up and errors also go through readConnection, whose read then returns 0 or
            // fails and closes the connection.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                readConnection(id);
            // readConnection may have closed the connection, so it is looked up again.
            if (connections.count(id) && (fds[i].revents & POLLOUT))
                flushConnection(id);
        }
    }
}

// ---- the public face --------------------------------------------------------------------

SimulatedSensor::SimulatedSensor(SimOptions options) : d(std::make_unique<Impl>(options)) {
    // Addresses that addSensor refuses (out of range, repeated, or beyond 32 sensors) are skipped
    // silently.
    for (int address : options.addresses)
        addSensor(address, options.modelId);
}

SimulatedSensor::~SimulatedSensor() {
    stop();
}

// Nothing is opened twice, and at least one transport is needed. The eventfd comes first, then
// TCP, then the terminal. Any failure closes everything opened so far and leaves the reason in
// `error`.
bool SimulatedSensor::start(QString* error) {
    QString reason;
    if (d->started) {
        reason = QStringLiteral("already running");
    } else if (!d->options.tcp && !d->options.pty) {
        reason = QStringLiteral("no transport chosen");
    } else {
        d->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if ((!d->options.tcp || d->openTcp(&reason)) && (!d->options.pty || d->openPty(&reason))) {
            {
                std::lock_guard lock(d->mutex);
                // The loader exists before the thread starts, so the first pass can already serve
                // it.
                d->makeLoader();
            }
            d->stopRequested = false;
            d->started = true;
            // The thread captures `this`, so stop() must join it before the object goes away, as
            // the destructor does.
            d->thread = std::thread([this] { d->run(); });
            return true;
        }
        d->closeAll();
    }
    if (error)
        *error = reason;
    return false;
}

void SimulatedSensor::stop() {
    if (!d->started)
        return;
    // The flag alone would wait out ppoll's timeout, so wake() cuts it short, and the join
    // finishes before the descriptors close.
    d->stopRequested = true;
    d->wake();
    d->thread.join();
    d->closeAll();
    d->started = false;
    // servedPort stays, so a later start with port 0 listens where this one did. The loader also
    // stays, since makeLoader returns when one exists.
    d->port = 0;
    d->ptyPath.clear();
    d->connections.clear();
    d->pending.clear();
    d->line.clear();
    d->rtuIn.clear();
    d->clientPresent = false;
}

bool SimulatedSensor::running() const {
    return d->started;
}

int SimulatedSensor::lineCharacterBits() const {
    // 0 without a terminal.
    return d->ptyMaster >= 0 ? d->lineBits() : 0;
}

uint16_t SimulatedSensor::tcpPort() const {
    return d->port;
}

QString SimulatedSensor::ptyPath() const {
    return d->ptyPath;
}

QVector<int> SimulatedSensor::addresses() const {
    std::lock_guard lock(d->mutex);
    QVector<int> result;
    for (auto& s : d->bus.sensors())
        result.append(s->address());
    return result;
}

bool SimulatedSensor::addSensor(int address, uint16_t modelId) {
    // Addresses 1 .. 247 only, one sensor per address and at most 32 sensors.
    if (address < 1 || address > 247)
        return false;
    std::lock_guard lock(d->mutex);
    if (d->bus.sensorAt(address) || d->bus.sensors().size() >= 32)
        return false;
    QVector<uint16_t> image(reg::kCount, 0);
    // Without a seed function, the image stays all zeros apart from the fields set below.
    if (d->options.seed)
        d->options.seed(image, modelId);
    image.resize(reg::kCount);
    image[reg::kModelId] = modelId;
    if (d->options.serialNumber) {
        // The 32-bit serial number goes high word first.
        image[reg::kSerialNumber] = static_cast<uint16_t>(*d->options.serialNumber >> 16);
        image[reg::kSerialNumber + 1] = static_cast<uint16_t>(*d->options.serialNumber & 0xFFFF);
    }
    image[reg::kNetworkAddress] = static_cast<uint16_t>(address);
    // The configured rate is used when it has a code. Otherwise the seed's baud code is kept if it
    // maps to a rate, and 9600 is used if not.
    if (reg::baudCode(d->options.baudRate) != 0)
        image[reg::kBaudCode] = reg::baudCode(d->options.baudRate);
    else if (reg::baudRate(image[reg::kBaudCode]) == 0)
        image[reg::kBaudCode] = reg::baudCode(9600);
    const uint16_t unlock = d->options.unlockWord.value_or(UnlockWord::value());
    d->bus.addSensor(std::make_unique<SensorState>(image, unlock));
    return true;
}

uint16_t SimulatedSensor::registerValue(int address, int r) const {
    std::lock_guard lock(d->mutex);
    const SensorState* s = d->bus.sensorAt(address);
    // 0 for an unknown address or a register outside 0 .. kCount - 1.
    return s && r >= 0 && r < reg::kCount ? s->word(r) : 0;
}

QVector<uint16_t> SimulatedSensor::registers(int address, int first, int count) const {
    QVector<uint16_t> result;
    std::lock_guard lock(d->mutex);
    const SensorState* s = d->bus.sensorAt(address);
    // Stops at the first register out of range; a negative start or an unknown address gives an
    // empty result.
    for (int r = first; s && r < first + count && r >= 0 && r < reg::kCount; ++r)
        result.append(s->word(r));
    return result;
}

bool SimulatedSensor::setRegister(int address, int r, uint16_t value) {
    return setRegisters(address, r, {value});
}

bool SimulatedSensor::setRegisters(int address, int first, const QVector<uint16_t>& values) {
    std::lock_guard lock(d->mutex);
    SensorState* s = d->bus.sensorAt(address);
    // Refuses the whole write when any register falls outside the image. The words go in directly,
    // without the sensor's protection, RAM refresh or commands.
    if (!s || first < 0 || first + values.size() > reg::kCount)
        return false;
    for (int i = 0; i < values.size(); ++i)
        s->setWord(first + i, values[i]);
    return true;
}

namespace {
// Returns false, without calling `f`, when no sensor has the address; `f` runs under the mutex.
template <typename F> bool withSensor(SensorBus& bus, std::mutex& mutex, int address, F f) {
    std::lock_guard lock(mutex);
    SensorState* s = bus.sensorAt(address);
    if (!s)
        return false;
    f(*s);
    return true;
}
} // namespace

bool SimulatedSensor::setDeltaTeach(int address, bool on) {
    return withSensor(d->bus, d->mutex, address, [on](SensorState& s) { s.setDeltaTeach(on); });
}

bool SimulatedSensor::setTargetDistance(int address, std::optional<int> counts) {
    return withSensor(d->bus, d->mutex, address,
                      [counts](SensorState& s) { s.setTargetDistance(counts); });
}

bool SimulatedSensor::setTargets(int address, const QVector<SimTarget>& targets) {
    return withSensor(d->bus, d->mutex, address,
                      [&targets](SensorState& s) { s.setTargets(targets); });
}

bool SimulatedSensor::setNoTarget(int address, bool on) {
    return withSensor(d->bus, d->mutex, address, [on](SensorState& s) { s.setNoTarget(on); });
}

bool SimulatedSensor::setStreaming(int address, bool on) {
    return withSensor(d->bus, d->mutex, address, [on](SensorState& s) { s.setStreaming(on); });
}

bool SimulatedSensor::setSyncMaster(int address, bool on) {
    return withSensor(d->bus, d->mutex, address, [on](SensorState& s) { s.setSyncMaster(on); });
}

bool SimulatedSensor::restartSensor(int address) {
    return withSensor(d->bus, d->mutex, address, [](SensorState& s) { s.restart(); });
}

bool SimulatedSensor::isUnlocked(int address) const {
    std::lock_guard lock(d->mutex);
    const SensorState* s = d->bus.sensorAt(address);
    return s && s->unlocked();
}

bool SimulatedSensor::syncMasterRunning(int address) const {
    std::lock_guard lock(d->mutex);
    const SensorState* s = d->bus.sensorAt(address);
    return s && s->syncMasterRunning();
}

bool SimulatedSensor::holdLiveBlock(int address, const LiveBlock& block) {
    return withSensor(d->bus, d->mutex, address,
                      [&block](SensorState& s) { s.holdLiveBlock(block); });
}

bool SimulatedSensor::releaseLiveBlock(int address) {
    return withSensor(d->bus, d->mutex, address, [](SensorState& s) { s.releaseLiveBlock(); });
}

void SimulatedSensor::setLivePeriodMs(int ms) {
    {
        std::lock_guard lock(d->mutex);
        // Periods below 1 ms become 1. The wake makes the loop read the new period promptly; the
        // tick already scheduled keeps its time.
        d->options.livePeriodMs = std::max(1, ms);
    }
    d->wake();
}

void SimulatedSensor::setCharacterTiming(bool on) {
    std::lock_guard lock(d->mutex);
    // Read by the loop on its next pass; no wake is sent.
    d->options.characterTiming = on;
}

void SimulatedSensor::setLineSpeedCheck(bool on) {
    std::lock_guard lock(d->mutex);
    d->options.lineSpeedCheck = on;
}

void SimulatedSensor::sendRawToLine(const QByteArray& bytes) {
    {
        std::lock_guard lock(d->mutex);
        d->rawToLine.push_back(bytes);
    }
    d->wake();
}

void SimulatedSensor::powerOff() {
    {
        // Without a loader (no terminal, or loader version 0) power does nothing.
        std::lock_guard lock(d->mutex);
        if (d->loader)
            d->loader->powerOff(d->micros(Clock::now()));
    }
    d->wake();
}

void SimulatedSensor::powerOn() {
    {
        std::lock_guard lock(d->mutex);
        if (d->loader)
            d->loader->powerOn(d->micros(Clock::now()));
    }
    d->wake();
}

bool SimulatedSensor::powered() const {
    std::lock_guard lock(d->mutex);
    // A sensor without a loader always counts as powered.
    return !d->loader || d->loader->state() != BootLoader::State::PoweredOff;
}

bool SimulatedSensor::inBootLoader() const {
    std::lock_guard lock(d->mutex);
    // A powered-off loader may own the line, but that is not counted as being in the boot loader.
    return d->loader && d->loader->ownsLine() &&
           d->loader->state() != BootLoader::State::PoweredOff;
}

void SimulatedSensor::addLoaderFault(const LoaderFaultRule& rule) {
    std::lock_guard lock(d->mutex);
    if (d->loader)
        d->loader->addFault(rule);
}

std::vector<LoaderTraffic> SimulatedSensor::loaderTraffic() const {
    std::lock_guard lock(d->mutex);
    return d->loader ? d->loader->traffic() : std::vector<LoaderTraffic>{};
}

QByteArray SimulatedSensor::loaderFlash() const {
    std::lock_guard lock(d->mutex);
    return d->loader ? d->loader->flash() : QByteArray();
}

int SimulatedSensor::addFault(const FaultRule& rule) {
    std::lock_guard lock(d->mutex);
    return d->bus.addFault(rule);
}

int SimulatedSensor::faultAddresses(int firstAddress, int lastAddress, Fault fault) {
    // Matches requests to the address range; every other rule field keeps its default.
    FaultRule rule;
    rule.firstAddress = firstAddress;
    rule.lastAddress = lastAddress;
    rule.fault = fault;
    return addFault(rule);
}

int SimulatedSensor::faultNext(Fault fault, int times) {
    // Applies to the next `times` requests whatever their address; every other rule field keeps
    // its default.
    FaultRule rule;
    rule.times = times;
    rule.fault = fault;
    return addFault(rule);
}

void SimulatedSensor::removeFault(int id) {
    std::lock_guard lock(d->mutex);
    d->bus.removeFault(id);
}

void SimulatedSensor::clearFaults() {
    std::lock_guard lock(d->mutex);
    d->bus.clearFaults();
}

QVector<RequestRecord> SimulatedSensor::requestLog() const {
    std::lock_guard lock(d->mutex);
    const auto& log = d->bus.log();
    // A copy taken under the mutex, so the caller can read it while the loop keeps logging.
    return QVector<RequestRecord>(log.begin(), log.end());
}

int SimulatedSensor::requestCount() const {
    std::lock_guard lock(d->mutex);
    return static_cast<int>(d->bus.log().size());
}

void SimulatedSensor::clearRequestLog() {
    std::lock_guard lock(d->mutex);
    d->bus.clearLog();
}

bool SimulatedSensor::waitForRequests(int count, int timeoutMs) const {
    std::unique_lock lock(d->mutex);
    // The predicate is checked under the mutex after each notification from the loop. The result
    // is true if the log reached `count` before the timeout, and also when it had already reached
    // it.
    return d->logChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return static_cast<int>(d->bus.log().size()) >= count; });
}

} // namespace sim
