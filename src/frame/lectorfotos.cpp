#include "frame/lectorfotos.h"

#include "platform/miniaturas.h"

#include <QImageReader>
#include <QRunnable>

namespace {

/// Decodes one picture in the provider's threads and hands it to its answer.
class Decodificacion : public QObject, public QRunnable {
    Q_OBJECT
public:
    Decodificacion(QString ruta, QSize pedido) : m_ruta(std::move(ruta)), m_pedido(pedido) {}

    void run() override
    {
        QImageReader lector(m_ruta);
        const QSize escala = Miniaturas::tamanoPara(lector.size(), m_pedido);
        if (escala.isValid())
            lector.setScaledSize(escala);
        QImage imagen;
        if (!lector.read(&imagen)) {
            emit hecha({}, lector.errorString());
            return;
        }
        emit hecha(imagen, {});
    }

signals:
    void hecha(const QImage &imagen, const QString &error);

private:
    QString m_ruta;
    QSize m_pedido;
};

/// The answer Qt Quick waits for: finished once the picture is decoded.
class RespuestaFoto : public QQuickImageResponse {
    Q_OBJECT
public:
    /// Finished with `imagen` as soon as Qt Quick listens (once the answer is returned).
    void tomaEnSeguida(const QImage &imagen)
    {
        QMetaObject::invokeMethod(
            this, [this, imagen] { toma(imagen, {}); }, Qt::QueuedConnection);
    }
    void toma(const QImage &imagen, const QString &error)
    {
        m_imagen = imagen;
        m_error = error;
        emit finished();
    }
    [[nodiscard]] QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_imagen);
    }
    [[nodiscard]] QString errorString() const override { return m_error; }

private:
    QImage m_imagen;
    QString m_error;
};

} // namespace

LectorFotos::LectorFotos(const Miniaturas *memoria) : m_memoria(memoria)
{
    m_hilos.setMaxThreadCount(2);
}

LectorFotos::~LectorFotos()
{
    m_hilos.clear();
    m_hilos.waitForDone();
}

QUrl LectorFotos::url(const QString &ruta)
{
    QUrl url;
    url.setScheme(QStringLiteral("image"));
    url.setHost(QString::fromLatin1(kNombre));
    // The image provider is given what follows the host's slash: the path whole, drive letter
    // or leading slash included.
    url.setPath(QLatin1Char('/') + ruta);
    return url;
}

QQuickImageResponse *LectorFotos::requestImageResponse(const QString &id,
                                                       const QSize &requestedSize)
{
    auto *respuesta = new RespuestaFoto;
    const QString ruta = QUrl::fromPercentEncoding(id.toUtf8());
    if (m_memoria) {
        const QImage imagen = m_memoria->enMemoria(ruta);
        const QSize escala = Miniaturas::tamanoPara(imagen.size(), requestedSize);
        if (!imagen.isNull() && (!escala.isValid() || escala == imagen.size())) {
            respuesta->tomaEnSeguida(imagen);
            return respuesta;
        }
    }
    auto *trabajo = new Decodificacion(ruta, requestedSize);
    // Queued to the answer's thread; an answer Qt Quick let go of meanwhile is not reached.
    QObject::connect(trabajo, &Decodificacion::hecha, respuesta, &RespuestaFoto::toma,
                     Qt::QueuedConnection);
    m_hilos.start(trabajo);
    return respuesta;
}

#include "lectorfotos.moc"
