/*
 * Bulk-inserts orders, with their lines and extras, through three statements prepared once,
 * grouping many orders into each transaction. Adding an order opens a transaction if none is open
 * and commits it when the group is full. The caller must finish with termina, because the
 * destructor rolls back a group still open.
 */
#include "store/pedidoslote.h"

#include "store/database.h"

#include <QSqlError>
#include <QVariant>

namespace {

// Amounts arrive in cents and are stored in pesos: 1250 becomes 12.5.
QVariant pesosDe(qint64 centavos)
{
    return double(centavos) / 100.0;
}

/// The kiosk's price column: NULL when it is the menu's, as guardaComanda stores it.
QVariant precioKioscoDe(qint64 kiosco, qint64 menu)
{
    return kiosco == menu ? QVariant() : pesosDe(kiosco);
}

// Times are stored as UTC text with milliseconds; an invalid time becomes a NULL of string type.
QVariant horaDe(const QDateTime &t)
{
    return t.isValid() ? QVariant(t.toUTC().toString(Qt::ISODateWithMs))
                       : QVariant(QMetaType(QMetaType::QString));
}

// A null QString would be bound as SQL NULL, so it is turned into empty text.
QString texto(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

bool corre(QSqlQuery &q, QString &error)
{
    if (q.exec())
        return true;
    error = q.lastError().text();
    return false;
}

} // namespace

// Shares the connection of `db`, which must already be open and is used from its own thread. A
// group size of 0 or less becomes 1, a commit after each order.
PedidosLote::PedidosLote(Database &db, int porTransaccion)
    : m_db(QSqlDatabase::database(db.connectionName(), false)),
      m_porTransaccion(qMax(1, porTransaccion)), m_pedido(m_db), m_linea(m_db), m_extra(m_db)
{
    m_pedido.prepare(QStringLiteral(
        "INSERT INTO pedidos (fecha, cliente, db_host, detalles, total, total_kiosco, estado,"
        " listo, entregado) VALUES (?, ?, NULL, ?, ?, ?, ?, ?, ?)"));
    m_linea.prepare(QStringLiteral("INSERT INTO pedido_lineas (pedido, renglon, articulo,"
                                   " nombre_articulo, cantidad, precio, salsas, precio_kiosco)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    m_extra.prepare(QStringLiteral("INSERT INTO pedido_extras (pedido, renglon, posicion, articulo,"
                                   " nombre_articulo, cantidad, precio, salsas, precio_kiosco)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
}

PedidosLote::~PedidosLote()
{
    m_pedido.finish();
    m_linea.finish();
    m_extra.finish();
    if (m_abierta)
        m_db.rollback();
}

bool PedidosLote::empieza(QString &error)
{
    if (m_abierta)
        return true;
    if (!m_db.transaction()) {
        error = m_db.lastError().text();
        return false;
    }
    m_abierta = true;
    m_enTransaccion = 0;
    return true;
}

// Values are bound by position, so their order must follow the column lists in the constructor.
// After a failed insert the transaction stays open; destroying the object without calling termina
// discards the whole group.
bool PedidosLote::agrega(const PedidoPasado &p, QString &error)
{
    if (!empieza(error))
        return false;
    const OrderCheck::Comanda &c = p.comanda;
    m_pedido.addBindValue(p.fecha.toUTC().toString(Qt::ISODateWithMs));
    m_pedido.addBindValue(texto(p.cliente));
    m_pedido.addBindValue(texto(p.detalles));
    m_pedido.addBindValue(pesosDe(c.total));
    m_pedido.addBindValue(precioKioscoDe(c.totalKiosco, c.total));
    m_pedido.addBindValue(p.estado);
    m_pedido.addBindValue(horaDe(p.listo));
    m_pedido.addBindValue(horaDe(p.entregado));
    if (!corre(m_pedido, error))
        return false;
    // Lines and extras refer to this id, so the order's row has to go in first.
    const qint64 pedido = m_pedido.lastInsertId().toLongLong();
    for (qsizetype i = 0; i < c.lineas.size(); ++i) {
        const OrderCheck::Linea &l = c.lineas[i];
        m_linea.addBindValue(pedido);
        m_linea.addBindValue(i);
        m_linea.addBindValue(l.articulo);
        m_linea.addBindValue(texto(l.nombre));
        m_linea.addBindValue(l.cantidad);
        m_linea.addBindValue(pesosDe(l.precio));
        m_linea.addBindValue(texto(l.salsas));
        m_linea.addBindValue(precioKioscoDe(l.precioKiosco, l.precio));
        if (!corre(m_linea, error))
            return false;
        for (qsizetype j = 0; j < l.extras.size(); ++j) {
            const OrderCheck::Extra &e = l.extras[j];
            m_extra.addBindValue(pedido);
            // The line's zero-based index, the same value as its `renglon`, ties the extra to its
            // line.
            m_extra.addBindValue(i);
            m_extra.addBindValue(j);
            m_extra.addBindValue(e.articulo);
            m_extra.addBindValue(texto(e.nombre));
            m_extra.addBindValue(e.cantidad);
            m_extra.addBindValue(pesosDe(e.precio));
            m_extra.addBindValue(texto(e.salsas));
            m_extra.addBindValue(precioKioscoDe(e.precioKiosco, e.precio));
            if (!corre(m_extra, error))
                return false;
        }
    }
    // With groups of 3, the third order commits and the fourth opens a new transaction, counting
    // from 0.
    if (++m_enTransaccion >= m_porTransaccion)
        return termina(error);
    return true;
}

bool PedidosLote::termina(QString &error)
{
    if (!m_abierta)
        return true;
    // When the commit fails, `m_abierta` stays true, so termina can be tried again or the
    // destructor rolls back.
    if (!m_db.commit()) {
        error = m_db.lastError().text();
        return false;
    }
    m_abierta = false;
    return true;
}
