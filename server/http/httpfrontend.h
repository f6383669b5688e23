#pragma once

#include "admin/adminhandler.h"
#include "http/httpserver.h"
#include "kitchen/kitchenhandler.h"

#include <QHostAddress>
#include <QObject>

class ApiHandler;
class Database;
class PhotoStore;

/// The server's addresses: POST /quintorapi.php goes to the ApiHandler, / and /tablero are the
/// kitchen display and the pickup board (with /events and /cocina below), /admin and below is the
/// back office. Every request is logged with its client, action,
/// status, size and duration (a request answered later, when its answer goes).
class HttpFrontend : public QObject {
    Q_OBJECT
public:
    HttpFrontend(ApiHandler &api, Database &db, PhotoStore &photos, HttpLimits limits = {},
                 AdminHandler::Opciones admin = {}, KitchenHandler::Opciones cocina = {},
                 QObject *parent = nullptr);

    /// Starts listening; false with a reason when the address or port cannot be used.
    bool listen(const QHostAddress &address, quint16 port, QString &error);
    [[nodiscard]] quint16 port() const { return m_http.port(); }
    [[nodiscard]] HttpServer &http() { return m_http; }
    [[nodiscard]] KitchenHandler &cocina() { return m_cocina; }

private:
    HttpResponse route(const HttpRequest &request);

    ApiHandler &m_api;
    Database &m_db;
    HttpServer m_http;
    AdminHandler m_admin;
    KitchenHandler m_cocina;
};
