#pragma once

#include <QHash>
#include <QMutex>
#include <QQmlAbstractUrlInterceptor>
#include <QString>
#include <QUrl>

/// The restaurant's own look without rebuilding: a picture of the program's resources
/// (qrc:/Kiosk/assets/images/NAME) is shown from the branding folder (Fondavista/marca/NAME,
/// sub-folders kept: carousel/1.jpg) when a readable picture of that name is there. The views'
/// addresses pass through it as the engine resolves them; a missing or unreadable override keeps
/// the built-in picture, with one console line per picture while the folder exists.
class Marca : public QQmlAbstractUrlInterceptor {
public:
    /// `carpeta`: the branding folder; it need not exist.
    explicit Marca(QString carpeta);

    QUrl intercept(const QUrl &url, DataType type) override;

    /// The address a resource picture is shown from (the override's or its own).
    [[nodiscard]] QUrl imagen(const QUrl &recurso);

    /// Where the program's pictures live in its resources.
    static constexpr const char *kPrefijo = "/Kiosk/assets/images/";

private:
    QUrl decide(const QUrl &recurso, const QString &nombre) const;

    QString m_carpeta;
    QMutex m_mutex; ///< the engine's loader thread resolves addresses too
    QHash<QString, QUrl> m_decididas;
};
