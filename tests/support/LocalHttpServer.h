#pragma once
// A small HTTP server on 127.0.0.1 (port chosen by the system) for tests of the web downloads:
// a table of request path -> response, a log of the requests and connections, and faults (a
// stall after half the body, a body cut short of its Content-Length, a redirect). It runs on the
// test's own thread: it answers while the code under test runs the message loop.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    enum class Fault {
        None,
        Stall,    // the headers and half the body, then nothing (the connection stays open)
        Truncate, // the headers and half the body, then the connection closes
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        Fault fault = Fault::None;
    };

    LocalHttpServer();
    ~LocalHttpServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString base() const;

    // Paths as the request line carries them (percent-encoding included). Unknown paths: 404.
    void set(const QString& path, const Response& response);
    void setBody(const QString& path, const QByteArray& body) { setStatus(path, 200, body); }
    void setStatus(const QString& path, int status, const QByteArray& body);
    void setFault(const QString& path, const QByteArray& body, Fault fault);
    void redirect(const QString& path, const QString& location);
    void remove(const QString& path);

    // The request paths in the order they came, and how many connections were accepted.
    QStringList requests() const { return requests_; }
    int connections() const { return connections_; }
    // Request headers of the last request (names in lower case).
    QHash<QByteArray, QByteArray> lastHeaders() const { return lastHeaders_; }

private:
    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QString& path);

    QTcpServer* server_ = nullptr;
    QHash<QString, Response> table_;
    QHash<QTcpSocket*, QByteArray> pending_;
    QStringList requests_;
    QHash<QByteArray, QByteArray> lastHeaders_;
    int connections_ = 0;
};
