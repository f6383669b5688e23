#pragma once

// A small catalogue and a kiosk wired to a scripted server, shared by the order tests.
#include "catalog/catalogolistas.h"
#include "datos.h"
#include "scriptedserver.h"
#include "services/kioskservices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace Fixture {

// The server's answers to the catalogue queries, in tests/data/pedido/.
/// Families "Pizzas" (code "PZ ", with trailing blanks) and "Postres" (no dishes); dishes:
///  12 PZ12 "Pizza chica" 45.5, no sauces, no extras     (plain)
///  7  TC07 "Tacos" 85, 3 sauces, extras                 (personalizado; extras 40 and 41)
///  8  AL08 "Alitas" 99.99, 1 sauce, no extras
///  9  PA09 "Papas" 30, no sauces, extras                (extra 42)
///  10 AB10 "Agua" 10, numero_salsas and lleva_extras absent
/// Each dish names its photo after itself ("pizza.png", "tacos.png", "alitas.png", "papas.png",
/// "agua.png"); none is in the photo folder unless a test puts it there. Tax rate 0.16.
/// Extras 40 "Salsa Extra" and 41 "Queso" of the tacos, 42 "Chile" of the fries; sauces 3
/// "Chipotle" and 5 "Habanero"; four heat levels.
inline Json respuesta(const char *lista)
{
    return Json::parse(respuestaDe(QStringLiteral("pedido"), QLatin1String(lista)).toStdString());
}

/// The lists the attract screen would hand over after loading those answers.
inline CatalogoListas catalogo()
{
    const Json platillos = respuesta("articulos");
    CatalogoListas c;
    c.familiasLista = Catalogo::fromJsonArray<familias>(platillos["familias"], "familias");
    c.articulosLista = Catalogo::fromJsonArray<articulos>(platillos["articulos"], "articulos");
    c.extrasLista = Catalogo::fromJsonArray<extras>(respuesta("extras")["extras"], "extras");
    c.salsasLista = Catalogo::fromJsonArray<salsas>(respuesta("salsas")["salsas"], "salsas");
    c.picoresLista = Catalogo::fromJsonArray<picores>(respuesta("picores")["picores"], "picores");
    c.tasaIVA = 0.16;
    return c;
}

/// A kiosk terminal on a temporary drive whose configuration file and "host" preference point at
/// a scripted server; the server answers the start-up's queries with the catalogue above, and
/// requests time out quickly.
struct Kiosko {
    Kiosko()
    {
        const DriveFolders carpetas(dir.filePath(QStringLiteral("C")));
        for (const QString &f : {carpetas.fondavista(), carpetas.imagenesPlatillos(),
                                 carpetas.imagenesFamilias(), carpetas.anunciosQuintor()})
            QDir().mkpath(f);
        QFile config(
            DriveFolders::join(carpetas.fondavista(), QStringLiteral("configuracion.txt")));
        if (config.open(QIODevice::WriteOnly))
            config.write((server.hostValue() + QStringLiteral("|db.local")).toUtf8());
        config.close();
        server.on(QString(), ScriptedReply{});
        sirveCatalogo(server, QStringLiteral("pedido"));

        auto prefs = std::make_unique<Preferencias>(dir.filePath(QStringLiteral("prefs.ini")));
        prefs->setString(QStringLiteral("host"), server.hostValue());
        prefs->setString(QStringLiteral("servidor"), QStringLiteral("db.local"));
        services = std::make_unique<KioskServices>(carpetas, std::move(prefs), nullptr,
                                                   dir.filePath(QStringLiteral("miniaturas")));
        services->database()->setTransferTimeout(3000);
    }
    QTemporaryDir dir;
    ScriptedServer server;
    std::unique_ptr<KioskServices> services;
};

} // namespace Fixture
