#pragma once

#include <QString>

/// The kiosk's fixed folders on drive C:. On Windows they are exactly C:\Fondavista,
/// C:\Imagenes_Platillos, C:\Imagenes_Familias and C:\Anuncios_Quintor; elsewhere (development,
/// demos, tests) the same folder names live under one root: $KIOSK_ROOT, else ~/.local/share/kiosk/C.
class DriveFolders {
public:
    /// The folders of this machine (the Windows drive, or the root chosen by the environment).
    DriveFolders();
    /// The folders under an explicit root (tests hand in a temporary folder).
    explicit DriveFolders(const QString &root);

    [[nodiscard]] QString root() const { return m_root; }
    [[nodiscard]] QString fondavista() const { return folder(QStringLiteral("Fondavista")); }
    [[nodiscard]] QString imagenesPlatillos() const { return folder(QStringLiteral("Imagenes_Platillos")); }
    [[nodiscard]] QString imagenesFamilias() const { return folder(QStringLiteral("Imagenes_Familias")); }
    [[nodiscard]] QString anunciosQuintor() const { return folder(QStringLiteral("Anuncios_Quintor")); }

    /// `folder` followed by the platform's separator and `name` (C:\Fondavista\error....txt on Windows).
    [[nodiscard]] static QString join(const QString &folder, const QString &name);

private:
    [[nodiscard]] QString folder(const QString &name) const;
    QString m_root;
};
