/*
 * Swaps a built-in picture's address for that of a branding file with the same relative name. Each
 * name is looked up on disk once and the outcome kept, the built-in address included, so files
 * added or removed later go unnoticed while the object lives.
 */
#include "frame/marca.h"

#include "platform/console.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

Marca::Marca(QString carpeta) : m_carpeta(std::move(carpeta)) {}

QUrl Marca::intercept(const QUrl &url, DataType type)
{
    // Views, scripts and qmldir files pass through here too; only pictures are replaced.
    if (type != UrlString)
        return url;
    return imagen(url);
}

QUrl Marca::imagen(const QUrl &recurso)
{
    const QString prefijo = QString::fromLatin1(kPrefijo);
    if (recurso.scheme() != QLatin1String("qrc") || !recurso.path().startsWith(prefijo))
        return recurso;
    // The prefix ends in a slash, so "/Kiosk/assets/images/carousel/1.jpg" leaves the relative
    // "carousel/1.jpg", which can be joined to the folder.
    const QString nombre = recurso.path().mid(prefijo.size());
    // Held through the disk checks too, so two threads asking for one picture cannot both decide
    // it and print its line twice.
    const QMutexLocker lock(&m_mutex);
    const auto hecha = m_decididas.constFind(nombre);
    if (hecha != m_decididas.constEnd())
        return *hecha;
    const QUrl url = decide(recurso, nombre);
    m_decididas.insert(nombre, url);
    return url;
}

QUrl Marca::decide(const QUrl &recurso, const QString &nombre) const
{
    if (m_carpeta.isEmpty() || !QFileInfo(m_carpeta).isDir())
        return recurso;
    const QString archivo = QDir(m_carpeta).filePath(nombre);
    if (!QFileInfo(archivo).isFile()) {
        Console::print(QStringLiteral("Marca: no hay %1; se muestra la imagen propia")
                           .arg(QDir::toNativeSeparators(archivo)));
        return recurso;
    }
    QImageReader lector(archivo);
    if (!lector.canRead() || !lector.size().isValid()) {
        Console::print(QStringLiteral("Marca: no se puede leer %1 (%2); se muestra la imagen propia")
                           .arg(QDir::toNativeSeparators(archivo), lector.errorString()));
        return recurso;
    }
    return QUrl::fromLocalFile(archivo);
}
