#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>

/// The card photos at the size they are shown, kept on disk beside the kiosk's other caches.
///
/// A dish photo is a 400×300 PNG shown at about 216×162: decoding it takes about 2 ms, and a
/// screenful of thirty cards waited for thirty of them, one after another. A thumbnail at the
/// shown size decodes in a third of that. Each thumbnail is the original decoded and scaled
/// exactly as Qt Quick's own image loader does it for the same requested size, stored lossless,
/// so the card draws the very same pixels. A thumbnail belongs to one state of its original
/// (its path, size and time of change are in its name): a photo downloaded anew gets a new one.
///
/// `lee` may be called from any thread. `prepara` makes the missing thumbnails of a list of
/// photos in the background, one at a time, at the lowest priority. `precarga` decodes the
/// thumbnails of a page about to be shown into memory, where `enMemoria` finds them.
class Miniaturas {
public:
    explicit Miniaturas(QString carpeta);
    ~Miniaturas();
    Miniaturas(const Miniaturas &) = delete;
    Miniaturas &operator=(const Miniaturas &) = delete;

    /// The folder of the thumbnails.
    [[nodiscard]] const QString &carpeta() const { return m_carpeta; }

    /// The size Qt Quick decodes a picture of `original` pixels at for a requested size
    /// `pedido` (an Image's `sourceSize`, either side 0 or less when not given) with
    /// `PreserveAspectFit`: the aspect kept, as large as covers both sides given. An invalid
    /// size means the picture's own size.
    [[nodiscard]] static QSize tamanoPara(QSize original, QSize pedido);

    /// The photo at `ruta` at the size `pedido` asks for: the thumbnail when there is one for
    /// the photo as it is now, otherwise the photo decoded, whose thumbnail is then written
    /// when it is smaller than the photo.
    /// A null image when the photo cannot be read; `tamanoOriginal` gets the photo's own size.
    [[nodiscard]] QImage lee(const QString &ruta, QSize pedido, QSize *tamanoOriginal = nullptr);

    /// Where the thumbnail of the photo at `ruta`, as it is now, at `pedido` lies (whether it
    /// exists or not); empty when the photo does not exist.
    [[nodiscard]] QString rutaMiniatura(const QString &ruta, QSize pedido) const;

    /// Makes, in the background, the thumbnails at `pedido` that `rutas` lack, in that order.
    /// A later call replaces what an earlier one had not done yet; a pass begins only once no
    /// later call has come for a moment (`kCalmaMs`). When `rutas` holds every photo
    /// the cards can show (`todas`), a pass that runs to its end also removes the thumbnails at
    /// `pedido` that none of them has any longer (photos replaced or gone), so that the folder
    /// does not grow with every change of the menu's photos.
    void prepara(const QStringList &rutas, QSize pedido, bool todas = false);
    /// How long `prepara` waits for a newer call before its pass begins.
    static constexpr int kCalmaMs = 300;
    /// Waits until `prepara`'s work is done (for tests).
    void esperaPreparadas();

    /// Decodes, in a thread of its own, the existing thumbnails at `pedido` of the photos at
    /// `rutas` into memory (the last few screenfuls are kept). A later call goes first.
    void precarga(const QStringList &rutas, QSize pedido);
    /// The thumbnail at `rutaMiniatura` as `precarga` decoded it, or a null image.
    [[nodiscard]] QImage enMemoria(const QString &rutaMiniatura) const;
    /// Waits until `precarga`'s work is done (for tests).
    void esperaPrecargadas();

private:
    /// The path of the thumbnail called `nombre` (without its extension) at `pedido`.
    [[nodiscard]] QString rutaDe(const QString &nombre, QSize pedido) const;
    /// Removes the thumbnails at `pedido` whose file names are not in `vigentes`.
    void quitaSobrantes(QSize pedido, const QSet<QString> &vigentes) const;

    QString m_carpeta;
    QThreadPool m_fondo;
    std::atomic<int> m_generacion{0};
    QThreadPool m_precarga;
    std::atomic<int> m_generacionPrecarga{0};
    /// About three screenfuls of dish thumbnails (140 KiB each at 216x162).
    static constexpr qsizetype kMemoriaKiB = 12 * 1024;
    mutable QMutex m_cerrojo;
    QCache<QString, QImage> m_memoria; ///< decoded thumbnails by path; cost in KiB
};
