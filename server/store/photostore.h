#pragma once

#include "protocol/photolist.h"

#include <QByteArray>
#include <QString>

#include <optional>

class Database;
namespace SampleMenu {
struct Menu;
}

/// The photo files the server hands out: <data>/fotos/platillos for dishes and
/// <data>/fotos/familias for families. A restaurant may drop new or changed files in; every
/// comparison looks at the folders afresh, and each file keeps one id for as long as it exists.
class PhotoStore {
public:
    enum class Tipo { Articulo, Familia };

    PhotoStore(Database &db, const QString &dataDir);

    /// Creates the folders; false with a reason when that fails.
    bool prepara(QString &error);
    /// Draws the menu's photos that are missing from the folders. Returns how many were written.
    int dibujaFaltantes(const SampleMenu::Menu &menu, QString &error);

    /// The photos of one kind, in file name order, with their ids and the date of each file.
    [[nodiscard]] QList<PhotoList::FotoServidor> fotos(Tipo tipo);
    /// The bytes of a photo, or nothing for an unknown id or a file that has gone.
    [[nodiscard]] std::optional<QByteArray> contenido(qint64 foto);

    [[nodiscard]] QString carpeta(Tipo tipo) const;

    /// Gives every PNG and JPEG in the folders the treatment kiosks' photos get (FotoKiosco),
    /// each keeping its name and format. Returns how many were rewritten; the others could not
    /// be read as pictures and are left as they are.
    int tratalas();

private:
    Database &m_db;
    QString m_dir;
};
