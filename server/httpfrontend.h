#pragma once

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QTcpServer>

class ApiHandler;
class Database;

/// Accepts connections and keeps count of the bytes each one has sent since its last answer, so
/// that a client streaming an endless request is cut off instead of filling the memory.
class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit GuardedTcpServer(qint64 limit, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    qint64 m_limit;
};

/// The HTTP side of the server: POST /quintorapi.php goes to the ApiHandler, GET / shows the
/// kitchen page. Every request is logged with its client, action, status and duration.
class HttpFrontend : public QAbstractHttpServer {
    Q_OBJECT
public:
    HttpFrontend(ApiHandler &api, Database &db, QObject *parent = nullptr);

    /// Starts listening; false with a reason when the address or port cannot be used.
    bool listen(const QHostAddress &address, quint16 port, QString &error);
    [[nodiscard]] quint16 port() const { return m_port; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    ApiHandler &m_api;
    Database &m_db;
    quint16 m_port = 0;
};

/// The client's address as text, IPv4 addresses written plainly even on an IPv6 socket.
[[nodiscard]] QString clientAddress(const QHostAddress &address);
