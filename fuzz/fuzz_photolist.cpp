// The server's parser of the photo list text. Any text either is refused with a reason or gives
// entries that, written back, parse again to the same entries; the photos to send are those of
// the server's list that the terminal lacks or holds with an older date, in the server's order.
#include "protocol/photolist.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QList<PhotoList::Entrada> entradas;
    QString error;
    if (!PhotoList::parse(text, entradas, error)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    QString written;
    for (const auto &e : entradas)
        written += e.nombre + QLatin1Char('|') + e.fecha.toString(QStringLiteral("yyyyMMdd")) +
                   QChar(0x00C7);
    QList<PhotoList::Entrada> again;
    if (!PhotoList::parse(written, again, error) || again.size() != entradas.size())
        std::abort();
    for (qsizetype i = 0; i < again.size(); ++i)
        if (again[i].nombre != entradas[i].nombre || again[i].fecha != entradas[i].fecha)
            std::abort();

    // Every name the terminal sent, plus one it did not, offered by the server on a fixed date.
    QList<PhotoList::FotoServidor> servidor;
    for (const auto &e : entradas)
        servidor.append(
            {servidor.size() + 1, e.nombre.toLower(), QStringLiteral("png"), QDate(2024, 3, 15)});
    servidor.append({servidor.size() + 1, QStringLiteral("NUEVA\u00C7"), QStringLiteral("png"),
                     QDate(2024, 3, 15)});
    const QList<PhotoList::FotoServidor> envia = PhotoList::porEnviar(servidor, entradas);
    QStringList upper;
    for (const auto &e : entradas)
        upper.append(e.nombre.toUpper());
    qsizetype next = 0;
    for (const auto &f : servidor) {
        const QString name = f.nombre.toUpper();
        QDate newest;
        bool held = false;
        for (qsizetype i = 0; i < entradas.size(); ++i)
            if (upper[i] == name && (!held || newest < entradas[i].fecha)) {
                newest = entradas[i].fecha;
                held = true;
            }
        const bool expected = !held || newest < f.fecha;
        const bool sent = next < envia.size() && envia[next].foto == f.foto;
        if (expected != sent)
            std::abort();
        if (sent)
            ++next;
    }
    if (next != envia.size())
        std::abort();
    return 0;
}
