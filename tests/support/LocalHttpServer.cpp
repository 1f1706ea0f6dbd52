/*
 * Serves canned HTTP responses on loopback to the code under test. The constructor listens, and
 * accept gives each new socket an empty buffer in pending_. read collects bytes until a blank line
 * ends the request head, logs the path and the header fields, and passes the path to answer.
 * answer writes the response registered in table_ for that path, or a 404 when there is none. A
 * socket leaves pending_ and is deleted once it disconnects.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Codes not listed still get a non-empty reason phrase, so the status line always has three parts.
QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

LocalHttpServer::LocalHttpServer() : server_(new QTcpServer(this)) {
    // Port 0 lets the system choose a free port, which port() and base() then report. A failed
    // listen shows only through isListening().
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::isListening() const {
    return server_->isListening();
}

quint16 LocalHttpServer::port() const {
    return server_->serverPort();
}

QString LocalHttpServer::base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// insert replaces any response set earlier for the same path, so the helpers below also overwrite
// one another.
void LocalHttpServer::set(const QString& path, const Response& response) {
    table_.insert(path, response);
}

void LocalHttpServer::setStatus(const QString& path, int status, const QByteArray& body) {
    Response r;
    r.status = status;
    r.body = body;
    set(path, r);
}

void LocalHttpServer::setFault(const QString& path, const QByteArray& body, Fault fault) {
    Response r;
    r.body = body;
    r.fault = fault;
    set(path, r);
}

// No body is set, so the 302 goes out with Content-Length 0.
void LocalHttpServer::redirect(const QString& path, const QString& location) {
    Response r;
    r.status = 302;
    r.headers.append({"Location", location.toUtf8()});
    set(path, r);
}

void LocalHttpServer::remove(const QString& path) {
    table_.remove(path);
}

void LocalHttpServer::accept() {
    // This loops because one newConnection signal can stand for several pending sockets.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        ++connections_;
        pending_.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            pending_.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::read(QTcpSocket* socket) {
    // A socket already removed by its disconnected handler is ignored here.
    if (!pending_.contains(socket))
        return;
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    // Nothing is parsed until the "\r\n\r\n" that ends the head has arrived. A partial head stays
    // buffered for the next readyRead.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // Splitting on '\n' leaves a '\r' at the end of each line. trimmed() below removes it.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    // end + 4 drops the head together with its blank line; any bytes after it stay in the buffer.
    buffer.remove(0, end + 4);
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // For example, "GET /a%20b HTTP/1.1" gives the path "/a%20b", still percent-encoded.
    const QString path = QString::fromLatin1(requestLine.value(1));
    // Only the latest request's headers are kept, whichever connection it came on.
    lastHeaders_.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // colon > 0 skips lines without a colon and lines that begin with one.
        if (colon > 0)
            lastHeaders_.insert(line.left(colon).trimmed().toLower(),
                                line.mid(colon + 1).trimmed());
    }
    requests_.append(path);
    answer(socket, path);
}

void LocalHttpServer::answer(QTcpSocket* socket, const QString& path) {
    Response r;
    if (table_.contains(path))
        r = table_.value(path);
    else
        r.status = 404;
    // For example, an unknown path gives "HTTP/1.1 404 Not Found\r\n".
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason(r.status) + "\r\n";
    // The length is always the full body size, even under a fault, so a client receiving half the
    // body can tell it is short.
    head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : r.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head);
    if (r.fault == Fault::None) {
        socket->write(r.body);
        socket->disconnectFromHost();
        return;
    }
    // Half the body is sent: 10 bytes send 5, and 9 bytes send 4.
    socket->write(r.body.left(r.body.size() / 2));
    socket->flush();
    // Under Stall the socket stays open with nothing more to come, so the client waits until its
    // own timeout.
    if (r.fault == Fault::Truncate)
        socket->disconnectFromHost();
}
