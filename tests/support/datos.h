#pragma once

// The catalogues several tests share live as data files under tests/data/, one folder a catalogue
// and one file a server answer ("articulos", "extras", "salsas", "picores"), so that a change to
// one is a change of data, not of code.

#include "scriptedserver.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

/// The bytes of `ruta` below tests/data/; a missing or unreadable file ends the test program.
inline QByteArray datoDePrueba(const QString &ruta)
{
    QFile f(QStringLiteral(KIOSK_TEST_DATA "/") + ruta);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("test data %s: %s", qPrintable(f.fileName()), qPrintable(f.errorString()));
    return f.readAll();
}

/// The answer `lista` ("articulos", "extras", "salsas" or "picores") of the catalogue in
/// tests/data/`catalogo`/.
inline QByteArray respuestaDe(const QString &catalogo, const QString &lista)
{
    return datoDePrueba(catalogo + QLatin1Char('/') + lista + QStringLiteral(".json"));
}

/// Has `server` answer the four catalogue queries with the catalogue in tests/data/`catalogo`/,
/// and both photo comparisons with no photo to download.
inline void sirveCatalogo(ScriptedServer &server, const QString &catalogo)
{
    for (const QString &lista : {QStringLiteral("articulos"), QStringLiteral("extras"),
                                 QStringLiteral("salsas"), QStringLiteral("picores")})
        server.on(QStringLiteral("consulta_") + lista,
                  ScriptedReply{200, respuestaDe(catalogo, lista)});
    server.on(QStringLiteral("compara_imagenes_articulos"),
              ScriptedReply{200, R"({"imagenes":[]})"});
    server.on(QStringLiteral("compara_imagenes_familias"),
              ScriptedReply{200, R"({"imagenes":[]})"});
}
