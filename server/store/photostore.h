#pragma once

#include "protocol/photolist.h"

#include <QByteArray>
#include <QString>

#include <functional>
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

    /// The name a photo is written under beside `destino` until its catalogue is in; the
    /// comparisons never list it.
    [[nodiscard]] static QString nombreNuevo(const QString &destino);
    /// Moves the photos recorded with the catalogue into their places, each by one rename that
    /// replaces the old file, and forgets them; removes photos written for a catalogue that never
    /// came in. Run after an import and at every start, so a photo switch cut short is finished:
    /// the folders then hold the photos of the catalogue the database holds. `trasCada`, when
    /// given, is called after each photo moved.
    bool colocaPendientes(QString &error, const std::function<void(int)> &trasCada = {});
    /// Gives every PNG and JPEG in the folders the treatment kiosks' photos get (FotoKiosco),
    /// each keeping its name and format. Returns how many were rewritten; the others could not
    /// be read as pictures and are left as they are.
    int tratalas();

private:
    Database &m_db;
    QString m_dir;
};
