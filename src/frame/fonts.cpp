#include "frame/fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

namespace Fonts {

QStringList registerPoppins()
{
    QStringList families;
    const QDir dir(QStringLiteral(":/Kiosk/assets/fonts"));
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
        // The faces are in the program's resources: registered from there as they are, without
        // the copy that registering them by file name makes of each (and again of each face a
        // text uses), about 2.3 MB in all.
        const QResource resource(dir.filePath(file));
        const QByteArray data =
            resource.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                          static_cast<qsizetype>(resource.size()))
                : resource.uncompressedData();
        const int id = QFontDatabase::addApplicationFontFromData(data);
        for (const QString &family : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(family))
                families.append(family);
    }
    if (families.contains(QStringLiteral("Poppins"))) {
        QFont font(QStringLiteral("Poppins"));
        font.setPixelSize(14);
        QGuiApplication::setFont(font);
    }
    return families;
}

} // namespace Fonts
