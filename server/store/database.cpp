#include "store/database.h"

#include "menu/menufile.h"
#include "serverlog.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <cmath>
#include <span>

namespace {

// `creaEsquema` upgrades older files to this version and `abreLectura` accepts no other. It has to
// be raised together with each new group of steps listed in `migra`: a file already marked with
// this number returns early and would never get them.
constexpr int kSchemaVersion = 10;

/// The first version's tables; later versions change them with the steps below.
const char *const kSchema[] = {
    "CREATE TABLE ajustes (clave TEXT PRIMARY KEY, valor TEXT NOT NULL)",
    "CREATE TABLE familias (familia TEXT PRIMARY KEY, nombre_familia TEXT NOT NULL,"
    " archivo_imagen TEXT, orden INTEGER NOT NULL)",
    "CREATE TABLE articulos (clave_articulo INTEGER PRIMARY KEY, articulo TEXT NOT NULL UNIQUE,"
    " nombre_articulo TEXT NOT NULL, familia TEXT NOT NULL REFERENCES familias(familia),"
    " archivo_imagen TEXT, ubicacion_URL TEXT, precio REAL NOT NULL,"
    " numero_salsas INTEGER NOT NULL, lleva_extras INTEGER NOT NULL, orden INTEGER NOT NULL)",
    "CREATE TABLE picores (picor INTEGER PRIMARY KEY, nombre_picor TEXT NOT NULL,"
    " color_hex TEXT NOT NULL)",
    "CREATE TABLE salsas (salsa INTEGER PRIMARY KEY, picor INTEGER NOT NULL REFERENCES "
    "picores(picor),"
    " nombre_salsa TEXT NOT NULL, clave TEXT NOT NULL)",
    "CREATE TABLE extras (platillo_extra INTEGER PRIMARY KEY, articulo TEXT NOT NULL UNIQUE,"
    " nombre_articulo TEXT NOT NULL, precio REAL NOT NULL, es_salsa INTEGER NOT NULL)",
    "CREATE TABLE extras_platillo (articulo_platillo INTEGER NOT NULL"
    " REFERENCES articulos(clave_articulo), platillo_extra INTEGER NOT NULL"
    " REFERENCES extras(platillo_extra), limite INTEGER NOT NULL, orden INTEGER NOT NULL,"
    " PRIMARY KEY (articulo_platillo, platillo_extra))",
    "CREATE TABLE fotos (foto INTEGER PRIMARY KEY AUTOINCREMENT, tipo TEXT NOT NULL,"
    " nombre TEXT NOT NULL, extension TEXT NOT NULL, UNIQUE (tipo, nombre, extension))",
    "CREATE TABLE pedidos (pedido INTEGER PRIMARY KEY AUTOINCREMENT, fecha TEXT NOT NULL,"
    " cliente TEXT NOT NULL, db_host TEXT, detalles TEXT NOT NULL, total REAL NOT NULL)",
    "CREATE TABLE pedido_lineas (pedido INTEGER NOT NULL REFERENCES pedidos(pedido),"
    " renglon INTEGER NOT NULL, articulo TEXT NOT NULL, nombre_articulo TEXT NOT NULL,"
    " cantidad INTEGER NOT NULL, precio REAL NOT NULL, salsas TEXT NOT NULL,"
    " PRIMARY KEY (pedido, renglon))",
    "CREATE TABLE pedido_extras (pedido INTEGER NOT NULL REFERENCES pedidos(pedido),"
    " renglon INTEGER NOT NULL, posicion INTEGER NOT NULL, articulo TEXT NOT NULL,"
    " nombre_articulo TEXT NOT NULL, cantidad INTEGER NOT NULL, precio REAL NOT NULL,"
    " salsas TEXT NOT NULL, PRIMARY KEY (pedido, renglon, posicion))",
    "CREATE TABLE procesos (cliente TEXT PRIMARY KEY, detalles TEXT NOT NULL,"
    " actualizado TEXT NOT NULL)",
};

/// Version 3: dishes can be sold out.
const char *const kVersion3[] = {
    "ALTER TABLE articulos ADD COLUMN disponible INTEGER NOT NULL DEFAULT 1",
};

/// Version 4: the back office's password hash and its sessions (by the hash of their token).
const char *const kVersion4[] = {
    "CREATE TABLE admin_clave (id INTEGER PRIMARY KEY CHECK (id = 1), hash TEXT NOT NULL,"
    " cambiada TEXT NOT NULL)",
    "CREATE TABLE admin_sesiones (huella TEXT PRIMARY KEY, creada INTEGER NOT NULL,"
    " usada INTEGER NOT NULL)",
};

/// Version 5: the kitchen's states of an order and when each was reached (UTC, as `fecha`), the
/// names of the terminals, and the kitchen's sessions. Orders stored before the kitchen display
/// existed were served long ago, except the last hour's: they are counted as handed over.
const char *const kVersion5[] = {
    "ALTER TABLE pedidos ADD COLUMN estado TEXT NOT NULL DEFAULT 'recibido'",
    "ALTER TABLE pedidos ADD COLUMN listo TEXT",
    "ALTER TABLE pedidos ADD COLUMN entregado TEXT",
    "UPDATE pedidos SET estado = 'entregado'"
    " WHERE fecha < strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-1 hour')",
    "CREATE INDEX pedidos_abiertos ON pedidos (pedido) WHERE estado IN ('recibido', 'listo')",
    "CREATE TABLE terminales (direccion TEXT PRIMARY KEY, nombre TEXT NOT NULL)",
    "CREATE TABLE cocina_sesiones (huella TEXT PRIMARY KEY, creada INTEGER NOT NULL,"
    " usada INTEGER NOT NULL)",
};

/// Version 8: records removed from the menu are kept a day, hidden, so a kiosk that still offers
/// them gets its order stored; each order line and extra keeps its mark ("AGOTADO",
/// "RETIRADO"); each order the tax rate in force when it was stored (NULL before this version)
/// and, once voided, when and why.
const char *const kVersion8[] = {
    "CREATE TABLE menu_retirados (tipo TEXT NOT NULL, codigo TEXT NOT NULL,"
    " retirado TEXT NOT NULL, datos TEXT NOT NULL, PRIMARY KEY (tipo, codigo))",
    "ALTER TABLE pedido_lineas ADD COLUMN aviso TEXT",
    "ALTER TABLE pedido_extras ADD COLUMN aviso TEXT",
    "ALTER TABLE pedidos ADD COLUMN tasa_iva REAL",
    "ALTER TABLE pedidos ADD COLUMN anulado TEXT",
    "ALTER TABLE pedidos ADD COLUMN motivo_anulacion TEXT",
    "INSERT OR REPLACE INTO ajustes VALUES ('fotos_por_tratar', '1')",
    "CREATE TABLE terminales_vistas (cliente TEXT PRIMARY KEY, primera TEXT NOT NULL,"
    " ultima TEXT NOT NULL)",
};

/// Version 10: the reports read a range of days through the orders' time, and the day totals
/// come from this index alone, without reading the orders' texts.
const char *const kVersion10[] = {
    "CREATE INDEX pedidos_fecha ON pedidos (fecha, total)",
};

/// Version 2: the kiosk's own prices beside the menu's (NULL where they agree or for orders of
/// version 1), and each terminal's last order, to answer a retry with its number.
const char *const kVersion2[] = {
    "ALTER TABLE pedidos ADD COLUMN total_kiosco REAL",
    "ALTER TABLE pedido_lineas ADD COLUMN precio_kiosco REAL",
    "ALTER TABLE pedido_extras ADD COLUMN precio_kiosco REAL",
    "CREATE TABLE ultimas_comandas (cliente TEXT PRIMARY KEY, pedido INTEGER NOT NULL,"
    " detalles TEXT NOT NULL, fecha TEXT NOT NULL)",
};

/// Version 6: orders are told apart by the idempotency key their kiosk sends, per client,
/// instead of by comparing a terminal's last order text; an import's photos wait for their
/// catalogue.
const char *const kVersion6[] = {
    "CREATE TABLE claves_comanda (cliente TEXT NOT NULL, clave TEXT NOT NULL,"
    " pedido INTEGER NOT NULL REFERENCES pedidos(pedido), fecha TEXT NOT NULL,"
    " PRIMARY KEY (cliente, clave))",
    "CREATE INDEX claves_comanda_fecha ON claves_comanda (fecha)",
    "DROP TABLE ultimas_comandas",
    // Photos an import wrote beside their places, switched in with the catalogue that names them.
    "CREATE TABLE fotos_pendientes (nueva TEXT PRIMARY KEY, destino TEXT NOT NULL)",
};
/// Version 7: the number each order was given and its service day (NULL for orders stored
/// before, whose number is their id). No number repeats within a service day. Every change of
/// an order's state in the kitchen, with its time and the screen that made it.
const char *const kVersion7[] = {
    "CREATE TABLE pedido_cambios (pedido INTEGER NOT NULL REFERENCES pedidos(pedido),"
    " cuando TEXT NOT NULL, desde TEXT NOT NULL, hacia TEXT NOT NULL, pantalla TEXT NOT NULL)",
    "CREATE INDEX pedido_cambios_pedido ON pedido_cambios (pedido)",
    "ALTER TABLE pedidos ADD COLUMN numero INTEGER",
    "ALTER TABLE pedidos ADD COLUMN jornada TEXT",
    "UPDATE pedidos SET numero = pedido",
    "CREATE UNIQUE INDEX pedidos_numero ON pedidos (jornada, numero)",
};
// Files below this version have orders without numbers of their own, so `creaEsquema` sets them to
// continuous numbering. A file created from nothing gets no such setting and falls to the daily
// default in `numeracion`.
constexpr int kVersionNumeracion = 7;

// Keys and values as they stand in the `ajustes` table. Changing one of these texts would orphan
// what existing databases hold, and `numeracion` would silently fall back to its defaults.
const QString kNumeracion = QStringLiteral("numeracion");
const QString kNumeracionInicio = QStringLiteral("numeracion_inicio");
const QString kNumeracionHora = QStringLiteral("numeracion_hora");
const QString kContinua = QStringLiteral("continua");
const QString kDiaria = QStringLiteral("diaria");

// Qt keeps connections in one process-wide registry by name, and adding a name twice replaces the
// earlier connection. The counter gives each Database its own name, and it is atomic so that
// objects created on different threads cannot draw the same one.
QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("kiosk-server-%1").arg(++counter);
}

// NULL becomes a JSON null rather than an empty string, so a column without a value, such as a
// dish's `ubicacion_URL`, stays distinguishable. The rest is written as UTF-8.
Database::Json text(const QVariant &v)
{
    // Has to come before the conversion, since a null variant would turn into an empty text.
    if (v.isNull())
        return nullptr;
    return v.toString().toStdString();
}

// As `text`, for whole numbers: without the check a NULL would read as 0, which is a legitimate
// value for flags and order positions.
Database::Json integer(const QVariant &v)
{
    if (v.isNull())
        return nullptr;
    return v.toLongLong();
}

/// A text for a NOT NULL column: a null QString would be bound as NULL.
QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Same format as the other stored times: UTC, milliseconds always written. Mixing in a local time
// or a shorter form would break the text comparisons in the queries.
QString nowUtc()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Amounts are counted in cents in memory and turned into the REAL the tables hold only on the way
// in; `centavos` is the way back.
double pesos(qint64 centavos)
{
    return double(centavos) / 100.0;
}

// Rounds instead of truncating because most decimal amounts have no exact double: 19.99 * 100
// gives 1998.9999999999998, which a cast would cut to 1998 and `llround` turns into 1999. A NULL
// reads as 0, so callers with a nullable column test it first.
qint64 centavos(const QVariant &v)
{
    return std::llround(v.toDouble() * 100.0);
}

/// The kiosk's price column: NULL when it is the menu's.
QVariant precioKiosco(qint64 kiosco, qint64 menu)
{
    // The comparison is made in cents, where equality is exact. With 4500 on both sides the column
    // stays NULL, and the readers then use the menu's price; with 4500 against 4700 it stores
    // 45.0.
    return kiosco == menu ? QVariant() : QVariant(pesos(kiosco));
}

/// Undoes an open transaction unless committed.
class Transaction {
public:
    // When the transaction cannot begin, `m_open` stays false and the destructor leaves the
    // connection alone. That matters because SQLite does not nest transactions: an inner one that
    // failed to start must not roll back the outer one's work.
    explicit Transaction(QSqlDatabase &db) : m_db(db) { m_open = m_db.transaction(); }
    // Makes every early `return` in the methods below an undo, and an exception that unwinds the
    // stack too. Read-only transactions also end here, where a rollback has nothing to lose.
    ~Transaction()
    {
        if (m_open)
            m_db.rollback();
    }
    // Callers that write test this first. Without an open transaction each statement would be
    // committed on its own, and a failure halfway would leave a partial change behind.
    [[nodiscard]] bool started() const { return m_open; }
    bool commit()
    {
        // A failed commit leaves `m_open` true, so the destructor still rolls back and the
        // connection is not left inside a transaction that would block the next one.
        m_open = !m_db.commit();
        return !m_open;
    }

private:
    // A reference to the owner's connection, which therefore has to outlive this object and must
    // not be closed while it exists.
    QSqlDatabase &m_db;
    bool m_open = false;
};

// Executes a statement already prepared and bound. `error` is written only on failure, so a text
// left there by an earlier step survives a success.
bool run(QSqlQuery &q, QString &error)
{
    if (q.exec())
        return true;
    error = q.lastError().text();
    return false;
}

} // namespace

// Only the name is reserved here; the connection itself is registered by `open` or `abreLectura`,
// and the same name serves again when the object is reopened.
Database::Database() : m_connection(nextConnectionName()) {}

Database::~Database()
{
    close();
}

// Can be called repeatedly: both ways of opening start with it and use it again to clean up after
// a failure, and the destructor calls it last.
void Database::close()
{
    if (!m_db.isValid())
        return;
    m_db.close();
    // The member is a handle to the registered connection. It has to be let go before
    // `removeDatabase`, which otherwise finds the connection still in use; for the same reason no
    // QSqlQuery may be alive when `close` runs.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

bool Database::exec(const QString &sql, QString &error)
{
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    // The start of the statement is added because a migration runs many of them in a row and
    // SQLite's message alone seldom tells which one failed.
    error = q.lastError().text() + QStringLiteral(" (") + sql.left(60) + QLatin1Char(')');
    return false;
}

// Runs before SQLite touches the file. Were SQLite to create it, the file would have the process's
// default mode until it was changed, and the journals take their mode from it.
bool Database::restringePermisos(const QString &file, QString &error)
{
    // Orders and terminals are the restaurant's business: the database and its journal files are
    // readable by the server's user only. SQLite gives the journal files the database's mode.
    constexpr auto kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(file)) {
        QFile created(file);
        // `NewOnly` makes the creation fail if the file has appeared since the check, instead of
        // truncating it. The empty file left here is a valid new database to SQLite, with
        // `user_version` 0.
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwner)) {
            error = created.errorString();
            return false;
        }
    }
    // Journal files may be left from an earlier run with a wider mode, so each that exists is
    // restricted as well. Those that do not exist are skipped, not created.
    for (const QString &path : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm"),
                                file + QStringLiteral("-journal")}) {
        if (QFileInfo::exists(path) && QFile::permissions(path) != kOwner &&
            !QFile::setPermissions(path, kOwner)) {
            error = QStringLiteral("cannot restrict the permissions of %1").arg(path);
            return false;
        }
    }
    return true;
}

// The order of the steps matters. Permissions come before SQLite opens the file, the damage check
// before the schema so that no migration runs over broken pages, and any failure closes the
// connection again, leaving the object as if never opened. Calling it on an open object closes the
// old connection first.
bool Database::open(const QString &file, QString &error)
{
    close();
    if (!restringePermisos(file, error))
        return false;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(file);
    // Makes a statement wait up to five seconds for a lock held by another connection, instead of
    // failing at once. Options only take effect if set before `open`.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        error = m_db.lastError().text();
        close();
        return false;
    }
    // WAL keeps readers (the kitchen page) from blocking writers; FULL makes every stored order
    // survive a power cut once its number has been answered.
    if (!exec(QStringLiteral("PRAGMA journal_mode=WAL"), error) ||
        !exec(QStringLiteral("PRAGMA synchronous=FULL"), error) ||
        !exec(QStringLiteral("PRAGMA foreign_keys=ON"), error) || !revisaIntegridad(error) ||
        !creaEsquema(error)) {
        close();
        return false;
    }
    return true;
}

// A sound file answers with a single row, "ok"; a damaged one with up to five rows, each
// describing a problem. Anything but exactly that one row counts as damage, including no rows at
// all.
bool Database::revisaIntegridad(QString &error)
{
    // A damaged page would otherwise read as missing rows: a menu without dishes, orders gone.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA quick_check(5)"))) {
        error = QStringLiteral("the database is damaged: %1").arg(q.lastError().text());
        return false;
    }
    QStringList problemas;
    while (q.next())
        problemas.append(q.value(0).toString());
    // `next` also returns false when reading breaks off, so the error has to be looked at after
    // the loop; otherwise an "ok" followed by a failure would pass.
    if (q.lastError().isValid())
        problemas.append(q.lastError().text());
    if (problemas == QStringList{QStringLiteral("ok")})
        return true;
    error = QStringLiteral("the database is damaged (PRAGMA quick_check: %1)")
                .arg(logText(problemas.join(QStringLiteral("; ")), 300));
    return false;
}

// For a reader that must not alter anything: it neither creates the file, restricts it, checks it
// nor migrates it. Since it cannot upgrade an older schema, it takes only a file already at the
// current version, so a writer has to have opened it through `open` before.
bool Database::abreLectura(const QString &file, QString &error)
{
    close();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(file);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        error = m_db.lastError().text();
        close();
        return false;
    }
    // Stays -1 when the version could not be read, which keeps SQLite's own error text from being
    // overwritten by the message about versions below.
    int version = -1;
    {
        // The inner block destroys the query before the `close` below, which needs the connection
        // free of users.
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
            version = q.value(0).toInt();
        else
            error = q.lastError().text();
    }
    if (version != kSchemaVersion) {
        if (version >= 0)
            error = QStringLiteral("database schema version %1, expected %2")
                        .arg(version)
                        .arg(kSchemaVersion);
        close();
        return false;
    }
    return true;
}

// Creates or upgrades the tables in a single transaction. SQLite's schema changes and its
// `user_version` are both undone by a rollback, so a failure or a power cut halfway leaves the old
// version whole and the next start tries again.
bool Database::creaEsquema(QString &error)
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        error = q.lastError().text();
        return false;
    }
    const int version = q.value(0).toInt();
    q.finish();
    if (version == kSchemaVersion)
        return true;
    // A higher version means a newer server wrote the file. It is refused rather than opened,
    // since this code cannot know what those tables mean.
    if (version < 0 || version > kSchemaVersion) {
        error = QStringLiteral("database schema version %1 is not supported (expected %2)")
                    .arg(version)
                    .arg(kSchemaVersion);
        return false;
    }
    Transaction t(m_db);
    // Version 0 is a file without tables. It gets the first version's tables and then goes through
    // the same steps as an old database, so `kSchema` must stay as it is: a column added there as
    // well as in a step would make that step's ALTER TABLE fail.
    if (version == 0)
        for (const char *sql : kSchema)
            if (!exec(QString::fromLatin1(sql), error))
                return false;
    if (!migra(qMax(version, 1), error) ||
        !exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion), error))
        return false;
    // A new data folder's photos are the server's own drawings, or treated when they arrive.
    if (version == 0 && !exec(QStringLiteral("DELETE FROM ajustes WHERE clave = 'fotos_por_tratar'"),
                              error))
        return false;
    // A folder from before the daily numbers goes on numbering as its customers know.
    if (version > 0 && version < kVersionNumeracion &&
        !exec(QStringLiteral("INSERT INTO ajustes (clave, valor) VALUES ('%1', '%2')"
                             " ON CONFLICT (clave) DO NOTHING")
                  .arg(kNumeracion, kContinua),
              error))
        return false;
    if (!t.commit()) {
        error = m_db.lastError().text();
        return false;
    }
    return true;
}

// Applies every group whose version is above `desde`. From 6 it runs the steps of 7, 8 and 10;
// from 8 only those of 10. Versions may be skipped, but the list has to stay in ascending order,
// as later steps alter or drop what earlier ones made. It needs the caller's transaction around
// it.
bool Database::migra(int desde, QString &error)
{
    // Each version's steps, run in order from the one after the database's own.
    const struct {
        int version;
        std::span<const char *const> pasos;
    } versiones[] = {{2, kVersion2}, {3, kVersion3}, {4, kVersion4}, {5, kVersion5},
                      {6, kVersion6}, {7, kVersion7}, {8, kVersion8}, {10, kVersion10}};
    for (const auto &v : versiones)
        if (desde < v.version)
            for (const char *sql : v.pasos)
                if (!exec(QString::fromLatin1(sql), error))
                    return false;
    return true;
}

// A failed query gives false, the same as a filled catalogue, so a read error can never lead a
// caller to load a menu over an existing one.
bool Database::catalogoVacio()
{
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM articulos")) && q.next() &&
           q.value(0).toLongLong() == 0;
}

// Fills an empty catalogue. Nothing is deleted first, so existing records with the same keys make
// an insert fail and the transaction undoes the rest. The tables are written in the order their
// references need: families before dishes, heat levels before sauces, and the offers last, after
// both dishes and extras.
bool Database::cargaMenu(const SampleMenu::Menu &menu, QString &error)
{
    // Every dish and extra must be orderable: its code has to survive the order text, and its
    // price has to be an amount.
    const auto codigo = [&error](const QString &c) {
        if (OrderText::codigoValido(c.trimmed()))
            return true;
        error = QStringLiteral("code \"%1\" cannot be written in an order").arg(logText(c, 40));
        return false;
    };
    const auto precio = [&error](const QString &c, double p) {
        if (MenuIndex::centavos(p))
            return true;
        error = QStringLiteral("price of \"%1\" is not an amount").arg(logText(c, 40));
        return false;
    };
    for (const auto &a : menu.articulos)
        if (!codigo(a.articulo) || !precio(a.articulo, a.precio))
            return false;
    for (const auto &e : menu.extras)
        if (!codigo(e.articulo) || !precio(e.articulo, e.precio))
            return false;
    Transaction t(m_db);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO familias VALUES (?, ?, ?, ?)"));
    // Position in the list becomes the display order, starting at 0 again for dishes and for
    // offers.
    int orden = 0;
    for (const auto &f : menu.familias) {
        q.addBindValue(f.familia);
        q.addBindValue(f.nombre_familia);
        // The picture's name is derived from the code: a family "X" gets "X." followed by the
        // sample menu's extension. Dishes follow the same rule below.
        q.addBindValue(f.familia + QLatin1Char('.') + SampleMenu::kExtension);
        q.addBindValue(orden++);
        if (!run(q, error))
            return false;
    }
    q.prepare(QStringLiteral("INSERT INTO articulos (clave_articulo, articulo, nombre_articulo,"
                             " familia, archivo_imagen, ubicacion_URL, precio, numero_salsas,"
                             " lleva_extras, orden) VALUES (?, ?, ?, ?, ?, NULL, ?, ?, ?, ?)"));
    QSqlQuery qe(m_db);
    qe.prepare(QStringLiteral("INSERT INTO extras_platillo VALUES (?, ?, ?, ?)"));
    orden = 0;
    for (const auto &a : menu.articulos) {
        q.addBindValue(a.clave_articulo);
        q.addBindValue(a.articulo);
        q.addBindValue(a.nombre_articulo);
        q.addBindValue(a.familia);
        q.addBindValue(a.articulo + QLatin1Char('.') + SampleMenu::kExtension);
        q.addBindValue(a.precio);
        q.addBindValue(a.numero_salsas);
        q.addBindValue(a.lleva_extras);
        q.addBindValue(orden++);
        if (!run(q, error))
            return false;
    }
    q.prepare(QStringLiteral("INSERT INTO picores VALUES (?, ?, ?)"));
    for (const auto &p : menu.picores) {
        q.addBindValue(p.picor);
        q.addBindValue(p.nombre_picor);
        q.addBindValue(p.color_hex);
        if (!run(q, error))
            return false;
    }
    q.prepare(QStringLiteral("INSERT INTO salsas VALUES (?, ?, ?, ?)"));
    for (const auto &s : menu.salsas) {
        q.addBindValue(s.salsa);
        q.addBindValue(s.picor);
        q.addBindValue(s.nombre_salsa);
        q.addBindValue(s.clave);
        if (!run(q, error))
            return false;
    }
    q.prepare(QStringLiteral("INSERT INTO extras VALUES (?, ?, ?, ?, ?)"));
    for (const auto &e : menu.extras) {
        q.addBindValue(e.platillo_extra);
        q.addBindValue(e.articulo);
        q.addBindValue(e.nombre_articulo);
        q.addBindValue(e.precio);
        q.addBindValue(e.es_salsa);
        if (!run(q, error))
            return false;
    }
    // Offers are written only now because each row refers to a dish and to an extra, and foreign
    // keys are checked as each row goes in. The counter runs on across dishes: two offers on the
    // first dish take 0 and 1, and the next dish starts at 2. Only the order within a dish matters
    // to the readers.
    orden = 0;
    for (const auto &a : menu.articulos) {
        for (const auto &o : a.extras) {
            qe.addBindValue(a.clave_articulo);
            qe.addBindValue(o.platillo_extra);
            qe.addBindValue(o.limite);
            qe.addBindValue(orden++);
            if (!run(qe, error))
                return false;
        }
    }
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO ajustes VALUES ('tasa_IVA', ?)"));
    // Seventeen significant digits are enough for any double to come back from text exactly as it
    // was, so the rate used for an order is the one that was loaded.
    q.addBindValue(QString::number(menu.tasa_IVA, 'g', 17));
    if (!run(q, error))
        return false;
    if (!t.commit()) {
        error = m_db.lastError().text();
        return false;
    }
    return true;
}

// A family without any dishes is still listed; the first condition exists for it. This method and
// the readers after it open no transaction, so they can run inside one, and a failed read shows up
// as a short or empty array plus an error kept for `tomaErrorLectura`.
Database::Json Database::familias()
{
    Json out = Json::array();
    QSqlQuery q(m_db);
    // A family whose dishes are all sold out is left out, as its dishes are.
    lee(q, QStringLiteral(
        "SELECT familia, nombre_familia, archivo_imagen FROM familias f WHERE NOT EXISTS"
        " (SELECT 1 FROM articulos a WHERE a.familia = f.familia) OR EXISTS (SELECT 1 FROM"
        " articulos a WHERE a.familia = f.familia AND a.disponible = 1) ORDER BY orden, familia"));
    while (q.next())
        out.push_back({{"familia", text(q.value(0))},
                       {"nombre_familia", text(q.value(1))},
                       {"archivo_imagen", text(q.value(2))}});
    revisaLectura(q);
    return out;
}

// `agotados` true includes the sold-out dishes, which is what matching incoming orders and
// comparing two menus need; false gives what can be shown for sale. `clave_articulo` breaks ties
// in `orden`, so the sequence is the same on each read.
Database::Json Database::articulos(bool agotados)
{
    Json out = Json::array();
    QSqlQuery q(m_db);
    lee(q, QStringLiteral("SELECT articulo, nombre_articulo, familia, archivo_imagen, ubicacion_URL,"
                          " precio, clave_articulo, numero_salsas, lleva_extras FROM articulos%1"
                          " ORDER BY orden, clave_articulo")
               .arg(agotados ? QString() : QStringLiteral(" WHERE disponible = 1")));
    while (q.next())
        out.push_back({{"articulo", text(q.value(0))},
                       {"nombre_articulo", text(q.value(1))},
                       {"familia", text(q.value(2))},
                       {"archivo_imagen", text(q.value(3))},
                       {"ubicacion_URL", text(q.value(4))},
                       {"precio", q.value(5).toDouble()},
                       {"clave_articulo", integer(q.value(6))},
                       {"numero_salsas", integer(q.value(7))},
                       {"lleva_extras", integer(q.value(8))}});
    revisaLectura(q);
    return out;
}

// Returns one entry per offer, not per extra: an extra offered on three dishes appears three
// times, each with that dish's `limite`. Offers of sold-out dishes are included, so a consumer
// that lists only available dishes will find offers without a matching dish.
Database::Json Database::extras()
{
    Json out = Json::array();
    QSqlQuery q(m_db);
    lee(q, QStringLiteral(
        "SELECT p.articulo_platillo, p.platillo_extra, p.limite, e.es_salsa, e.precio, e.articulo,"
        " e.nombre_articulo FROM extras_platillo p JOIN extras e USING (platillo_extra)"
        " ORDER BY p.orden"));
    while (q.next())
        out.push_back({{"articulo_platillo", integer(q.value(0))},
                       {"platillo_extra", integer(q.value(1))},
                       {"limite", integer(q.value(2))},
                       {"es_salsa", integer(q.value(3))},
                       {"precio", q.value(4).toDouble()},
                       {"articulo", text(q.value(5))},
                       {"nombre_articulo", text(q.value(6))}});
    revisaLectura(q);
    return out;
}

// Ordered by number, with the heat level as a reference into `picores`.
Database::Json Database::salsas()
{
    Json out = Json::array();
    QSqlQuery q(m_db);
    lee(q, QStringLiteral("SELECT salsa, picor, nombre_salsa, clave FROM salsas ORDER BY salsa"));
    while (q.next())
        out.push_back({{"salsa", integer(q.value(0))},
                       {"picor", integer(q.value(1))},
                       {"nombre_salsa", text(q.value(2))},
                       {"clave", text(q.value(3))}});
    revisaLectura(q);
    return out;
}

Database::Json Database::picores()
{
    Json out = Json::array();
    QSqlQuery q(m_db);
    lee(q, QStringLiteral("SELECT picor, color_hex, nombre_picor FROM picores ORDER BY picor"));
    while (q.next())
        out.push_back({{"picor", integer(q.value(0))},
                       {"color_hex", text(q.value(1))},
                       {"nombre_picor", text(q.value(2))}});
    revisaLectura(q);
    return out;
}

/// The menu's orderable records by the key they are kept under once removed: dishes by code,
/// offered extras by "DISH|EXTRA" (neither code can hold "|"), sauces by number.
struct RegistrosMenu {
    // Indexed in step with `kTipos`: 0 for dishes, 1 for offers, 2 for sauces. The loops in
    // `guardaRetirados` and `indiceMenu` rely on both arrays having the same order.
    QHash<QString, Database::Json> porTipo[3];
    // These words are stored in `menu_retirados.tipo`. With a word changed, `indiceMenu` would no
    // longer recognise the rows already stored under the old one.
    static constexpr const char *kTipos[3] = {"platillo", "oferta", "salsa"};
};

namespace {

// Takes a picture of the menu as it is at the moment of the call. `reemplazaCatalogo` takes one
// before its deletes and `guardaRetirados` another after the inserts, and the difference between
// the two is what was removed.
RegistrosMenu registrosMenu(Database &db)
{
    RegistrosMenu r;
    // Offers name their dish by its internal number, while their key needs the dish's code; this
    // maps one to the other and so has to be filled before the offers are read. Sold-out dishes
    // are asked for too, as otherwise selling out would look like leaving the menu.
    QHash<qint64, QString> codigos;
    for (const Database::Json &a : db.articulos(true)) {
        const QString codigo = QString::fromStdString(a.at("articulo").get<std::string>()).trimmed();
        codigos.insert(a.at("clave_articulo").get<qint64>(), codigo);
        r.porTipo[0].insert(codigo, a);
    }
    for (Database::Json x : db.extras()) {
        const QString platillo = codigos.value(x.at("articulo_platillo").get<qint64>());
        // Adds the dish's code to the stored record: once the dish is gone from the menu, its
        // internal number alone would no longer lead back to it.
        x["codigo_platillo"] = platillo.toStdString();
        r.porTipo[1].insert(platillo + QLatin1Char('|') +
                                QString::fromStdString(x.at("articulo").get<std::string>()).trimmed(),
                            x);
    }
    for (const Database::Json &s : db.salsas())
        r.porTipo[2].insert(QString::number(s.at("salsa").get<qint64>()), s);
    return r;
}

} // namespace

// Compares the menu before a replacement with the one now in the tables, so it has to run after
// the inserts and inside the same transaction. For example, with dishes A and B before and B and C
// now, A is recorded as withdrawn, and any old records of B and C are deleted. Keys decide, not
// contents: a dish whose price alone changed counts as present.
bool Database::guardaRetirados(const RegistrosMenu &antes, QString &error)
{
    // What left the menu is kept a day, so the kiosks that still show it can order it; what
    // came back is on the menu again. Older records are of no more use.
    const RegistrosMenu despues = registrosMenu(*this);
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    QSqlQuery guarda(m_db);
    guarda.prepare(QStringLiteral("INSERT INTO menu_retirados VALUES (?, ?, ?, ?) ON CONFLICT"
                                  " (tipo, codigo) DO UPDATE SET retirado = excluded.retirado,"
                                  " datos = excluded.datos"));
    QSqlQuery vuelve(m_db);
    vuelve.prepare(QStringLiteral("DELETE FROM menu_retirados WHERE tipo = ? AND codigo = ?"));
    for (int i = 0; i < 3; ++i) {
        const QString tipo = QLatin1String(RegistrosMenu::kTipos[i]);
        for (auto it = antes.porTipo[i].cbegin(); it != antes.porTipo[i].cend(); ++it) {
            // Still on the menu, so there is nothing to keep.
            if (despues.porTipo[i].contains(it.key()))
                continue;
            // On conflict the new time and data replace the old ones, so a record withdrawn a
            // second time gets its full period again, with its latest contents.
            guarda.addBindValue(tipo);
            guarda.addBindValue(it.key());
            guarda.addBindValue(ahora.toString(Qt::ISODateWithMs));
            guarda.addBindValue(QString::fromStdString(it.value().dump()));
            if (!run(guarda, error))
                return false;
        }
        // Deletes for each current record, whether or not it had been withdrawn; a delete that
        // matches nothing is not an error.
        for (auto it = despues.porTipo[i].cbegin(); it != despues.porTipo[i].cend(); ++it) {
            vuelve.addBindValue(tipo);
            vuelve.addBindValue(it.key());
            if (!run(vuelve, error))
                return false;
        }
    }
    // Same `ahora` as the rows written above, so nothing withdrawn in this call can fall under the
    // limit.
    QSqlQuery viejos(m_db);
    viejos.prepare(QStringLiteral("DELETE FROM menu_retirados WHERE retirado < ?"));
    viejos.addBindValue(
        ahora.addSecs(-MenuIndex::kRetiroSegundos).toString(Qt::ISODateWithMs));
    return run(viejos, error);
}

// Builds the index in three layers: the whole current menu, the sold-out marks, and the withdrawn
// records. The marks and withdrawn records are extras on top of the menu, so a failed read of
// either leaves them out rather than giving up the index.
MenuIndex Database::indiceMenu()
{
    // Sold-out dishes too: a kiosk started before a dish sold out may still send it. So may
    // one that started before a record left the menu, for a day.
    MenuIndex menu(articulos(true), extras(), salsas());
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("SELECT articulo FROM articulos WHERE disponible = 0")))
        while (q.next())
            menu.marcaAgotado(q.value(0).toString().trimmed());
    Json retirados[3] = {Json::array(), Json::array(), Json::array()};
    if (q.exec(QStringLiteral("SELECT tipo, retirado, datos FROM menu_retirados"))) {
        while (q.next()) {
            // Parsing without exceptions gives a discarded value for a broken text, which is not
            // an object, so that single record is skipped instead of costing the whole index.
            Json datos = Json::parse(q.value(2).toString().toStdString(), nullptr, false);
            if (!datos.is_object())
                continue;
            // The time is kept in its own column and put into the record here, so each withdrawn
            // entry handed to the index carries the moment it left the menu.
            datos["retirado"] = q.value(1).toString().toStdString();
            for (int i = 0; i < 3; ++i)
                if (q.value(0).toString() == QLatin1String(RegistrosMenu::kTipos[i]))
                    retirados[i].push_back(std::move(datos));
        }
    }
    menu.agregaRetirados(retirados[0], retirados[1], retirados[2]);
    return menu;
}

// The JSON is complete before the transaction's destructor ends the read. It opens a transaction
// of its own and so is not meant to be called inside another.
Database::Json Database::consultaArticulos()
{
    // One read transaction: a menu replaced meanwhile is seen whole or not at all.
    Transaction t(m_db);
    return Json{{"familias", familias()}, {"articulos", articulos()}, {"tasa_IVA", tasaIVA()}};
}

// A counter that `reemplazaCatalogo` raises by one with each catalogue it stores. A database that
// never had one replaced answers 0, and so does a failed read.
qint64 Database::versionCatalogo()
{
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT valor FROM ajustes WHERE clave = 'version_catalogo'"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Writes out the whole catalogue in the shape `reemplazaCatalogo` reads back, within one read
// transaction so that its parts belong together. Unlike `articulos`, it includes sold-out dishes
// with their `disponible` flag, and turns the 0 and 1 columns into JSON booleans. Errors are
// gathered through `revisaLectura`, so the result counts as complete only when `tomaErrorLectura`
// is empty afterwards.
Database::Json Database::carta()
{
    Transaction t(m_db);
    Json carta = Json::object();
    carta["formato"] = MenuFile::kFormato;
    carta["tasa_IVA"] = tasaIVA();
    Json picores = Json::array();
    QSqlQuery q(m_db);
    lee(q, QStringLiteral("SELECT picor, nombre_picor, color_hex FROM picores ORDER BY picor"));
    while (q.next())
        picores.push_back({{"picor", integer(q.value(0))},
                           {"nombre_picor", text(q.value(1))},
                           {"color_hex", text(q.value(2))}});
    revisaLectura(q);
    carta["picores"] = picores;
    Json salsas = Json::array();
    lee(q, QStringLiteral("SELECT salsa, nombre_salsa, clave, picor FROM salsas ORDER BY salsa"));
    while (q.next())
        salsas.push_back({{"salsa", integer(q.value(0))},
                          {"nombre_salsa", text(q.value(1))},
                          {"clave", text(q.value(2))},
                          {"picor", integer(q.value(3))}});
    revisaLectura(q);
    carta["salsas"] = salsas;
    Json familias = Json::array();
    lee(q, QStringLiteral("SELECT familia, nombre_familia, orden, archivo_imagen FROM familias"
                          " ORDER BY orden, familia"));
    while (q.next())
        familias.push_back({{"familia", text(q.value(0))},
                            {"nombre_familia", text(q.value(1))},
                            {"orden", integer(q.value(2))},
                            {"archivo_imagen", text(q.value(3))}});
    revisaLectura(q);
    carta["familias"] = familias;
    Json extras = Json::array();
    lee(q, QStringLiteral("SELECT platillo_extra, articulo, nombre_articulo, precio, es_salsa"
                          " FROM extras ORDER BY platillo_extra"));
    while (q.next())
        extras.push_back({{"platillo_extra", integer(q.value(0))},
                          {"articulo", text(q.value(1))},
                          {"nombre_articulo", text(q.value(2))},
                          {"precio", q.value(3).toDouble()},
                          {"es_salsa", q.value(4).toLongLong() != 0}});
    revisaLectura(q);
    carta["extras"] = extras;
    Json platillos = Json::array();
    // Prepared once and executed again for each dish; after each execution Qt binds from the first
    // placeholder again. It is a separate query because `q` is still walking through the dishes.
    QSqlQuery ofertas(m_db);
    ofertas.prepare(QStringLiteral("SELECT e.articulo, p.limite FROM extras_platillo p JOIN extras"
                                   " e USING (platillo_extra) WHERE p.articulo_platillo = ?"
                                   " ORDER BY p.orden"));
    lee(q, QStringLiteral("SELECT clave_articulo, articulo, nombre_articulo, familia, precio,"
                          " numero_salsas, lleva_extras, orden, archivo_imagen, disponible"
                          " FROM articulos ORDER BY orden, clave_articulo"));
    while (q.next()) {
        Json ofrecidos = Json::array();
        ofertas.addBindValue(q.value(0));
        if (!ofertas.exec())
            revisaLectura(ofertas);
        // After a failed execution this loop finds no rows, so the dish goes out with an empty
        // list of extras and the error noted above tells the caller.
        while (ofertas.next())
            ofrecidos.push_back(
                {{"articulo", text(ofertas.value(0))}, {"limite", integer(ofertas.value(1))}});
        revisaLectura(ofertas);
        platillos.push_back({{"clave_articulo", integer(q.value(0))},
                             {"articulo", text(q.value(1))},
                             {"nombre_articulo", text(q.value(2))},
                             {"familia", text(q.value(3))},
                             {"precio", q.value(4).toDouble()},
                             {"numero_salsas", integer(q.value(5))},
                             {"lleva_extras", q.value(6).toLongLong() != 0},
                             {"orden", integer(q.value(7))},
                             {"archivo_imagen", text(q.value(8))},
                             {"disponible", q.value(9).toLongLong() != 0},
                             {"extras", ofrecidos}});
    }
    revisaLectura(q);
    carta["platillos"] = platillos;
    return carta;
}

// Swaps the catalogue in one transaction: other connections see the old menu until the commit, and
// any failure leaves it in place. `carta` has to be checked beforehand, since a missing key or
// wrong type makes the JSON library throw. The rate, the raised version, the withdrawn records and
// the list of pending photos are committed together with the menu they belong to.
bool Database::reemplazaCatalogo(const Json &carta, QString &error,
                                 const QList<FotoPendiente> &fotos)
{
    // Keeps a message already set by a statement, and asks the connection only when there is none,
    // as with a transaction that could not begin or commit.
    const auto falla = [&] {
        if (error.isEmpty())
            error = m_db.lastError().text();
        return false;
    };
    Transaction t(m_db);
    if (!t.started())
        return falla();
    // Has to be taken before the deletes, which leave no trace of what was on the menu.
    const RegistrosMenu antes = registrosMenu(*this);
    // Tables that refer to others are emptied first: offers before dishes and extras, dishes
    // before families, sauces before heat levels. Foreign keys are on, so another order would be
    // refused as soon as a referenced row was deleted.
    for (const char *tabla :
         {"extras_platillo", "articulos", "familias", "salsas", "picores", "extras"})
        if (!exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabla)), error))
            return false;
    // Each statement prepared once: a menu of thousands of dishes holds the write lock for the
    // inserts only.
    QHash<QString, QSqlQuery> preparadas;
    // Looks the statement up by its text and prepares it the first time, so the SQL given for a
    // table has to be the same on each pass. Values are bound in list order, matching the question
    // marks.
    const auto inserta = [&](const QString &sql, const QVariantList &valores) {
        auto it = preparadas.find(sql);
        if (it == preparadas.end()) {
            it = preparadas.insert(sql, QSqlQuery(m_db));
            if (!it->prepare(sql)) {
                error = it->lastError().text();
                return false;
            }
        }
        QSqlQuery &q = *it;
        for (const QVariant &v : valores)
            q.addBindValue(v);
        return run(q, error);
    };
    // Anything that is not a string becomes NULL. For an optional column such as `archivo_imagen`
    // that is the meaning of a JSON null; for a NOT NULL column the insert fails and the
    // replacement is undone.
    const auto texto = [](const Json &v) {
        return v.is_string() ? QVariant(QString::fromStdString(v.get<std::string>())) : QVariant();
    };
    for (const Json &p : carta.at("picores"))
        if (!inserta(QStringLiteral("INSERT INTO picores VALUES (?, ?, ?)"),
                     {p.at("picor").get<qint64>(), texto(p.at("nombre_picor")), texto(p.at("color_hex"))}))
            return false;
    for (const Json &s : carta.at("salsas"))
        if (!inserta(QStringLiteral("INSERT INTO salsas VALUES (?, ?, ?, ?)"),
                     {s.at("salsa").get<qint64>(), s.at("picor").get<qint64>(),
                      texto(s.at("nombre_salsa")), texto(s.at("clave"))}))
            return false;
    for (const Json &f : carta.at("familias"))
        if (!inserta(QStringLiteral("INSERT INTO familias VALUES (?, ?, ?, ?)"),
                     {texto(f.at("familia")), texto(f.at("nombre_familia")),
                      texto(f.at("archivo_imagen")), f.at("orden").get<qint64>()}))
            return false;
    // The catalogue names a dish's extras by code, while `extras_platillo` refers to them by
    // number. This map, filled as the extras are stored, translates between the two, which is one
    // more reason for storing extras before dishes.
    QHash<QString, qint64> idExtra;
    for (const Json &e : carta.at("extras")) {
        idExtra.insert(texto(e.at("articulo")).toString(), e.at("platillo_extra").get<qint64>());
        if (!inserta(QStringLiteral("INSERT INTO extras VALUES (?, ?, ?, ?, ?)"),
                     {e.at("platillo_extra").get<qint64>(), texto(e.at("articulo")),
                      texto(e.at("nombre_articulo")), e.at("precio").get<double>(),
                      e.at("es_salsa").get<bool>() ? 1 : 0}))
            return false;
    }
    // One counter for the whole catalogue, as in `cargaMenu`: within each dish the offers keep the
    // order they have in its list.
    qint64 ordenOferta = 0;
    for (const Json &a : carta.at("platillos")) {
        if (!inserta(QStringLiteral("INSERT INTO articulos (clave_articulo, articulo,"
                                    " nombre_articulo, familia, archivo_imagen, ubicacion_URL,"
                                    " precio, numero_salsas, lleva_extras, orden, disponible)"
                                    " VALUES (?, ?, ?, ?, ?, NULL, ?, ?, ?, ?, ?)"),
                     {a.at("clave_articulo").get<qint64>(), texto(a.at("articulo")),
                      texto(a.at("nombre_articulo")), texto(a.at("familia")),
                      texto(a.at("archivo_imagen")), a.at("precio").get<double>(),
                      a.at("numero_salsas").get<qint64>(), a.at("lleva_extras").get<bool>() ? 1 : 0,
                      a.at("orden").get<qint64>(), a.at("disponible").get<bool>() ? 1 : 0}))
            return false;
        for (const Json &o : a.at("extras"))
            if (!inserta(QStringLiteral("INSERT INTO extras_platillo VALUES (?, ?, ?, ?)"),
                         {a.at("clave_articulo").get<qint64>(),
                          idExtra.value(texto(o.at("articulo")).toString()),
                          o.at("limite").get<qint64>(), ordenOferta++}))
                return false;
    }
    // The conditions run from left to right. The version is read inside the transaction and so
    // cannot be raised twice from the same value, and the comparison for withdrawn records comes
    // last, when the new menu is complete in the tables.
    if (!inserta(QStringLiteral("INSERT OR REPLACE INTO ajustes VALUES ('tasa_IVA', ?)"),
                 {QString::number(carta.at("tasa_IVA").get<double>(), 'g', 17)}) ||
        !inserta(QStringLiteral("INSERT OR REPLACE INTO ajustes VALUES ('version_catalogo', ?)"),
                 {QString::number(versionCatalogo() + 1)}) ||
        !guardaRetirados(antes, error))
        return false;
    // Only the intention is recorded here. The rows are committed with the catalogue, so after a
    // stop between the commit and the handling of the files, `fotosPendientes` still tells what is
    // left to do.
    for (const FotoPendiente &f : fotos)
        if (!inserta(QStringLiteral("INSERT OR REPLACE INTO fotos_pendientes VALUES (?, ?)"),
                     {f.nueva, f.destino}))
            return false;
    if (!t.commit())
        return falla();
    return true;
}

// An empty list means no photos are waiting; no value means the question could not be answered.
// The two are kept apart so that a failed read is not taken for finished work.
std::optional<QList<FotoPendiente>> Database::fotosPendientes()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT nueva, destino FROM fotos_pendientes ORDER BY destino")))
        return std::nullopt;
    QList<FotoPendiente> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    if (q.lastError().isValid())
        return std::nullopt;
    return out;
}

// Clears the whole list at once, so it belongs after all the photos from `fotosPendientes` have
// been dealt with, not after each one.
bool Database::terminaFotos(QString &error)
{
    return exec(QStringLiteral("DELETE FROM fotos_pendientes"), error);
}

// The rate is stored as text and gives 0.0 when the setting is missing or cannot be read. Only a
// failed read leaves an error for `tomaErrorLectura`; a missing setting does not.
double Database::tasaIVA()
{
    QSqlQuery q(m_db);
    lee(q, QStringLiteral("SELECT valor FROM ajustes WHERE clave = 'tasa_IVA'"));
    const double tasa = q.next() ? q.value(0).toString().toDouble() : 0.0;
    revisaLectura(q);
    return tasa;
}

// Runs a menu query and notes a failure without stopping the reader, which then finds no rows.
// Errors while stepping through rows appear later, so each reader calls `revisaLectura` again
// after its loop.
void Database::lee(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        revisaLectura(q);
}

// Keeps the first error only, since later ones are often a consequence of it. The text stays
// through any number of reads until someone takes it.
void Database::revisaLectura(const QSqlQuery &q)
{
    if (q.lastError().isValid() && m_errorLectura.isEmpty())
        m_errorLectura = q.lastError().text();
}

// Returns the error and clears it in one step. A caller who skips this leaves the text behind, and
// it would then be blamed on the next read that is checked.
QString Database::tomaErrorLectura()
{
    return std::exchange(m_errorLectura, QString());
}

namespace {

/// The oldest time, as stored in `fecha`, at which an idempotency key still holds.
QString inicioVigencia(const QDateTime &ahora)
{
    // Looking up a key uses `fecha >=` this limit and dropping old keys uses `fecha <` it, so a
    // key exactly on the limit is still valid and is not deleted.
    return ahora.addSecs(-Database::kVigenciaClaveSegundos).toString(Qt::ISODateWithMs);
}

} // namespace

// Tells whether this client's key already stands for an order. The return value says only whether
// the question could be asked: true with `previa` empty means a new key. The stored order text is
// handed back too, so the caller can compare it with the one that has just arrived.
bool Database::comandaPrevia(const QString &cliente, const QString &clave,
                             std::optional<ComandaPrevia> &previa, QString &error)
{
    previa.reset();
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT c.pedido, p.detalles, p.numero FROM claves_comanda c JOIN pedidos p"
                             " USING (pedido) WHERE c.cliente = ? AND c.clave = ? AND c.fecha >= ?"));
    q.addBindValue(nonNull(cliente));
    q.addBindValue(nonNull(clave));
    q.addBindValue(inicioVigencia(ahora().toUTC()));
    if (!run(q, error))
        return false;
    // Orders without a number of their own are known to their customer by their id, so that is
    // what a retry is answered with.
    if (q.next())
        previa = ComandaPrevia{q.value(0).toLongLong(), q.value(1).toString(),
                               q.value(2).isNull() ? q.value(0).toLongLong() : q.value(2).toLongLong()};
    return true;
}

// Stores an order with its number, lines, extras and idempotency key, and removes the client's
// order in progress, all in one transaction: a number is only returned once everything is
// committed. It does not look the key up itself. A call with a key still in force stores another
// order and points the key at it, so `comandaPrevia` has to be asked first.
std::optional<ComandaGuardada> Database::guardaComanda(const OrderCheck::Comanda &comanda,
                                                       const QString &detalles,
                                                       const QString &cliente,
                                                       const QString &dbHost, QString &error,
                                                       const QString &clave)
{
    const auto fallo = [&] {
        error = error.isEmpty() ? m_db.lastError().text() : error;
        return std::nullopt;
    };
    Transaction t(m_db);
    if (!t.started())
        return fallo();
    // Read once and used for the service day, the order's time and the key's time, so an order
    // stored around midnight or the hour of the change cannot have parts on two days.
    const QDateTime ahora = this->ahora().toUTC();
    const Numeracion numeracion = this->numeracion();

    // The number follows the last order's: the next one, or the start again once a new service
    // day has begun. A service day never goes back (the clock or the hour of the change may
    // move), so no number comes twice in one.
    QSqlQuery previo(m_db);
    // Read inside the transaction. Ids are AUTOINCREMENT and never reused, so the highest id is
    // the last order stored, whatever the clock said at the time.
    if (!previo.exec(QStringLiteral("SELECT pedido, numero, jornada FROM pedidos"
                                    " ORDER BY pedido DESC LIMIT 1")))
        return fallo();
    QString jornada = numeracion.jornada(ahora).toString(Qt::ISODate);
    qint64 ultimoNumero = 0;
    // Stays true for an empty table, where the first order takes the configured start.
    bool diaNuevo = true;
    if (previo.next()) {
        ultimoNumero = previo.value(1).isNull() ? previo.value(0).toLongLong()
                                                : previo.value(1).toLongLong();
        const QString suya = previo.value(2).toString();
        // Orders from before the numbers had days count as today's.
        diaNuevo = !previo.value(2).isNull() && suya < jornada;
        if (!diaNuevo && !suya.isEmpty() && suya > jornada)
            jornada = suya;
    }
    previo.finish();

    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO pedidos (fecha, cliente, db_host, detalles, total,"
                             " total_kiosco, tasa_iva) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(ahora.toString(Qt::ISODateWithMs));
    q.addBindValue(nonNull(cliente));
    q.addBindValue(dbHost.isNull() ? QVariant() : QVariant(dbHost));
    q.addBindValue(nonNull(detalles));
    q.addBindValue(pesos(comanda.total));
    q.addBindValue(precioKiosco(comanda.totalKiosco, comanda.total));
    q.addBindValue(tasaIVA()); // the rate the customer was shown, kept for the sales' IVA
    if (!run(q, error))
        return fallo();
    // The number depends on the id in continuous mode, and the id exists only after the insert.
    // That is why the number and the day are added by a second statement; nobody else sees the row
    // without them, as nothing is committed yet.
    const qint64 pedido = q.lastInsertId().toLongLong();
    // Continuous numbering follows the id but never falls behind the last number. With id 120
    // after number 45 the order gets 120; with id 121 after number 500 it gets 501. Daily
    // numbering gives the start on a new day and the last number plus one otherwise. Within a
    // service day the numbers therefore only grow, which the unique index on day and number
    // demands.
    const qint64 numero = !numeracion.diaria ? qMax(pedido, ultimoNumero + 1)
                          : diaNuevo         ? numeracion.inicio
                                             : ultimoNumero + 1;
    QSqlQuery numerado(m_db);
    numerado.prepare(QStringLiteral("UPDATE pedidos SET numero = ?, jornada = ? WHERE pedido = ?"));
    numerado.addBindValue(numero);
    numerado.addBindValue(jornada);
    numerado.addBindValue(pedido);
    if (!run(numerado, error))
        return fallo();

    QSqlQuery linea(m_db);
    linea.prepare(QStringLiteral("INSERT INTO pedido_lineas (pedido, renglon, articulo,"
                                 " nombre_articulo, cantidad, precio, salsas, precio_kiosco, aviso)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery extra(m_db);
    extra.prepare(QStringLiteral("INSERT INTO pedido_extras (pedido, renglon, posicion, articulo,"
                                 " nombre_articulo, cantidad, precio, salsas, precio_kiosco, aviso)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Lines are numbered from 0 without gaps. `LectorLineas::lee` uses that number as a position
    // in its list when it hangs the extras on their lines, so the numbering has to stay this way.
    for (qsizetype i = 0; i < comanda.lineas.size(); ++i) {
        const OrderCheck::Linea &l = comanda.lineas[i];
        linea.addBindValue(pedido);
        linea.addBindValue(i);
        linea.addBindValue(l.articulo);
        linea.addBindValue(nonNull(l.nombre));
        linea.addBindValue(l.cantidad);
        linea.addBindValue(pesos(l.precio));
        linea.addBindValue(nonNull(l.salsas));
        linea.addBindValue(precioKiosco(l.precioKiosco, l.precio));
        // An empty mark is stored as NULL, the same as in the orders stored before the column
        // existed.
        linea.addBindValue(l.aviso.isEmpty() ? QVariant() : QVariant(l.aviso));
        if (!run(linea, error))
            return fallo();
        for (qsizetype j = 0; j < l.extras.size(); ++j) {
            const OrderCheck::Extra &e = l.extras[j];
            extra.addBindValue(pedido);
            extra.addBindValue(i);
            extra.addBindValue(j);
            extra.addBindValue(e.articulo);
            extra.addBindValue(nonNull(e.nombre));
            extra.addBindValue(e.cantidad);
            extra.addBindValue(pesos(e.precio));
            extra.addBindValue(nonNull(e.salsas));
            extra.addBindValue(precioKiosco(e.precioKiosco, e.precio));
            extra.addBindValue(e.aviso.isEmpty() ? QVariant() : QVariant(e.aviso));
            if (!run(extra, error))
                return fallo();
        }
    }
    // The key's order is answered for a day; keys older than that are dropped as orders come.
    QSqlQuery caducas(m_db);
    caducas.prepare(QStringLiteral("DELETE FROM claves_comanda WHERE fecha < ?"));
    caducas.addBindValue(inicioVigencia(ahora));
    if (!run(caducas, error))
        return fallo();
    // An order without a key is stored all the same, but cannot be recognised if it is sent again.
    // Leaving this row out also keeps all the keyless orders of a client from sharing a single
    // entry.
    if (!clave.isEmpty()) {
        QSqlQuery recuerda(m_db);
        recuerda.prepare(QStringLiteral("INSERT OR REPLACE INTO claves_comanda VALUES (?, ?, ?, ?)"));
        recuerda.addBindValue(nonNull(cliente));
        recuerda.addBindValue(clave);
        recuerda.addBindValue(pedido);
        recuerda.addBindValue(ahora.toString(Qt::ISODateWithMs));
        if (!run(recuerda, error))
            return fallo();
    }
    // What the terminal was composing has now become an order. Deleting it in the same transaction
    // means the order never appears both as stored and as still in progress.
    QSqlQuery borra(m_db);
    borra.prepare(QStringLiteral("DELETE FROM procesos WHERE cliente = ?"));
    borra.addBindValue(cliente);
    if (!run(borra, error) || !t.commit())
        return fallo();
    return ComandaGuardada{pedido, numero, false};
}

// The clock can be supplied through `m_reloj`, so that numbering and the life of the keys can be
// run at a chosen time. `nowUtc` does not go through it.
QDateTime Database::ahora() const
{
    return m_reloj ? m_reloj() : QDateTime::currentDateTime();
}

// The service day changes at `hora`, not at midnight, and is reckoned in local time. With `hora`
// at 04:00, an order at 02:30 on Tuesday belongs to Monday, and one at exactly 04:00 to Tuesday.
QDate Numeracion::jornada(const QDateTime &cuando) const
{
    const QDateTime local = cuando.toLocalTime();
    return local.time() < hora ? local.date().addDays(-1) : local.date();
}

// Each setting is checked by itself, and one that is missing or unusable leaves that field at the
// default of `Numeracion`. Only the exact word for continuous switches the daily numbers off; any
// other text means daily. An order can thus be numbered whatever the settings table holds.
Numeracion Database::numeracion()
{
    Numeracion n;
    n.diaria = ajuste(kNumeracion, kDiaria) != kContinua;
    bool ok = false;
    const qint64 inicio = ajuste(kNumeracionInicio).toLongLong(&ok);
    if (ok && inicio >= 1 && inicio <= Numeracion::kMaxInicio)
        n.inicio = inicio;
    const QTime hora = QTime::fromString(ajuste(kNumeracionHora), QStringLiteral("HH:mm"));
    if (hora.isValid())
        n.hora = hora;
    return n;
}

// The three settings change together, so no order can be numbered with the new mode and the old
// start. The values are stored as given: `numeracion` ignores a start outside its range when
// reading, so limits have to be checked before calling this.
bool Database::guardaNumeracion(const Numeracion &n, QString &error)
{
    Transaction t(m_db);
    if (!t.started() || !guardaAjuste(kNumeracion, n.diaria ? kDiaria : kContinua, error) ||
        !guardaAjuste(kNumeracionInicio, QString::number(n.inicio), error) ||
        !guardaAjuste(kNumeracionHora, n.hora.toString(QStringLiteral("HH:mm")), error))
        return false;
    if (!t.commit()) {
        error = m_db.lastError().text();
        return false;
    }
    return true;
}

// Holds one order in progress per client: each call replaces the text before it and renews its
// time. `guardaComanda` removes it once the order is placed.
bool Database::guardaProceso(const QString &cliente, const QString &detalles, QString &error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO procesos VALUES (?, ?, ?)"));
    q.addBindValue(nonNull(cliente));
    q.addBindValue(nonNull(detalles));
    q.addBindValue(nowUtc());
    return run(q, error);
}

// Succeeds also when the client had nothing in progress, so calling it twice does no harm.
bool Database::eliminaProceso(const QString &cliente, QString &error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM procesos WHERE cliente = ?"));
    q.addBindValue(nonNull(cliente));
    return run(q, error);
}

// Gives nothing both when the client has no order in progress and when the query fails; an order
// in progress with an empty text is returned as an empty string.
std::optional<QString> Database::proceso(const QString &cliente)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT detalles FROM procesos WHERE cliente = ?"));
    q.addBindValue(cliente);
    if (q.exec() && q.next())
        return q.value(0).toString();
    return std::nullopt;
}

namespace {

// `cabecera` reads these columns by position, from 0 for `pedido` to 10 for `numero`. A column may
// be added at the end, but inserting or moving one means changing the indexes there as well.
const QString kColumnasPedido = QStringLiteral(
    "pedido, fecha, cliente, total, total_kiosco, estado, listo, entregado, anulado,"
    " motivo_anulacion, numero");

// Turns a stored UTC time into local time. NULL gives an invalid QDateTime, which is how an order
// that is not yet ready, handed over or voided shows it.
QDateTime hora(const QVariant &v)
{
    if (v.isNull())
        return {};
    return QDateTime::fromString(v.toString(), Qt::ISODateWithMs).toLocalTime();
}

/// An order's head from a query that selected kColumnasPedido.
PedidoCocina cabecera(const QSqlQuery &q)
{
    PedidoCocina p;
    p.pedido = q.value(0).toLongLong();
    p.fecha = hora(q.value(1));
    p.cliente = q.value(2).toString();
    p.total = centavos(q.value(3));
    // NULL means that the kiosk's total agreed with the menu's. It is filled in here so that users
    // of the struct can compare the two totals without knowing about the column's convention.
    p.totalKiosco = q.value(4).isNull() ? p.total : centavos(q.value(4));
    p.estado = q.value(5).toString();
    p.listo = hora(q.value(6));
    p.entregado = hora(q.value(7));
    p.anulado = hora(q.value(8));
    p.motivo = q.value(9).toString();
    p.numero = q.value(10).isNull() ? p.pedido : q.value(10).toLongLong();
    return p;
}

/// Reads the lines and extras of orders, one order at a time, with statements prepared once.
class LectorLineas {
public:
    // The database must stay open while the object lives, as both statements belong to its
    // connection. Preparing them once pays off when a page of orders is read one after another.
    explicit LectorLineas(QSqlDatabase &db) : m_lineas(db), m_extras(db)
    {
        m_lineas.prepare(QStringLiteral("SELECT renglon, cantidad, nombre_articulo, precio, salsas,"
                                        " precio_kiosco, aviso FROM pedido_lineas WHERE pedido = ?"
                                        " ORDER BY renglon"));
        m_extras.prepare(QStringLiteral(
            "SELECT renglon, cantidad, nombre_articulo, precio, salsas, precio_kiosco, aviso"
            " FROM pedido_extras WHERE pedido = ? ORDER BY renglon, posicion"));
    }

    /// Fills the order's lines; returns how many lines and extras were read.
    qsizetype lee(PedidoCocina &p)
    {
        qsizetype renglones = 0;
        m_lineas.addBindValue(p.pedido);
        m_lineas.exec();
        while (m_lineas.next()) {
            const qint64 precio = centavos(m_lineas.value(3));
            p.lineas.append({m_lineas.value(1).toLongLong(),
                             m_lineas.value(2).toString(),
                             precio,
                             m_lineas.value(5).isNull() ? precio : centavos(m_lineas.value(5)),
                             m_lineas.value(4).toString(),
                             {},
                             m_lineas.value(6).toString()});
            ++renglones;
        }
        m_extras.addBindValue(p.pedido);
        m_extras.exec();
        while (m_extras.next()) {
            const auto renglon = m_extras.value(0).toLongLong();
            const qint64 precio = centavos(m_extras.value(3));
            ++renglones;
            // The line's number is used as its position, which holds because `guardaComanda`
            // numbers from 0 and the query sorts by it. An extra whose number has no line is not
            // attached, though it still counts among the rows read.
            if (renglon >= 0 && renglon < p.lineas.size())
                p.lineas[renglon].extras.append(
                    {m_extras.value(1).toLongLong(), m_extras.value(2).toString(), precio,
                     m_extras.value(5).isNull() ? precio : centavos(m_extras.value(5)),
                     m_extras.value(4).toString(), m_extras.value(6).toString()});
        }
        return renglones;
    }

private:
    QSqlQuery m_lineas;
    QSqlQuery m_extras;
};

} // namespace

// A search without conditions, first page, with `limite` as the page size. The total is required
// by `buscaPedidos` and dropped here.
QList<PedidoCocina> Database::pedidosRecientes(int limite, qsizetype maxRenglones)
{
    qint64 total = 0;
    return buscaPedidos({std::nullopt, {}, 0, limite}, maxRenglones, total);
}

namespace {

/// The column that holds the number an order's customer was given, which the back office's
/// search looks for.
const QString kNumeroCliente = QStringLiteral("numero");

} // namespace

// Returns one page of matching orders, newest first, and in `total` how many match overall. The
// conditions are built once and used for both queries, so the count and the page always speak of
// the same set. A failed search gives an empty list.
QList<PedidoCocina> Database::buscaPedidos(const BusquedaPedidos &b, qsizetype maxRenglones,
                                           qint64 &total)
{
    qsizetype renglones = 0;
    QList<PedidoCocina> out;
    total = 0;
    // A condition that is always true, so each filter can be appended with AND whether or not it
    // is the first.
    QString donde = QStringLiteral(" WHERE 1 = 1");
    QVariantList valores;
    // Daily numbers start again each service day, so one number can match several orders; adding a
    // day narrows them down.
    if (b.numero) {
        donde += QStringLiteral(" AND %1 = ?").arg(kNumeroCliente);
        valores.append(*b.numero);
    }
    // A calendar day in local time, from its midnight up to but not including the next, converted
    // to UTC to match the stored times. Taking the next day's midnight rather than adding 24 hours
    // keeps days of 23 or 25 hours right when clocks change. This is not the service day, which
    // may begin at another hour.
    if (b.dia.isValid()) {
        donde += QStringLiteral(" AND fecha >= ? AND fecha < ?");
        valores.append(b.dia.startOfDay().toUTC().toString(Qt::ISODateWithMs));
        valores.append(b.dia.addDays(1).startOfDay().toUTC().toString(Qt::ISODateWithMs));
    }
    QSqlQuery cuenta(m_db);
    cuenta.prepare(QStringLiteral("SELECT COUNT(*) FROM pedidos") + donde);
    for (const QVariant &v : valores)
        cuenta.addBindValue(v);
    if (cuenta.exec() && cuenta.next())
        total = cuenta.value(0).toLongLong();
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM pedidos%2 ORDER BY pedido DESC LIMIT ? OFFSET ?")
                  .arg(kColumnasPedido, donde));
    for (const QVariant &v : valores)
        q.addBindValue(v);
    q.addBindValue(b.porPagina);
    // Widened before multiplying, so that a high page number cannot overflow an int. Negative
    // pages count as the first.
    q.addBindValue(qint64(qMax(0, b.pagina)) * b.porPagina);
    if (!q.exec())
        return out;
    LectorLineas lector(m_db);
    while (q.next()) {
        PedidoCocina p = cabecera(q);
        // The limit is tested before an order is read, so the one that crosses it is still
        // complete. With a limit of 10 and orders of 8, 5 and 3 rows, the first two are read,
        // making 13, and the third is marked as omitted. The first order is read whatever its
        // size, and a negative limit turns the test off.
        if (maxRenglones >= 0 && !out.isEmpty() && renglones >= maxRenglones) {
            p.omitido = true; // counted, its lines not read
            out.append(p);
            continue;
        }
        renglones += lector.lee(p);
        out.append(p);
    }
    return out;
}

// Orders come oldest first, so when there are more than `limite` it is the newest that are left
// out, and `mas` says how many. A failed query gives no value instead of an empty list, as an
// empty list would tell the kitchen that nothing is waiting.
std::optional<QList<PedidoCocina>> Database::pedidosAbiertos(const QDateTime &desde, int limite,
                                                             qint64 &mas)
{
    mas = 0;
    const QString inicio = desde.toUTC().toString(Qt::ISODateWithMs);
    // The partial index of the open orders keeps this quick however many were handed over.
    QSqlQuery q(m_db);
    // The condition on `estado` has to imply the one the partial index was created with; SQLite
    // does not consider the index otherwise. A new open state would have to be added to both.
    q.prepare(QStringLiteral("SELECT %1 FROM pedidos WHERE estado IN ('recibido', 'listo')"
                             " AND fecha >= ? AND anulado IS NULL ORDER BY pedido LIMIT ?")
                  .arg(kColumnasPedido));
    q.addBindValue(inicio);
    q.addBindValue(limite);
    if (!q.exec())
        return std::nullopt;
    QList<PedidoCocina> out;
    LectorLineas lector(m_db);
    while (q.next()) {
        PedidoCocina p = cabecera(q);
        lector.lee(p);
        out.append(p);
    }
    // Counting is only needed when the page is full. With a limit of 50 and 63 open orders, `mas`
    // becomes 13; with fewer than 50 found it stays 0 without a second query.
    if (out.size() == limite) {
        QSqlQuery cuenta(m_db);
        cuenta.prepare(QStringLiteral("SELECT COUNT(*) FROM pedidos WHERE estado IN"
                                      " ('recibido', 'listo') AND fecha >= ? AND anulado IS NULL"));
        cuenta.addBindValue(inicio);
        if (cuenta.exec() && cuenta.next())
            mas = qMax<qint64>(0, cuenta.value(0).toLongLong() - limite);
    }
    return out;
}

// A voided order is returned as well, with `anulado` set. No value means either an unknown order
// or a failed query.
std::optional<PedidoCocina> Database::pedidoCocina(qint64 pedido)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM pedidos WHERE pedido = ?").arg(kColumnasPedido));
    q.addBindValue(pedido);
    if (!q.exec() || !q.next())
        return std::nullopt;
    PedidoCocina p = cabecera(q);
    LectorLineas lector(m_db);
    lector.lee(p);
    return p;
}

// True means the order moved; false that the request was not valid or the order was no longer in
// `desde`, was voided or does not exist; no value that the database failed. The caller can thus
// tell a screen that is out of date from a fault.
std::optional<bool> Database::cambiaEstado(qint64 pedido, const QString &desde,
                                           const QString &hacia, const QDateTime &cuando,
                                           const QString &pantalla, bool llamaDeNuevo)
{
    // Reaching "listo" stamps its time (or keeps it, when an order handed over comes back,
    // unless it is called anew); reaching "entregado" stamps that; going back to "recibido"
    // clears both. The current state is part of the condition, so two screens cannot both move
    // it. The change is kept with its time and screen.
    static const QStringList kEstados = {QStringLiteral("recibido"), QStringLiteral("listo"),
                                         QStringLiteral("entregado")};
    if (desde == hacia || !kEstados.contains(desde) || !kEstados.contains(hacia))
        return false;
    const QString sello = cuando.toUTC().toString(Qt::ISODateWithMs);
    QString cambios = QStringLiteral("estado = ?");
    QVariantList valores = {hacia};
    if (hacia == QLatin1String("recibido")) {
        cambios += QStringLiteral(", listo = NULL, entregado = NULL");
    } else if (hacia == QLatin1String("listo")) {
        // An order that goes from "entregado" back to "listo" keeps its first ready time, so the
        // preparation time does not grow by the time it spent handed over. With `llamaDeNuevo` the
        // new time replaces it.
        if (desde == QLatin1String("recibido") || llamaDeNuevo) {
            cambios += QStringLiteral(", listo = ?");
            valores.append(sello);
        }
        cambios += QStringLiteral(", entregado = NULL");
    } else {
        // An order handed over straight from "recibido" has no ready time yet and gets this moment
        // for both. One that was ready keeps its earlier time, because COALESCE takes the first
        // value that is not NULL.
        cambios += QStringLiteral(", listo = COALESCE(listo, ?), entregado = ?");
        valores.append(sello);
        valores.append(sello);
    }
    // These two answer the placeholders of the WHERE clause and so must follow the ones for SET,
    // whose number varies with the target state.
    valores.append(pedido);
    valores.append(desde);
    Transaction t(m_db);
    if (!t.started())
        return std::nullopt;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE pedidos SET %1 WHERE pedido = ? AND estado = ?"
                             " AND anulado IS NULL").arg(cambios));
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        return std::nullopt;
    // Nothing matched, so no entry is written to the history. The transaction's destructor closes
    // it.
    if (q.numRowsAffected() != 1)
        return false;
    QSqlQuery cambio(m_db);
    cambio.prepare(QStringLiteral("INSERT INTO pedido_cambios (pedido, cuando, desde, hacia,"
                                  " pantalla) VALUES (?, ?, ?, ?, ?)"));
    cambio.addBindValue(pedido);
    cambio.addBindValue(sello);
    cambio.addBindValue(desde);
    cambio.addBindValue(hacia);
    cambio.addBindValue(nonNull(pantalla));
    if (!cambio.exec() || !t.commit())
        return std::nullopt;
    return true;
}

// Each order is measured by the time of its present state: ready ones by `listo`, handed over ones
// by `entregado`. An order that became ready before `desde` but was handed over after it is
// therefore included. Only the heads are read; `lineas` stays empty.
std::optional<QList<PedidoCocina>> Database::pedidosDespachados(const QDateTime &desde, int limite)
{
    const QString inicio = desde.toUTC().toString(Qt::ISODateWithMs);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM pedidos WHERE (estado = 'listo' AND listo >= ?)"
                             " OR (estado = 'entregado' AND entregado >= ?)"
                             " ORDER BY COALESCE(entregado, listo) DESC, pedido DESC LIMIT ?")
                  .arg(kColumnasPedido));
    q.addBindValue(inicio);
    q.addBindValue(inicio);
    q.addBindValue(limite);
    if (!q.exec())
        return std::nullopt;
    QList<PedidoCocina> out;
    while (q.next())
        out.append(cabecera(q));
    return out;
}

// Only terminals that were given a name are here, so a lookup may find nothing for a known client.
QHash<QString, QString> Database::nombresTerminales()
{
    QHash<QString, QString> out;
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("SELECT direccion, nombre FROM terminales")))
        while (q.next())
            out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

// Gathers clients from the orders in progress, the keys, the names and the orders; UNION drops the
// duplicates. The inner SELECT is there so that LIMIT applies to the orders alone, which keeps the
// reading bounded when the table is large.
QStringList Database::terminalesConocidas()
{
    QStringList out;
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("SELECT cliente FROM procesos UNION SELECT cliente FROM"
                              " claves_comanda UNION SELECT direccion FROM terminales"
                              " UNION SELECT cliente FROM (SELECT cliente FROM pedidos"
                              " ORDER BY pedido DESC LIMIT 5000) ORDER BY 1")))
        while (q.next())
            out.append(q.value(0).toString());
    return out;
}

// The first call for a client writes both times; later ones move only `ultima`, so `primera` keeps
// the first visit. It writes on every call, and each is a transaction of its own.
bool Database::vioTerminal(const QString &cliente, const QDateTime &cuando, QString &error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO terminales_vistas VALUES (?, ?, ?) ON CONFLICT (cliente)"
                             " DO UPDATE SET ultima = excluded.ultima"));
    const QString t = cuando.toUTC().toString(Qt::ISODateWithMs);
    q.addBindValue(nonNull(cliente));
    q.addBindValue(t);
    q.addBindValue(t);
    return run(q, error);
}

// Merges several tables into one entry per client; the map also sorts them by key. A source that
// cannot be read leaves its fields empty and the others still count. The visits have to be read
// before the orders, since the orders' step compares its time with `primera`.
QList<Terminal> Database::terminales()
{
    QMap<QString, Terminal> porCliente;
    for (const QString &c : terminalesConocidas())
        porCliente[c].cliente = c;
    const auto lee = [this, &porCliente](const QString &sql, const auto &pon) {
        QSqlQuery q(m_db);
        if (q.exec(sql))
            while (q.next()) {
                // Creates the entry if the client was not known yet, so a client whose orders all
                // lie beyond the ones `terminalesConocidas` looks at still appears.
                Terminal &t = porCliente[q.value(0).toString()];
                t.cliente = q.value(0).toString();
                pon(t, q);
            }
    };
    lee(QStringLiteral("SELECT cliente, primera, ultima FROM terminales_vistas"),
        [](Terminal &t, const QSqlQuery &q) {
            t.primera = hora(q.value(1));
            t.ultima = hora(q.value(2));
        });
    lee(QStringLiteral("SELECT cliente, MAX(fecha), MIN(fecha) FROM pedidos GROUP BY cliente"),
        [](Terminal &t, const QSqlQuery &q) {
            t.ultimoPedido = hora(q.value(1));
            // Before requests were noted, its first order is the first sign of it.
            if (!t.primera.isValid() || hora(q.value(2)) < t.primera)
                t.primera = hora(q.value(2));
        });
    lee(QStringLiteral("SELECT cliente, actualizado FROM procesos"),
        [](Terminal &t, const QSqlQuery &q) { t.componiendo = hora(q.value(1)); });
    lee(QStringLiteral("SELECT direccion, nombre FROM terminales"),
        [](Terminal &t, const QSqlQuery &q) { t.nombre = q.value(1).toString(); });
    return porCliente.values();
}

// An empty name removes the terminal's row, so no blank names are stored and the terminal goes
// back to being shown without one.
bool Database::nombraTerminal(const QString &direccion, const QString &nombre, QString &error)
{
    QSqlQuery q(m_db);
    if (nombre.isEmpty()) {
        q.prepare(QStringLiteral("DELETE FROM terminales WHERE direccion = ?"));
        q.addBindValue(direccion);
    } else {
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO terminales VALUES (?, ?)"));
        q.addBindValue(direccion);
        q.addBindValue(nombre);
    }
    if (!q.exec()) {
        error = q.lastError().text();
        return false;
    }
    return true;
}

// Gives `porDefecto` both for a missing setting and for a failed query. A setting stored as an
// empty text is returned as such and not replaced.
QString Database::ajuste(const QString &clave, const QString &porDefecto)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT valor FROM ajustes WHERE clave = ?"));
    q.addBindValue(clave);
    return q.exec() && q.next() ? q.value(0).toString() : porDefecto;
}

// Opens no transaction of its own, which lets `guardaNumeracion` join several calls in one.
bool Database::guardaAjuste(const QString &clave, const QString &valor, QString &error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO ajustes VALUES (?, ?)"));
    q.addBindValue(clave);
    q.addBindValue(valor);
    if (!q.exec()) {
        error = q.lastError().text();
        return false;
    }
    return true;
}

// Counts voided orders too. -1 sets a failed query apart from a table without orders.
qint64 Database::cuentaPedidos()
{
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM pedidos")) && q.next()
               ? q.value(0).toLongLong()
               : -1;
}

// The condition on `anulado` makes the first voiding final: a second one changes neither time nor
// reason and returns false, as does an unknown order. No value means that the query failed. The
// order's state and lines are left as they were; the readers of open orders and `cambiaEstado`
// pass over it by this column.
std::optional<bool> Database::anulaPedido(qint64 pedido, const QString &motivo,
                                          const QDateTime &cuando)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE pedidos SET anulado = ?, motivo_anulacion = ?"
                             " WHERE pedido = ? AND anulado IS NULL"));
    q.addBindValue(cuando.toUTC().toString(Qt::ISODateWithMs));
    q.addBindValue(nonNull(motivo));
    q.addBindValue(pedido);
    if (!q.exec())
        return std::nullopt;
    return q.numRowsAffected() == 1;
}

qint64 Database::cuentaProcesos()
{
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM procesos")) && q.next()
               ? q.value(0).toLongLong()
               : -1;
}

// Gives each file a lasting number, returned in the order of `archivos`, so the caller can pair
// the two lists by position. A file already known keeps its number, and a file listed twice gets
// the same one both times, since the second lookup sees the row just inserted.
std::optional<QList<qint64>>
Database::registraFotos(const QString &tipo, const QList<QPair<QString, QString>> &archivos)
{
    // One transaction for the whole folder; it writes (and syncs) only when a file is new.
    Transaction t(m_db);
    if (!t.started())
        return std::nullopt;
    QSqlQuery busca(m_db);
    busca.prepare(
        QStringLiteral("SELECT foto FROM fotos WHERE tipo = ? AND nombre = ? AND extension = ?"));
    QSqlQuery nueva(m_db);
    nueva.prepare(QStringLiteral("INSERT INTO fotos (tipo, nombre, extension) VALUES (?, ?, ?)"));
    QList<qint64> ids;
    // When all the files were known there is nothing to commit, and the destructor ends the
    // transaction without touching the disk.
    bool escrito = false;
    for (const auto &[nombre, extension] : archivos) {
        busca.addBindValue(tipo);
        busca.addBindValue(nombre);
        busca.addBindValue(extension);
        if (!busca.exec())
            return std::nullopt;
        if (busca.next()) {
            ids.append(busca.value(0).toLongLong());
            continue;
        }
        nueva.addBindValue(tipo);
        nueva.addBindValue(nombre);
        nueva.addBindValue(extension);
        if (!nueva.exec())
            return std::nullopt;
        ids.append(nueva.lastInsertId().toLongLong());
        escrito = true;
    }
    // Ends the last lookup, which may still have a row open, before the transaction closes.
    busca.finish();
    if (escrito && !t.commit())
        return std::nullopt;
    return ids;
}

// The way back from a number given by `registraFotos` to the file it stands for. An unknown number
// and a failed query both give nothing.
std::optional<FotoRegistro> Database::foto(qint64 id)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT foto, tipo, nombre, extension FROM fotos WHERE foto = ?"));
    q.addBindValue(id);
    if (q.exec() && q.next())
        return FotoRegistro{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString()};
    return std::nullopt;
}
