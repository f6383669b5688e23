#include "store/adminstore.h"

#include "store/database.h"

#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace {

/// The stored times are UTC in this form, which sorts as text in time order.
QString limite(QDate dia)
{
    return dia.startOfDay().toUTC().toString(Qt::ISODateWithMs);
}

qint64 centavosDe(double pesos)
{
    return std::llround(pesos * 100.0);
}

} // namespace

AdminStore::AdminStore(Database &db, Ambito ambito)
    : m_db(QSqlDatabase::database(db.connectionName(), false)), m_ambito(ambito)
{
}

QString AdminStore::tabla() const
{
    return m_ambito == Ambito::Cocina ? QStringLiteral("cocina_sesiones")
                                      : QStringLiteral("admin_sesiones");
}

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

std::optional<qint64> AdminStore::usoSesion(const QByteArray &huella)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT usada FROM %1 WHERE huella = ?").arg(tabla()));
    q.addBindValue(QString::fromLatin1(huella));
    if (q.exec() && q.next())
        return q.value(0).toLongLong();
    return std::nullopt;
}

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
    const QString fin = limite(hasta.addDays(1));
    Ventas v;
    for (QDate d = desde; d <= hasta; d = d.addDays(1))
        v.dias.append({d, 0, 0});

    // One read: nothing can be stored between the days and the dishes.
    if (!m_db.transaction())
        return std::nullopt;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT fecha, total FROM pedidos WHERE fecha >= ? AND fecha < ?"));
    q.addBindValue(inicio);
    q.addBindValue(fin);
    if (!q.exec()) {
        m_db.rollback();
        return std::nullopt;
    }
    while (q.next()) {
        const QDate dia =
            QDateTime::fromString(q.value(0).toString(), Qt::ISODateWithMs).toLocalTime().date();
        const qint64 i = desde.daysTo(dia);
        if (i < 0 || i >= v.dias.size())
            continue;
        ++v.dias[i].pedidos;
        v.dias[i].importe += centavosDe(q.value(1).toDouble());
        ++v.pedidos;
        v.importe += centavosDe(q.value(1).toDouble());
    }
    // Grouped by code; the name is the one of the row with the highest order number, the
    // latest the range holds.
    for (const bool extra : {false, true}) {
        QSqlQuery a(m_db);
        a.prepare(QStringLiteral(
                      "SELECT x.articulo, x.nombre_articulo, MAX(x.pedido), SUM(x.cantidad),"
                      " SUM(x.cantidad * CAST(ROUND(x.precio * 100) AS INTEGER))"
                      " FROM %1 x JOIN pedidos p ON p.pedido = x.pedido"
                      " WHERE p.fecha >= ? AND p.fecha < ? GROUP BY x.articulo"
                      " ORDER BY 5 DESC, 4 DESC, x.articulo")
                      .arg(extra ? QStringLiteral("pedido_extras") : QStringLiteral("pedido_lineas")));
        a.addBindValue(inicio);
        a.addBindValue(fin);
        if (!a.exec()) {
            m_db.rollback();
            return std::nullopt;
        }
        while (a.next())
            v.articulos.append({a.value(0).toString(), a.value(1).toString(), extra,
                                a.value(3).toLongLong(), a.value(4).toLongLong()});
    }
    m_db.commit();
    return v;
}
