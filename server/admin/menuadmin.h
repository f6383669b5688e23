#pragma once

#include "admin/adminpages.h"
#include "admin/formulario.h"
#include "menu/menufile.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

class Database;
class PhotoStore;

/// The back office's menu: the pages that list and edit families, dishes, heat levels, sauces,
/// extras and the tax rate, photo uploads, and the menu file. Every edit reads the whole
/// catalogue as a menu file, changes it, checks it with the menu file's checks and replaces the
/// catalogue in one transaction, so an edit can never leave a menu that an import would refuse.
class MenuAdmin {
public:
    using Json = nlohmann::ordered_json;

    /// What an edit did: nothing and why (every error, naming the field), or what to show after.
    struct Resultado {
        bool hecho = false;
        QString aviso;       ///< after a change: what changed
        QStringList errores; ///< in Spanish, each naming the record and the field
        QString ancla = {};  ///< the id of the changed record's row on the menu page
    };

    MenuAdmin(Database &db, PhotoStore &photos);

    /// The menu page, with the outcome of the last edit when there is one.
    /// `buscar` leaves only the dishes whose name or code holds it (the page's script filters
    /// as the owner types; this serves a browser without scripts).
    [[nodiscard]] QByteArray pagina(const AdminPages::Marco &marco, const Resultado &ultimo,
                                    const QString &buscar = {});
    /// The form of one record: `lista` is a list of the menu file ("platillos", ...), `clave`
    /// the record's code or number; an empty `clave` is a new record. Nothing for an unknown
    /// list or record.
    [[nodiscard]] std::optional<QByteArray> editor(const AdminPages::Marco &marco,
                                                   const QString &lista, const QString &clave,
                                                   const Resultado &ultimo,
                                                   const Formulario *enviado = nullptr);

    /// POST /admin/menu/cambia: accion = guarda | quita | sube | baja | agotado | iva.
    Resultado cambia(const Formulario &form);
    /// POST /admin/menu/foto: a dish's or family's photo (PNG or JPEG), stored under the name
    /// the record gives, converted to that name's format.
    Resultado foto(const Formulario &form);
    Resultado foto(const QString &lista, const QString &clave, const QByteArray &contenido);
    /// The page that asks before a record is removed, naming it; nothing for an unknown one.
    [[nodiscard]] std::optional<QByteArray> confirmaQuitar(const AdminPages::Marco &marco,
                                                          const QString &lista,
                                                          const QString &clave);
    /// A code for a new dish from its name: capitals, digits and "_", none the menu uses yet.
    [[nodiscard]] static QString propuestaCodigo(const QString &nombre, const Json &platillos);
    /// POST /admin/menu/archivo: a whole menu file, checked as the import checks it.
    Resultado importa(const QByteArray &bytes);
    /// The two halves of importa(). The checks read the file, the photos and, through `lectura`
    /// (a connection of the thread they run on), the catalogue it replaces: the menu and how it
    /// differs, or every error it has.
    struct Revision {
        Json carta;
        QStringList errores;
        MenuFile::Cambios cambios;
        qint64 version = -1; ///< of the catalogue `cambios` were found against
    };
    [[nodiscard]] Revision revisaArchivo(const QByteArray &bytes, Database &lectura) const;
    /// Replaces the catalogue with a menu revisaArchivo() accepted, in one transaction.
    Resultado aplica(const Revision &revision);
    /// The menu file of the current catalogue.
    [[nodiscard]] QByteArray exporta();
    /// A photo's bytes and type for the pages' thumbnails; nothing for an unknown one.
    [[nodiscard]] std::optional<QPair<QByteArray, QByteArray>> miniatura(const QString &lista,
                                                                         const QString &archivo);

private:
    Resultado guarda(const Json &carta, const QString &aviso);
    [[nodiscard]] QString tarjetasPlatillos(const Json &carta, const QByteArray &csrf,
                                            const Resultado &ultimo, const QString &buscar);
    [[nodiscard]] QString enSusPalabras(const Json &carta, QString error) const;
    [[nodiscard]] QStringList explica(const Json &carta, const QString &lugar,
                                      const QString &texto) const;

    Database &m_db;
    PhotoStore &m_photos;
    /// Thumbnails by file path, modification time and size.
    QHash<QString, QPair<QByteArray, QByteArray>> m_miniaturas;
    static constexpr qsizetype kMaxMiniaturas = 1000;
};
