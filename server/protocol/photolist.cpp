/*
 * Reads a terminal's photo list and works out which server photos it needs. The text is cut at Ç
 * and then at |, and the comparison goes through a table of the newest date per upper-cased name.
 */
#include "protocol/photolist.h"

#include <QHash>

namespace PhotoList {
namespace {

constexpr QChar kEntryEnd = QChar(0x00C7); // Ç

bool parseFecha(QStringView text, QDate &fecha)
{
    if (text.size() != 8)
        return false;
    // Checked by hand because toInt would accept a sign, as in "+1". Impossible dates such as
    // 20240230 fail at isValid.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    fecha = QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    return fecha.isValid();
}

} // namespace

bool parse(QStringView text, QList<Entrada> &entradas, QString &error)
{
    entradas.clear();
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype end = text.indexOf(kEntryEnd, start);
        if (end < 0) {
            error = QStringLiteral("entry %1 does not end with \u00C7").arg(entradas.size() + 1);
            return false;
        }
        const QStringView entry = text.mid(start, end - start);
        const QList<QStringView> f = entry.split(QLatin1Char('|'));
        Entrada entrada;
        // The date is checked but the name is not, so an empty name is accepted.
        if (f.size() != 2 || !parseFecha(f[1], entrada.fecha)) {
            error = QStringLiteral("entry %1 is not NAME|yyyyMMdd").arg(entradas.size() + 1);
            return false;
        }
        entrada.nombre = f[0].toString();
        entradas.append(entrada);
        start = end + 1;
    }
    return true;
}

QList<FotoServidor> porEnviar(const QList<FotoServidor> &servidor, const QList<Entrada> &terminal)
{
    // Holds one date per name: TACO of 20240101 and TACO of 20240301 leave the March date,
    // whichever comes first.
    QHash<QString, QDate> newest;
    for (const Entrada &e : terminal) {
        const QString key = e.nombre.toUpper();
        const auto it = newest.constFind(key);
        if (it == newest.cend() || *it < e.fecha)
            newest.insert(key, e.fecha);
    }
    QList<FotoServidor> out;
    for (const FotoServidor &f : servidor) {
        const auto it = newest.constFind(f.nombre.toUpper());
        // Equal dates count as up to date, so a server photo of 20240301 is not sent again to that
        // terminal.
        if (it == newest.cend() || *it < f.fecha)
            out.append(f);
    }
    return out;
}

} // namespace PhotoList
