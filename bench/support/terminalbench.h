#pragma once

#include <QProcessEnvironment>
#include <QString>

/// The folders of one benchmark kiosk terminal under `base`: the drive root (the four fixed
/// folders), the per-user configuration folder that holds the preferences store, and the per-user
/// cache folder that holds the cards' thumbnails.
class TerminalBench {
public:
    explicit TerminalBench(const QString &base);

    [[nodiscard]] QString raiz() const { return m_raiz; }
    [[nodiscard]] QString configuracion() const { return m_configuracion; }
    /// The preferences store's file, where the kiosk keeps it under the configuration folder.
    [[nodiscard]] QString preferencias() const;
    [[nodiscard]] QString platillos() const;
    [[nodiscard]] QString familias() const;
    /// The cards' thumbnails, one folder for each size (Miniaturas, under the cache folder).
    [[nodiscard]] QString miniaturas() const;
    /// The thumbnails of the size that has most: the photos whose thumbnails are made.
    [[nodiscard]] int miniaturasHechas() const;

    /// Creates the folders, points the configuration file at `host` and puts the program's two
    /// carousel pictures in the advertisement folder.
    bool prepara(const QString &host, QString &error);
    /// Forgets the catalogue cache and (with `fotos`) the photos: the next start is a first start.
    void olvida(bool fotos = true);

    /// The environment a kiosk process needs to use these folders.
    [[nodiscard]] QProcessEnvironment entorno() const;

    /// The number of files in a folder.
    [[nodiscard]] static int archivos(const QString &carpeta);

private:
    QString m_raiz;
    QString m_configuracion;
    QString m_cache;
};
