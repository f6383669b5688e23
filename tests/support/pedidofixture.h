#pragma once

// A small catalogue and a kiosk wired to a scripted server, shared by the order tests.
#include "catalog/catalogolistas.h"
#include "frame/kioskservices.h"
#include "scriptedserver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace Fixture {

// The server's answers to the catalogue queries.
/// Families "Pizzas" (code "PZ ", with trailing blanks) and "Postres" (no dishes); dishes:
///  12 PZ12 "Pizza chica" 45.5, no sauces, no extras     (plain)
///  7  TC07 "Tacos" 85, 3 sauces, extras                 (personalizado; extras 40 and 41)
///  8  AL08 "Alitas" 99.99, 1 sauce, no extras
///  9  PA09 "Papas" 30, no sauces, extras                (extra 42)
///  10 AB10 "Agua" 10, numero_salsas and lleva_extras absent
/// Each dish names its photo after itself ("pizza.png", "tacos.png", "alitas.png", "papas.png",
/// "agua.png"); none is in the photo folder unless a test puts it there. Tax rate 0.16.
inline const char *const kArticulos = R"({
  "familias": [
    {"familia": "PZ ", "nombre_familia": " Pizzas ", "archivo_imagen": null},
    {"familia": "PO", "nombre_familia": "Postres", "archivo_imagen": null}
  ],
  "articulos": [
    {"articulo": "PZ12  ", "nombre_articulo": " Pizza chica ", "familia": "PZ", "precio": 45.5,
     "clave_articulo": 12, "numero_salsas": 0, "lleva_extras": 0, "archivo_imagen": "pizza.png"},
    {"articulo": "TC07", "nombre_articulo": "Tacos", "familia": "PZ  ", "precio": 85,
     "clave_articulo": 7, "numero_salsas": 3, "lleva_extras": 1, "archivo_imagen": "tacos.png"},
    {"articulo": "AL08", "nombre_articulo": "Alitas", "familia": "PZ", "precio": "99.99",
     "clave_articulo": 8, "numero_salsas": 1, "lleva_extras": 0, "archivo_imagen": "alitas.png"},
    {"articulo": "PA09", "nombre_articulo": "Papas", "familia": "PZ", "precio": 30,
     "clave_articulo": 9, "numero_salsas": 0, "lleva_extras": 1, "archivo_imagen": "papas.png"},
    {"articulo": "AB10", "nombre_articulo": "Agua", "familia": "PZ", "precio": 10,
     "clave_articulo": 10, "archivo_imagen": "agua.png"}
  ],
  "tasa_IVA": 0.16
})";
inline const char *const kExtras = R"({"extras": [
  {"articulo_platillo": 7, "platillo_extra": 40, "limite": 2, "es_salsa": 1, "precio": 10,
   "articulo": "SX40", "nombre_articulo": "Salsa Extra"},
  {"articulo_platillo": 7, "platillo_extra": 41, "limite": 3, "es_salsa": 0, "precio": 15,
   "articulo": "QS41", "nombre_articulo": "Queso"},
  {"articulo_platillo": 9, "platillo_extra": 42, "limite": 3, "es_salsa": 0, "precio": 5,
   "articulo": "CH42", "nombre_articulo": "Chile"}
]})";
/// Sauces 3 "Chipotle" and 5 "Habanero".
inline const char *const kSalsas = R"({"salsas": [
  {"salsa": 3, "picor": 1, "nombre_salsa": "Chipotle", "clave": "CH"},
  {"salsa": 5, "picor": 2, "nombre_salsa": "Habanero", "clave": "HB"}
]})";
/// Four heat levels.
inline const char *const kPicores = R"({"picores": [
  {"picor": 1, "color_hex": "#00FF00", "nombre_picor": "Suave"},
  {"picor": 2, "color_hex": "#FFFF00", "nombre_picor": "Medio"},
  {"picor": 3, "color_hex": "#FF8000", "nombre_picor": "Picante"},
  {"picor": 4, "color_hex": "#FF0000", "nombre_picor": "Muy picante"}
]})";

/// The lists the attract screen would hand over after loading those answers.
inline CatalogoListas catalogo()
{
    const Json respuesta = Json::parse(kArticulos);
    CatalogoListas c;
    c.familiasLista = Catalogo::fromJsonArray<familias>(respuesta["familias"], "familias");
    c.articulosLista = Catalogo::fromJsonArray<articulos>(respuesta["articulos"], "articulos");
    c.extrasLista = Catalogo::fromJsonArray<extras>(Json::parse(kExtras)["extras"], "extras");
    c.salsasLista = Catalogo::fromJsonArray<salsas>(Json::parse(kSalsas)["salsas"], "salsas");
    c.picoresLista = Catalogo::fromJsonArray<picores>(Json::parse(kPicores)["picores"], "picores");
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
        server.on(QStringLiteral("consulta_articulos"), ScriptedReply{200, kArticulos});
        server.on(QStringLiteral("consulta_extras"), ScriptedReply{200, kExtras});
        server.on(QStringLiteral("consulta_salsas"), ScriptedReply{200, kSalsas});
        server.on(QStringLiteral("consulta_picores"), ScriptedReply{200, kPicores});
        server.on(QStringLiteral("compara_imagenes_articulos"),
                  ScriptedReply{200, R"({"imagenes":[]})"});
        server.on(QStringLiteral("compara_imagenes_familias"),
                  ScriptedReply{200, R"({"imagenes":[]})"});

        auto prefs = std::make_unique<Preferencias>(dir.filePath(QStringLiteral("prefs.ini")));
        prefs->setString(QStringLiteral("host"), server.hostValue());
        prefs->setString(QStringLiteral("servidor"), QStringLiteral("db.local"));
        services = std::make_unique<KioskServices>(carpetas, std::move(prefs));
        services->database()->setTransferTimeout(3000);
    }
    QTemporaryDir dir;
    ScriptedServer server;
    std::unique_ptr<KioskServices> services;
};

} // namespace Fixture
