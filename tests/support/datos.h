#pragma once

// The catalogues several tests share live as data files under tests/data/, one folder a catalogue
// and one file a server answer, so that a change to one is a change of data, not of code.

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
