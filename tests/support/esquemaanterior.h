#pragma once

#include <QList>

/// The statements that take a database of the current schema back to the tables of version 5,
/// newest step first, for the tests of an upgrade from an older data folder. A new schema step
/// adds its own undoing here, once for every such test.
inline const QList<const char *> &deshazHastaVersion5()
{
    static const QList<const char *> pasos = {
        // 10: the orders' time indexed for the reports.
        "DROP INDEX pedidos_fecha",
        // 8: records kept after their removal, marks, tax rates, voids, terminals seen.
        "DROP TABLE menu_retirados", "ALTER TABLE pedido_lineas DROP COLUMN aviso",
        "ALTER TABLE pedido_extras DROP COLUMN aviso", "ALTER TABLE pedidos DROP COLUMN tasa_iva",
        "ALTER TABLE pedidos DROP COLUMN anulado", "ALTER TABLE pedidos DROP COLUMN motivo_anulacion",
        "DROP TABLE terminales_vistas",
        // 7: the numbers customers hear, and the kitchen's log of changes.
        "DROP TABLE pedido_cambios", "DROP INDEX pedidos_numero",
        "ALTER TABLE pedidos DROP COLUMN numero", "ALTER TABLE pedidos DROP COLUMN jornada",
        // 6: idempotency keys instead of the last order's text; photos waiting for their menu.
        "DROP TABLE claves_comanda", "DROP TABLE fotos_pendientes",
        "CREATE TABLE ultimas_comandas (cliente TEXT PRIMARY KEY, pedido INTEGER NOT NULL,"
        " detalles TEXT NOT NULL, fecha TEXT NOT NULL)",
    };
    return pasos;
}
