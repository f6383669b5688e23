#pragma once

#include <QQuickAsyncImageProvider>
#include <QThreadPool>
#include <QUrl>

class Miniaturas;

/// Decodes pictures named by their file path, two at a time, for the views ("image://fotos/"
/// followed by the path, see `url`). Qt Quick's own loader decodes one picture at a time in a
/// single thread; a screenful of card photos arriving together is decoded here on both of the
/// terminal's cores. A picture is decoded and scaled exactly as Qt Quick does for a file with the
/// same `sourceSize` (see Miniaturas::tamanoPara), so it draws the same. A thumbnail already
/// decoded into `memoria` (see Miniaturas::precarga) is answered at once.
class LectorFotos : public QQuickAsyncImageProvider {
public:
    /// The provider's name in the views' addresses.
    static constexpr const char *kNombre = "fotos";

    explicit LectorFotos(const Miniaturas *memoria = nullptr);
    ~LectorFotos() override;

    /// The address of the picture at `ruta` (a local path) through this provider.
    [[nodiscard]] static QUrl url(const QString &ruta);

    QQuickImageResponse *requestImageResponse(const QString &id,
                                              const QSize &requestedSize) override;

private:
    const Miniaturas *m_memoria = nullptr;
    QThreadPool m_hilos;
};
