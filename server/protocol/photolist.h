#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

/// The photo list text that a kiosk sends to compare its photo folder with the server's photos:
/// one entry "NAME|yyyyMMdd" ended by "Ç" per local file, NAME being the file name in upper case
/// cut before its first ".". Pure functions, no I/O.
namespace PhotoList {

/// One photo file that the terminal holds.
struct Entrada {
    QString nombre; ///< base name as sent (upper case by the kiosk's rule)
    QDate fecha;    ///< local date of the file's last change
};

/// One photo that the server can send.
struct FotoServidor {
    qint64 foto = 0;   ///< id used by "carga_imagen"
    QString nombre;    ///< base file name, without extension
    QString extension; ///< without the dot
    QDate fecha;       ///< date of the server's copy
};

/// Parses the text. On success fills `entradas` and returns true; otherwise false with a short
/// English reason in `error`. The empty text is a folder without files.
bool parse(QStringView text, QList<Entrada> &entradas, QString &error);

/// The server photos that the terminal lacks or holds with an older date than the server's,
/// in the order of `servidor`. Names are compared without regard to case; when the terminal sends
/// one name several times (TACO.jpg and TACO.png) its newest date counts.
QList<FotoServidor> porEnviar(const QList<FotoServidor> &servidor, const QList<Entrada> &terminal);

} // namespace PhotoList
