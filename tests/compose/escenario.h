#pragma once

// A small order screen for the page tests: an order state with its catalogue, the tab controller,
// the dialog stack, a server client pointed at a scripted server, and what the pages asked of the
// order screen (redraws, the confirmation page).

#include "backend/databaseprovider.h"
#include "backend/mensajesprovider.h"
#include "order/orderstate.h"
#include "order/tabcontroller.h"
#include "pages/paginaorden.h"
#include "platform/preferencias.h"
#include "scriptedserver.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

struct Escenario {
    Escenario()
    {
        prefs.setString(QStringLiteral("host"), server.hostValue());
        prefs.setString(QStringLiteral("servidor"), QStringLiteral("SQLSRV"));
    }

    PaginaContexto contexto()
    {
        return {&state,
                &tabs,
                &database,
                &mensajes,
                [this] { ++redraws; },
                [this](double total, const QString &detalles) {
                    terminados.append({total, detalles});
                }};
    }

    /// Presses button `index` (choices first, then actions) of the dialog on top.
    void pulsa(int index)
    {
        QVERIFY(mensajes.count() > 0);
        const int id =
            mensajes.data(mensajes.index(mensajes.count() - 1), MensajesProvider::IdRole).toInt();
        mensajes.press(id, index);
    }

    /// The "detalles" of every "guarda_proceso" that reached the server, once `fence` (sent last
    /// by the test itself) has arrived too. The fence is left out.
    QStringList procesosHasta(const QString &fence)
    {
        database.guardaProceso(
            fence, nullptr, [](bool) {}, [](const ProviderError &) {});
        QStringList detalles;
        for (int vuelta = 0; vuelta < 100 && !detalles.contains(fence); ++vuelta) {
            detalles.clear();
            for (const RecordedRequest &r : server.requestsFor(QStringLiteral("guarda_proceso")))
                detalles.append(QString::fromStdString(
                    Json::parse(r.body.toStdString()).at("detalles").get<std::string>()));
            if (!detalles.contains(fence))
                server.waitForRequests(static_cast<int>(server.requests().size()) + 1, 100);
        }
        detalles.removeOne(fence);
        return detalles;
    }

    static std::shared_ptr<salsas> salsa(qint64 id, qint64 picor, const QString &nombre)
    {
        auto s = std::make_shared<salsas>();
        s->salsa = id;
        s->picor = picor;
        s->nombre_salsa = nombre;
        return s;
    }
    static std::shared_ptr<picores> nivel(qint64 picor, const QString &hex)
    {
        auto p = std::make_shared<picores>();
        p->picor = picor;
        p->color_hex = hex;
        p->color = HexColor(hex);
        return p;
    }
    static std::shared_ptr<extras> extra(qint64 id, const QString &nombre, double precio,
                                         qint64 limite)
    {
        auto e = std::make_shared<extras>();
        e->platillo_extra = id;
        e->articulo = QStringLiteral("EX%1").arg(id);
        e->nombre_articulo = nombre;
        e->precio = precio;
        e->limite = limite;
        return e;
    }

    QTemporaryDir dir;
    Preferencias prefs{dir.filePath(QStringLiteral("prefs.ini"))};
    QNetworkAccessManager network;
    DatabaseProvider database{&network, &prefs};
    ScriptedServer server;
    MensajesProvider mensajes;
    TabController tabs;
    OrderState state;
    int redraws = 0;
    QList<std::pair<double, QString>> terminados;
};
