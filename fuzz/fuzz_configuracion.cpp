// The configuration file's text: any bytes are either refused as not UTF-8 or give a text that
// splits at its first "|" into host and servidor, which join back into the text; and the two
// values read back unchanged from the preferences store they are kept in.
#include "platform/preferencias.h"
#include "startup/configuracion.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void storedAndReadBack(const Configuracion::Direccion &d)
{
    static int argc = 1;
    static char name[] = "fuzz_configuracion";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("kiosk.ini"));
    {
        Preferencias write(ini);
        write.setString(QStringLiteral("host"), d.host);
        write.setString(QStringLiteral("servidor"), d.servidor);
        write.sync();
    }
    const Preferencias read(ini);
    if (read.getString(QStringLiteral("host")) != d.host ||
        read.getString(QStringLiteral("servidor")) != d.servidor)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QString> text = Configuracion::texto(bytes);
    if (!text) {
        // Refused: the bytes really are not UTF-8.
        if (QString::fromUtf8(bytes).toUtf8() == bytes)
            std::abort();
        return 0;
    }
    // Accepted: UTF-8 that encodes back to the same bytes (an initial byte order mark is dropped).
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray expected = bytes.startsWith(bom) ? bytes.mid(3) : bytes;
    if (text->toUtf8() != expected)
        std::abort();

    const std::optional<Configuracion::Direccion> d = Configuracion::divide(*text);
    if (!text->contains(QLatin1Char('|'))) {
        if (d)
            std::abort();
        return 0;
    }
    if (!d || d->host.contains(QLatin1Char('|')) ||
        d->host + QLatin1Char('|') + d->servidor != *text)
        std::abort();
    if (size <= 4096)
        storedAndReadBack(*d);
    return 0;
}
