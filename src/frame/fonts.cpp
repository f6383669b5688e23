/*
 * Loads the TrueType faces from the resource folder into Qt's font database, gathers their family
 * names without repeats, and sets the application font only when Poppins is among them.
 */
#include "frame/fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace Fonts {

QStringList registerPoppins()
{
    QStringList families;
    const QDir dir(QStringLiteral(":/Kiosk/assets/fonts"));
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        // A file that fails to load has id -1, which yields no families.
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
