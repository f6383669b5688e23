#pragma once

#include "admin/adminpages.h"
#include "admin/formulario.h"
#include "admin/menuadmin.h"

#include <QByteArray>
#include <QString>

class Database;

/// The back office's kitchen page: how order numbers are given, the kitchen PIN, the minutes after which a ticket turns amber
/// and red, and the names of the terminals. Every change of the limits or the names leaves a new
/// version of the kitchen's settings, which the open screens pick up within a second.
class CocinaAdmin {
public:
    using Resultado = MenuAdmin::Resultado;

    explicit CocinaAdmin(Database &db);

    /// GET /admin/cocina, with the outcome of the last change when there is one.
    [[nodiscard]] QByteArray pagina(const AdminPages::Marco &marco, const Resultado &ultimo);
    /// Why a new PIN cannot be set (the two fields must agree); empty when it can.
    [[nodiscard]] static QString revisaPin(const Formulario &form);
    /// Stores the hash of a PIN that revisaPin accepted; the kitchen's sessions end.
    Resultado guardaPin(const QByteArray &hash);
    /// POST /admin/cocina/limites: `ambar` and `rojo`, whole minutes, amber before red.
    Resultado limites(const Formulario &form);
    /// POST /admin/cocina/numeracion: `modo` ("diaria" or "continua"), `inicio` (the first
    /// number of each day) and `hora` (HH:MM, when the day starts).
    Resultado numeracion(const Formulario &form);
    /// POST /admin/cocina/terminal: `direccion` and `nombre` (empty: the address is shown).
    Resultado terminal(const Formulario &form);

    /// The most minutes a limit may be.
    static constexpr int kMaxMinutos = 240;
    /// The longest name of a terminal, in characters.
    static constexpr int kMaxNombre = 40;

private:
    bool nuevaVersion(QString &error);

    Database &m_db;
};
