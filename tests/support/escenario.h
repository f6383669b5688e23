#pragma once

// A small order screen for the page tests: an order with its catalogue, the tab controller, the
// dialog stack, a server client pointed at a scripted server, and the confirmation pages the
// pages asked for.

#include "backend/databaseprovider.h"
#include "backend/mensajesprovider.h"
#include "order/pedido.h"
#include "order/tabcontroller.h"
#include "pages/paginaorden.h"
#include "platform/preferencias.h"
#include "scriptedserver.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

struct Escenario {
    Escenario()
    {
        prefs.setString(QStringLiteral("host"), server.hostValue());
        prefs.setString(QStringLiteral("servidor"), QStringLiteral("SQLSRV"));
    }

    PaginaContexto contexto()
    {
        return {&pedido, &tabs, &database, &mensajes,
                [this](double total, const QString &detalles) {
                    terminados.append({total, detalles});
                }};
    }

    /// Hands `catalogo` to the order with one family that holds every article, and chooses it.
    void abre()
    {
        auto familia = std::make_shared<familias>();
        familia->familia = QStringLiteral("F");
        familia->nombre_familia = QStringLiteral("Familia");
        catalogo.familiasLista = {familia};
        for (const auto &a : catalogo.articulosLista)
            a->familia = QStringLiteral("F");
        pedido.setCatalogo(catalogo);
        pedido.seleccionaFamilia(0);
    }

    /// Chooses the dish with key `clave`, as the dish page does.
    void escoge(qint64 clave)
    {
        const Lista<articulos> &lista = pedido.estado().articulosFamilia;
        for (int i = 0; i < lista.size(); ++i) {
            if (lista.at(i)->clave_articulo == clave) {
                pedido.escogePlatillo(i);
                return;
            }
        }
        QFAIL("no such dish");
    }

    /// An order with `lineas` committed plain lines of dish 12 and dish 7 being composed, which
    /// takes `numeroSalsas` portions and is offered `ofrecidos` (their dish becomes 7).
    void compone(int lineas, qint64 numeroSalsas, const Lista<extras> &ofrecidos = {})
    {
        catalogo.articulosLista = {articulo(QStringLiteral("PZ12"), 12, 45.5, 0, 0),
                                   articulo(QStringLiteral("TC07"), 7, 85.0, numeroSalsas, 1)};
        for (const auto &x : ofrecidos)
            x->articulo_platillo = 7;
        catalogo.extrasLista = ofrecidos;
        abre();
        for (int i = 0; i < lineas; ++i) {
            escoge(12);
            pedido.confirmaLinea();
        }
        escoge(7);
        pedido.ofreceExtras();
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

    static std::shared_ptr<articulos> articulo(const QString &codigo, qint64 clave, double precio,
                                               qint64 numeroSalsas, qint64 llevaExtras)
    {
        auto a = std::make_shared<articulos>();
        a->articulo = codigo;
        a->nombre_articulo = codigo;
        a->clave_articulo = clave;
        a->precio = precio;
        a->numero_salsas = numeroSalsas;
        a->lleva_extras = llevaExtras;
        return a;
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
    CatalogoListas catalogo; ///< filled by the tests; `abre` hands it to the order
    Pedido pedido;
    QList<std::pair<double, QString>> terminados;
};
