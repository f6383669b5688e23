// The preferences file's quick reader against QSettings: for any bytes, either the quick reader
// declines them (and the store reads the file with QSettings) or it gives exactly the top-level
// keys and text values QSettings reads from the same file.
#include "platform/lecturaini.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_lecturaini";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    if (size > 65536)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<LecturaIni::Valores> valores = LecturaIni::analiza(bytes);
    if (!valores)
        return 0;

    // A new name each time: QSettings keeps what it read of a file while its size and time of
    // change stay the same.
    static int cuenta = 0;
    const QString ruta = dir.filePath(QStringLiteral("kiosk%1.ini").arg(++cuenta));
    {
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            archivo.write(bytes) != bytes.size())
            std::abort();
    }
    const QSettings settings(ruta, QSettings::IniFormat);
    const auto borra = qScopeGuard([&] { QFile::remove(ruta); });
    QStringList claves = settings.childKeys();
    QStringList rapidas = valores->keys();
    std::sort(claves.begin(), claves.end());
    std::sort(rapidas.begin(), rapidas.end());
    if (claves != rapidas) {
        std::fprintf(stderr, "keys: QSettings %s, quick reader %s\n",
                     qPrintable(claves.join(u' ')), qPrintable(rapidas.join(u' ')));
        std::abort();
    }
    for (const QString &clave : claves) {
        const QVariant valor = settings.value(clave);
        if (valor.typeId() != QMetaType::QString ||
            valor.toString() != QString::fromUtf8(valores->value(clave))) {
            std::fprintf(stderr, "%s: QSettings %s (%s), quick reader %s\n", qPrintable(clave),
                         qPrintable(valor.toString()), valor.typeName(),
                         valores->value(clave).constData());
            std::abort();
        }
    }
    return 0;
}
