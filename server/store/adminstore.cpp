/*
 * Keeps the login hashes and the sessions in the database, and works out the sales report from the
 * stored orders. Session methods work on the table that the object's scope selects, while each
 * hash method has a fixed place whatever the scope. Storing a new hash ends the sessions that
 * belong to it in the same transaction. The report reads orders first and dishes second inside one
 * transaction, with money held as whole centavos.
 */
#include "store/adminstore.h"

#include "store/database.h"

#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

/// The stored times are UTC in this form, which sorts as text in time order.
QString limite(QDate dia)
{
    // The day starts at local midnight: at UTC-6, 1 March 2024 becomes 2024-03-01T06:00:00.000Z.
    return dia.startOfDay().toUTC().toString(Qt::ISODateWithMs);
}

qint64 centavosDe(double pesos)
{
    // Rounds instead of cutting off, since 19.99 * 100 is slightly below 1999 in a double and
    // would lose a centavo.
    return std::llround(pesos * 100.0);
}

} // namespace

// Passing false means the connection is not opened here, so it must already be open when a query
// runs.
AdminStore::AdminStore(Database &db, Ambito ambito)
    : m_db(QSqlDatabase::database(db.connectionName(), false)), m_ambito(ambito)
{
}

QString AdminStore::tabla() const
{
    return m_ambito == Ambito::Cocina ? QStringLiteral("cocina_sesiones")
                                      : QStringLiteral("admin_sesiones");
}

// Empty both when no PIN is stored and when the query fails; the caller cannot tell these apart.
QByteArray AdminStore::hashPinCocina()
{
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("SELECT valor FROM ajustes WHERE clave = 'hash_pin_cocina'")) &&
        q.next())
        return q.value(0).toString().toLatin1();
    return {};
}

bool AdminStore::guardaPinCocina(const QByteArray &hash, QString &error)
{
    // The new hash, the end of the kitchen sessions and the cleared counters take effect together
    // or not at all.
    if (!m_db.transaction()) {
        error = m_db.lastError().text();
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO ajustes VALUES ('hash_pin_cocina', ?)"));
    q.addBindValue(QString::fromLatin1(hash));
    QSqlQuery borra(m_db);
    // A new PIN also starts its count of wrong attempts afresh.
    if (!q.exec() || !borra.exec(QStringLiteral("DELETE FROM cocina_sesiones")) ||
        !borra.exec(QStringLiteral("DELETE FROM ajustes WHERE clave IN ('pin_fallos',"
                                   " 'pin_ultimo_fallo')")) ||
        !m_db.commit()) {
        error = q.lastError().isValid() ? q.lastError().text() : m_db.lastError().text();
        m_db.rollback();
        return false;
    }
    return true;
}

QByteArray AdminStore::hashClave()
{
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("SELECT hash FROM admin_clave WHERE id = 1")) && q.next())
        return q.value(0).toString().toLatin1();
    return {};
}

bool AdminStore::guardaClave(const QByteArray &hash, QString &error)
{
    if (!m_db.transaction()) {
        error = m_db.lastError().text();
        return false;
    }
    QSqlQuery q(m_db);
    // The fixed id 1 keeps a single row, so a new hash replaces the old one.
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO admin_clave (id, hash, cambiada)"
                             " VALUES (1, ?, ?)"));
    q.addBindValue(QString::fromLatin1(hash));
    q.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    QSqlQuery borra(m_db);
    if (!q.exec() || !borra.exec(QStringLiteral("DELETE FROM admin_sesiones")) || !m_db.commit()) {
        error = q.lastError().isValid() ? q.lastError().text() : m_db.lastError().text();
        m_db.rollback();
        return false;
    }
    return true;
}

bool AdminStore::abreSesion(const QByteArray &huella, qint64 ahora, QString &error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO %1 (huella, creada, usada) VALUES (?, ?, ?)").arg(tabla()));
    q.addBindValue(QString::fromLatin1(huella));
    q.addBindValue(ahora);
    q.addBindValue(ahora);
    if (q.exec())
        return true;
    error = q.lastError().text();
    return false;
}

// No value means an unknown session or a failed query. Reading does not renew the session.
std::optional<qint64> AdminStore::usoSesion(const QByteArray &huella)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT usada FROM %1 WHERE huella = ?").arg(tabla()));
    q.addBindValue(QString::fromLatin1(huella));
    if (q.exec() && q.next())
        return q.value(0).toLongLong();
    return std::nullopt;
}

// True means that the statement ran, even if no row matched; a session that was already deleted is
// not created again.
bool AdminStore::tocaSesion(const QByteArray &huella, qint64 ahora)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE %1 SET usada = ? WHERE huella = ?").arg(tabla()));
    q.addBindValue(ahora);
    q.addBindValue(QString::fromLatin1(huella));
    return q.exec();
}

bool AdminStore::cierraSesion(const QByteArray &huella)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE huella = ?").arg(tabla()));
    q.addBindValue(QString::fromLatin1(huella));
    return q.exec();
}

// A session goes if it was last used before antes or is not among the maximo most recently used.
// With uses at 10, 20 and 30, antes 15 and maximo 1, only the one at 30 stays.
void AdminStore::podaSesiones(qint64 antes, int maximo)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE usada < ? OR huella NOT IN"
                             " (SELECT huella FROM %1 ORDER BY usada DESC LIMIT ?)")
                  .arg(tabla()));
    q.addBindValue(antes);
    q.addBindValue(maximo);
    q.exec();
}

// A failed query gives -1, which keeps it distinct from an empty table.
qint64 AdminStore::cuentaSesiones()
{
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla())) && q.next()
               ? q.value(0).toLongLong()
               : -1;
}

std::optional<Ventas> AdminStore::ventas(QDate desde, QDate hasta)
{
    if (!desde.isValid() || !hasta.isValid() || hasta < desde)
        return std::nullopt;
    const QString inicio = limite(desde);
    // The end is exclusive: the start of the day after hasta, so the whole last day counts.
    const QString fin = limite(hasta.addDays(1));
    Ventas v;
    // Days without sales get a row too, which makes a day's index its distance from desde. The -1
    // values stay when no preparation time is known.
    for (QDate d = desde; d <= hasta; d = d.addDays(1))
        v.dias.append({d, 0, 0, 0, -1, -1});
    for (int h = 0; h < 24; ++h)
        v.horas.append({h, 0, 0});

    // One read: nothing can be stored between the days and the dishes. Every figure is summed
    // here from plain rows, so the queries stay standard SQL.
    if (!m_db.transaction())
        return std::nullopt;
    const auto falla = [this] {
        m_db.rollback();
        return std::nullopt;
    };
    QSqlQuery tasa(m_db);
    // The current rate stands in for orders that were stored without their own.
    if (tasa.exec(QStringLiteral("SELECT valor FROM ajustes WHERE clave = 'tasa_IVA'")) && tasa.next())
        v.tasaVigente = tasa.value(0).toString().toDouble();
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT pedido, fecha, cliente, total, tasa_iva, listo, anulado,"
                             " motivo_anulacion FROM pedidos WHERE fecha >= ? AND fecha < ?"
                             " ORDER BY pedido"));
    q.addBindValue(inicio);
    q.addBindValue(fin);
    if (!q.exec())
        return falla();
    const auto hora = [](const QVariant &t) {
        return QDateTime::fromString(t.toString(), Qt::ISODateWithMs).toLocalTime();
    };
    QHash<QString, qsizetype> terminal;
    // One list of preparation times per day, with the same indexes as v.dias.
    QList<QList<qint64>> tiempos(v.dias.size());
    while (q.next()) {
        // Back to local time, so that days and hours match the local midnights used for the range.
        const QDateTime fecha = hora(q.value(1));
        const qint64 i = desde.daysTo(fecha.date());
        if (i < 0 || i >= v.dias.size())
            continue;
        const qint64 importe = centavosDe(q.value(3).toDouble());
        const QString cliente = q.value(2).toString();
        // A cancelled order is listed apart and skips every total below.
        if (!q.value(6).isNull()) {
            v.anulados.append({q.value(0).toLongLong(), fecha, hora(q.value(6)), cliente,
                               q.value(7).toString(), importe});
            continue;
        }
        Ventas::Dia &dia = v.dias[i];
        ++dia.pedidos;
        dia.importe += importe;
        ++v.horas[fecha.time().hour()].pedidos;
        v.horas[fecha.time().hour()].importe += importe;
        // The hash holds positions in v.terminales, not pointers, because appending may move the
        // elements. The sort further down makes these positions stale, so it has to come after
        // this loop.
        auto t = terminal.constFind(cliente);
        if (t == terminal.cend()) {
            t = terminal.insert(cliente, v.terminales.size());
            v.terminales.append({cliente, 0, 0});
        }
        ++v.terminales[*t].pedidos;
        v.terminales[*t].importe += importe;
        ++v.pedidos;
        v.importe += importe;
        const bool conTasa = !q.value(4).isNull();
        v.sinTasa += conTasa ? 0 : 1;
        const double rate = conTasa ? q.value(4).toDouble() : v.tasaVigente;
        // The total includes the tax, so the net part is a division: 11600 centavos at 0.16 give
        // 10000. Rounding is done per order.
        v.subtotal += std::llround(double(importe) / (1.0 + rate));
        if (!q.value(5).isNull()) {
            const qint64 segundos = fecha.secsTo(hora(q.value(5)));
            // A ready time before the order time is left out of the mean and the percentile.
            if (segundos >= 0)
                tiempos[i].append(segundos);
        }
    }
    // Taken as the difference, so net and tax add up exactly to the total.
    v.iva = v.importe - v.subtotal;
    for (qsizetype i = 0; i < v.dias.size(); ++i) {
        QList<qint64> &t = tiempos[i];
        if (t.isEmpty())
            continue;
        std::sort(t.begin(), t.end());
        qint64 suma = 0;
        for (qint64 s : t)
            suma += s;
        v.dias[i].listos = t.size();
        v.dias[i].mediaSegundos = std::llround(double(suma) / double(t.size()));
        // The 90th percentile by nearest rank, which needs the sorted list: 5 times give ceil(4.5)
        // = 5, index 4, the longest. The list is not empty here, so the index is at least 0.
        v.dias[i].p90Segundos = t[qsizetype(std::ceil(0.9 * double(t.size()))) - 1];
    }
    // Terminals with equal amounts keep the order in which their first counted sale appeared.
    std::stable_sort(v.terminales.begin(), v.terminales.end(),
                     [](const auto &a, const auto &b) { return a.importe > b.importe; });

    // Grouped by code; the name is the one of the row with the highest order number, the
    // latest the range holds.
    for (const bool extra : {false, true}) {
        const QString tabla = extra ? QStringLiteral("pedido_extras") : QStringLiteral("pedido_lineas");
        QSqlQuery a(m_db);
        // The unit price is rounded to centavos before multiplying, so the sum is in integers: 2
        // pieces at 35.50 give 7100. Cancelled orders are left out, as in the totals above.
        a.prepare(QStringLiteral(
                      "SELECT x.articulo, MAX(x.pedido), SUM(x.cantidad),"
                      " SUM(x.cantidad * CAST(ROUND(x.precio * 100) AS INTEGER))"
                      " FROM %1 x JOIN pedidos p ON p.pedido = x.pedido"
                      " WHERE p.fecha >= ? AND p.fecha < ? AND p.anulado IS NULL"
                      " GROUP BY x.articulo ORDER BY 4 DESC, 3 DESC, x.articulo")
                      .arg(tabla));
        a.addBindValue(inicio);
        a.addBindValue(fin);
        QSqlQuery nombre(m_db);
        // Prepared once and run for each code. If the order has the dish on several lines, the
        // lowest renglon supplies the name.
        nombre.prepare(QStringLiteral("SELECT nombre_articulo FROM %1 WHERE articulo = ? AND"
                                      " pedido = ? ORDER BY renglon").arg(tabla));
        if (!a.exec())
            return falla();
        while (a.next()) {
            nombre.addBindValue(a.value(0));
            nombre.addBindValue(a.value(1));
            // Without a name the dish still appears with its figures and an empty name.
            const bool hay = nombre.exec() && nombre.next();
            v.articulos.append({a.value(0).toString(), hay ? nombre.value(0).toString() : QString(),
                                extra, a.value(2).toLongLong(), a.value(3).toLongLong()});
            nombre.finish();
        }
    }
    // Nothing was written; this just ends the read transaction.
    m_db.commit();
    return v;
}
