#pragma once

#include "admin/adminpages.h"
#include "admin/formulario.h"
#include "admin/menuadmin.h"

#include <QByteArray>
#include <QDateTime>

class Database;

/// The back office's list of terminals: every kiosk that ever spoke to the server, with its
/// name, address, first and latest request, latest order and whether an order is being
/// composed on it now; all of them named in one form.
class TerminalesAdmin {
public:
    using Resultado = MenuAdmin::Resultado;

    explicit TerminalesAdmin(Database &db);

    /// GET /admin/terminales, drawn at `ahora`.
    [[nodiscard]] QByteArray pagina(const AdminPages::Marco &marco, const Resultado &ultimo,
                                    const QDateTime &ahora);
    /// POST /admin/terminales: `cliente-N` and `nombre-N` for each terminal of the form.
    Resultado nombra(const Formulario &form);

    /// An order in progress changed this recently is being composed now.
    static constexpr qint64 kComponiendoSegundos = 15 * 60;
    /// The longest name of a terminal, in characters.
    static constexpr int kMaxNombreTerminal = 40;

private:
    Database &m_db;
};
