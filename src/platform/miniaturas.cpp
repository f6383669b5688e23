#include "platform/miniaturas.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QSet>
#include <QThread>

#include <cmath>

namespace {

/// As Qt Quick's loader does for a picture read from a file: a picture with an alpha channel
/// whose pixels are all opaque is drawn as an opaque one.
void sinAlfaInutil(QImage &imagen)
{
    if (!imagen.hasAlphaChannel())
        return;
    const QImage argb = imagen.format() == QImage::Format_ARGB32 ||
                                imagen.format() == QImage::Format_ARGB32_Premultiplied
                            ? imagen
                            : imagen.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *fila = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(fila[x]) != 255)
                return;
        }
    }
    switch (imagen.format()) {
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        imagen = imagen.convertToFormat(QImage::Format_RGBX8888);
        break;
    default:
        imagen = imagen.convertToFormat(QImage::Format_RGB32);
        break;
    }
}

/// The photo at `ruta` decoded at the size `pedido` asks for, as Qt Quick decodes it.
QImage decodificaOriginal(const QString &ruta, QSize pedido, QSize *tamanoOriginal)
{
    QImageReader lector(ruta);
    const QSize original = lector.size();
    if (tamanoOriginal)
        *tamanoOriginal = original;
    const QSize escala = Miniaturas::tamanoPara(original, pedido);
    if (escala.isValid())
        lector.setScaledSize(escala);
    QImage imagen;
    if (!lector.read(&imagen))
        return {};
    sinAlfaInutil(imagen);
    return imagen;
}

/// Only a picture made smaller is worth keeping: one at its photo's size or larger decodes no
/// quicker than the photo.
bool vale(const QImage &imagen, QSize original)
{
    return imagen.width() < original.width() && imagen.height() < original.height();
}

/// Writes `imagen` at `ruta` whole or not at all (a reader never sees half a thumbnail).
void escribeMiniatura(const QImage &imagen, const QString &ruta)
{
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        return;
    QImageWriter escritor(&archivo, "png");
    if (escritor.write(imagen))
        archivo.commit();
    else
        archivo.cancelWriting();
}

} // namespace

Miniaturas::Miniaturas(QString carpeta) : m_carpeta(std::move(carpeta)), m_memoria(kMemoriaKiB)
{
    m_fondo.setMaxThreadCount(1);
    m_fondo.setThreadPriority(QThread::LowestPriority);
    m_precarga.setMaxThreadCount(1);
}

Miniaturas::~Miniaturas()
{
    ++m_generacion;
    ++m_generacionPrecarga;
    m_fondo.clear();
    m_precarga.clear();
    m_fondo.waitForDone();
    m_precarga.waitForDone();
}

void Miniaturas::precarga(const QStringList &rutas, QSize pedido)
{
    const int generacion = ++m_generacionPrecarga;
    m_precarga.clear();
    m_precarga.start([this, rutas, pedido, generacion] {
        for (const QString &ruta : rutas) {
            if (m_generacionPrecarga.load() != generacion)
                return;
            const QString miniatura = rutaMiniatura(ruta, pedido);
            if (miniatura.isEmpty() || !enMemoria(miniatura).isNull() ||
                !QFileInfo::exists(miniatura))
                continue;
            QImageReader lector(miniatura, "png");
            QImage imagen;
            if (!lector.read(&imagen))
                continue;
            const auto costo =
                static_cast<qsizetype>(std::max<qint64>(1, imagen.sizeInBytes() / 1024));
            const QMutexLocker cerrojo(&m_cerrojo);
            m_memoria.insert(miniatura, new QImage(std::move(imagen)), costo);
        }
    });
}

QImage Miniaturas::enMemoria(const QString &rutaMiniatura) const
{
    const QMutexLocker cerrojo(&m_cerrojo);
    const QImage *imagen = m_memoria.object(rutaMiniatura);
    return imagen ? *imagen : QImage();
}

void Miniaturas::esperaPrecargadas()
{
    m_precarga.waitForDone();
}

QSize Miniaturas::tamanoPara(QSize original, QSize pedido)
{
    if (original.isEmpty() || (pedido.width() <= 0 && pedido.height() <= 0))
        return {};
    double razon = 0;
    if (pedido.width() > 0)
        razon = double(pedido.width()) / original.width();
    if (pedido.height() > 0) {
        const double alto = double(pedido.height()) / original.height();
        // Both sides given: the picture covers them, and the Image fits it into its box.
        razon = razon == 0 ? alto : std::max(razon, alto);
    }
    return {qRound(original.width() * razon), qRound(original.height() * razon)};
}

QString Miniaturas::rutaMiniatura(const QString &ruta, QSize pedido) const
{
    const QFileInfo info(ruta);
    if (!info.isFile())
        return {};
    // The photo as it is now: a photo written anew (same name, new bytes) gets a new name here.
    const QByteArray clave = info.absoluteFilePath().toUtf8() + '|' +
                             QByteArray::number(info.size()) + '|' +
                             QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    return rutaDe(
        QString::fromLatin1(QCryptographicHash::hash(clave, QCryptographicHash::Md5).toHex()),
        pedido);
}

QString Miniaturas::rutaDe(const QString &nombre, QSize pedido) const
{
    return QDir(m_carpeta).filePath(QStringLiteral("%1x%2/%3.png")
                                        .arg(std::max(0, pedido.width()))
                                        .arg(std::max(0, pedido.height()))
                                        .arg(nombre));
}

QImage Miniaturas::lee(const QString &ruta, QSize pedido, QSize *tamanoOriginal)
{
    const QString miniatura = rutaMiniatura(ruta, pedido);
    if (miniatura.isEmpty())
        return {};
    if (QFileInfo::exists(miniatura)) {
        QImageReader lector(miniatura, "png");
        QImage imagen;
        if (lector.read(&imagen)) {
            if (tamanoOriginal)
                *tamanoOriginal = imagen.size();
            return imagen;
        }
    }
    QSize original;
    QImage imagen = decodificaOriginal(ruta, pedido, &original);
    if (tamanoOriginal)
        *tamanoOriginal = original;
    if (!imagen.isNull() && vale(imagen, original))
        escribeMiniatura(imagen, miniatura);
    return imagen;
}

void Miniaturas::prepara(const QStringList &rutas, QSize pedido, bool todas)
{
    const int generacion = ++m_generacion;
    m_fondo.clear();
    m_fondo.start([this, rutas, pedido, generacion, todas] {
        // The first moments of a start ask again and again: the window takes its final size
        // after the views are made, and the cached lists and then the server's get their photos
        // one after another. A pass begins once nothing newer has been asked for a while, so that
        // no thumbnails are made for a height the window only had for an instant.
        const QDeadlineTimer calma(kCalmaMs);
        while (!calma.hasExpired()) {
            if (m_generacion.load() != generacion)
                return;
            QThread::msleep(10);
        }
        QSet<QString> vigentes;
        for (const QString &ruta : rutas) {
            if (m_generacion.load() != generacion)
                return;
            const QString miniatura = rutaMiniatura(ruta, pedido);
            if (!miniatura.isEmpty())
                vigentes.insert(QFileInfo(miniatura).fileName());
            if (miniatura.isEmpty() || QFileInfo::exists(miniatura))
                continue;
            QSize original;
            const QImage imagen = decodificaOriginal(ruta, pedido, &original);
            if (!imagen.isNull() && vale(imagen, original))
                escribeMiniatura(imagen, miniatura);
        }
        if (todas && m_generacion.load() == generacion)
            quitaSobrantes(pedido, vigentes);
    });
}

void Miniaturas::quitaSobrantes(QSize pedido, const QSet<QString> &vigentes) const
{
    // Only this size's folder, and only thumbnails: nothing else is ever written there.
    const QString muestra = rutaDe(QStringLiteral("x"), pedido);
    QDir carpeta(QFileInfo(muestra).absolutePath());
    const QStringList nombres =
        carpeta.entryList({QStringLiteral("*.png")}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QString &nombre : nombres) {
        if (!vigentes.contains(nombre))
            carpeta.remove(nombre);
    }
}

void Miniaturas::esperaPreparadas()
{
    m_fondo.waitForDone();
}
