#include "store/database.h"

#include "menu/menufile.h"
#include "serverlog.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <cmath>
#include <span>

namespace {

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

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("kiosk-server-%1").arg(++counter);
}

Database::Json text(const QVariant &v)
{
    if (v.isNull())
        return nullptr;
    return v.toString().toStdString();
}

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

QString nowUtc()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

double pesos(qint64 centavos)
{
    return double(centavos) / 100.0;
}

qint64 centavos(const QVariant &v)
{
    return std::llround(v.toDouble() * 100.0);
}

/// The kiosk's price column: NULL when it is the menu's.
QVariant precioKiosco(qint64 kiosco, qint64 menu)
{
    return kiosco == menu ? QVariant() : QVariant(pesos(kiosco));
}

/// Undoes an open transaction unless committed.
class Transaction {
public:
    explicit Transaction(QSqlDatabase &db) : m_db(db) { m_open = m_db.transaction(); }
    ~Transaction()
    {
        if (m_open)
            m_db.rollback();
    }
    [[nodiscard]] bool started() const { return m_open; }
    bool commit()
    {
        m_open = !m_db.commit();
        return !m_open;
    }

private:
    QSqlDatabase &m_db;
    bool m_open = false;
};

bool run(QSqlQuery &q, QString &error)
{
    if (q.exec())
        return true;
    error = q.lastError().text();
    return false;
}

} // namespace

Database::Database() : m_connection(nextConnectionName()) {}

Database::~Database()
{
    close();
}

void Database::close()
{
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

bool Database::exec(const QString &sql, QString &error)
{
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    error = q.lastError().text() + QStringLiteral(" (") + sql.left(60) + QLatin1Char(')');
    return false;
}

bool Database::restringePermisos(const QString &file, QString &error)
{
    // Orders and terminals are the restaurant's business: the database and its journal files are
    // readable by the server's user only. SQLite gives the journal files the database's mode.
    constexpr auto kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(file)) {
        QFile created(file);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwner)) {
            error = created.errorString();
            return false;
        }
    }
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

bool Database::open(const QString &file, QString &error)
{
    close();
    if (!restringePermisos(file, error))
        return false;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(file);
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
        !exec(QStringLiteral("PRAGMA foreign_keys=ON"), error) || !creaEsquema(error)) {
        close();
        return false;
    }
    return true;
}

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
    int version = -1;
    {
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
    if (version < 0 || version > kSchemaVersion) {
        error = QStringLiteral("database schema version %1 is not supported (expected %2)")
                    .arg(version)
                    .arg(kSchemaVersion);
        return false;
    }
    Transaction t(m_db);
    if (version == 0)
        for (const char *sql : kSchema)
            if (!exec(QString::fromLatin1(sql), error))
                return false;
    if (!migra(qMax(version, 1), error) ||
        !exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion), error))
        return false;
    if (!t.commit()) {
        error = m_db.lastError().text();
        return false;
    }
    return true;
}

bool Database::migra(int desde, QString &error)
{
    // Each version's steps, run in order from the one after the database's own.
    const struct {
        int version;
        std::span<const char *const> pasos;
    } versiones[] = {{2, kVersion2}, {3, kVersion3}, {4, kVersion4}, {5, kVersion5}, {10, kVersion10}};
    for (const auto &v : versiones)
        if (desde < v.version)
            for (const char *sql : v.pasos)
                if (!exec(QString::fromLatin1(sql), error))
                    return false;
    return true;
}

bool Database::catalogoVacio()
{
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM articulos")) && q.next() &&
           q.value(0).toLongLong() == 0;
}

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
    int orden = 0;
    for (const auto &f : menu.familias) {
        q.addBindValue(f.familia);
        q.addBindValue(f.nombre_familia);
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
    q.addBindValue(QString::number(menu.tasa_IVA, 'g', 17));
    if (!run(q, error))
        return false;
    if (!t.commit()) {
        error = m_db.lastError().text();
        return false;
    }
    return true;
}

Database::Json Database::familias()
{
    Json out = Json::array();
    QSqlQuery q(m_db);
    // A family whose dishes are all sold out is left out, as its dishes are.
    q.exec(QStringLiteral(
        "SELECT familia, nombre_familia, archivo_imagen FROM familias f WHERE NOT EXISTS"
        " (SELECT 1 FROM articulos a WHERE a.familia = f.familia) OR EXISTS (SELECT 1 FROM"
        " articulos a WHERE a.familia = f.familia AND a.disponible = 1) ORDER BY orden, familia"));
    while (q.next())
        out.push_back({{"familia", text(q.value(0))},
                       {"nombre_familia", text(q.value(1))},
                       {"archivo_imagen", text(q.value(2))}});
    return out;
}

Database::Json Database::articulos(bool agotados)
{
    Json out = Json::array();
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT articulo, nombre_articulo, familia, archivo_imagen, ubicacion_URL,"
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
    return out;
}

Database::Json Database::extras()
{
    Json out = Json::array();
    QSqlQuery q(m_db);
    q.exec(QStringLiteral(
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
    return out;
}

Database::Json Database::salsas()
{
    Json out = Json::array();
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT salsa, picor, nombre_salsa, clave FROM salsas ORDER BY salsa"));
    while (q.next())
        out.push_back({{"salsa", integer(q.value(0))},
                       {"picor", integer(q.value(1))},
                       {"nombre_salsa", text(q.value(2))},
                       {"clave", text(q.value(3))}});
    return out;
}

Database::Json Database::picores()
{
    Json out = Json::array();
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT picor, color_hex, nombre_picor FROM picores ORDER BY picor"));
    while (q.next())
        out.push_back({{"picor", integer(q.value(0))},
                       {"color_hex", text(q.value(1))},
                       {"nombre_picor", text(q.value(2))}});
    return out;
}

MenuIndex Database::indiceMenu()
{
    // Sold-out dishes too: a kiosk started before a dish sold out may still send it.
    return MenuIndex(articulos(true), extras(), salsas());
}

Database::Json Database::consultaArticulos()
{
    // One read transaction: a menu replaced meanwhile is seen whole or not at all.
    Transaction t(m_db);
    return Json{{"familias", familias()}, {"articulos", articulos()}, {"tasa_IVA", tasaIVA()}};
}

qint64 Database::versionCatalogo()
{
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT valor FROM ajustes WHERE clave = 'version_catalogo'"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

Database::Json Database::carta()
{
    Transaction t(m_db);
    Json carta = Json::object();
    carta["formato"] = MenuFile::kFormato;
    carta["tasa_IVA"] = tasaIVA();
    Json picores = Json::array();
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT picor, nombre_picor, color_hex FROM picores ORDER BY picor"));
    while (q.next())
        picores.push_back({{"picor", integer(q.value(0))},
                           {"nombre_picor", text(q.value(1))},
                           {"color_hex", text(q.value(2))}});
    carta["picores"] = picores;
    Json salsas = Json::array();
    q.exec(QStringLiteral("SELECT salsa, nombre_salsa, clave, picor FROM salsas ORDER BY salsa"));
    while (q.next())
        salsas.push_back({{"salsa", integer(q.value(0))},
                          {"nombre_salsa", text(q.value(1))},
                          {"clave", text(q.value(2))},
                          {"picor", integer(q.value(3))}});
    carta["salsas"] = salsas;
    Json familias = Json::array();
    q.exec(QStringLiteral("SELECT familia, nombre_familia, orden, archivo_imagen FROM familias"
                          " ORDER BY orden, familia"));
    while (q.next())
        familias.push_back({{"familia", text(q.value(0))},
                            {"nombre_familia", text(q.value(1))},
                            {"orden", integer(q.value(2))},
                            {"archivo_imagen", text(q.value(3))}});
    carta["familias"] = familias;
    Json extras = Json::array();
    q.exec(QStringLiteral("SELECT platillo_extra, articulo, nombre_articulo, precio, es_salsa"
                          " FROM extras ORDER BY platillo_extra"));
    while (q.next())
        extras.push_back({{"platillo_extra", integer(q.value(0))},
                          {"articulo", text(q.value(1))},
                          {"nombre_articulo", text(q.value(2))},
                          {"precio", q.value(3).toDouble()},
                          {"es_salsa", q.value(4).toLongLong() != 0}});
    carta["extras"] = extras;
    Json platillos = Json::array();
    QSqlQuery ofertas(m_db);
    ofertas.prepare(QStringLiteral("SELECT e.articulo, p.limite FROM extras_platillo p JOIN extras"
                                   " e USING (platillo_extra) WHERE p.articulo_platillo = ?"
                                   " ORDER BY p.orden"));
    q.exec(QStringLiteral("SELECT clave_articulo, articulo, nombre_articulo, familia, precio,"
                          " numero_salsas, lleva_extras, orden, archivo_imagen, disponible"
                          " FROM articulos ORDER BY orden, clave_articulo"));
    while (q.next()) {
        Json ofrecidos = Json::array();
        ofertas.addBindValue(q.value(0));
        ofertas.exec();
        while (ofertas.next())
            ofrecidos.push_back(
                {{"articulo", text(ofertas.value(0))}, {"limite", integer(ofertas.value(1))}});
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
    carta["platillos"] = platillos;
    return carta;
}

bool Database::reemplazaCatalogo(const Json &carta, QString &error)
{
    const auto falla = [&] {
        if (error.isEmpty())
            error = m_db.lastError().text();
        return false;
    };
    Transaction t(m_db);
    if (!t.started())
        return falla();
    for (const char *tabla :
         {"extras_platillo", "articulos", "familias", "salsas", "picores", "extras"})
        if (!exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabla)), error))
            return false;
    // Each statement prepared once: a menu of thousands of dishes holds the write lock for the
    // inserts only.
    QHash<QString, QSqlQuery> preparadas;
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
    QHash<QString, qint64> idExtra;
    for (const Json &e : carta.at("extras")) {
        idExtra.insert(texto(e.at("articulo")).toString(), e.at("platillo_extra").get<qint64>());
        if (!inserta(QStringLiteral("INSERT INTO extras VALUES (?, ?, ?, ?, ?)"),
                     {e.at("platillo_extra").get<qint64>(), texto(e.at("articulo")),
                      texto(e.at("nombre_articulo")), e.at("precio").get<double>(),
                      e.at("es_salsa").get<bool>() ? 1 : 0}))
            return false;
    }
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
    if (!inserta(QStringLiteral("INSERT OR REPLACE INTO ajustes VALUES ('tasa_IVA', ?)"),
                 {QString::number(carta.at("tasa_IVA").get<double>(), 'g', 17)}) ||
        !inserta(QStringLiteral("INSERT OR REPLACE INTO ajustes VALUES ('version_catalogo', ?)"),
                 {QString::number(versionCatalogo() + 1)}))
        return false;
    if (!t.commit())
        return falla();
    return true;
}

double Database::tasaIVA()
{
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT valor FROM ajustes WHERE clave = 'tasa_IVA'"));
    return q.next() ? q.value(0).toString().toDouble() : 0.0;
}

std::optional<ComandaGuardada> Database::guardaComanda(const OrderCheck::Comanda &comanda,
                                                       const QString &detalles,
                                                       const QString &cliente,
                                                       const QString &dbHost, QString &error)
{
    const auto fallo = [&] {
        error = error.isEmpty() ? m_db.lastError().text() : error;
        return std::nullopt;
    };
    Transaction t(m_db);
    if (!t.started())
        return fallo();
    const QDateTime ahora = QDateTime::currentDateTimeUtc();

    QSqlQuery ultima(m_db);
    ultima.prepare(
        QStringLiteral("SELECT pedido, detalles, fecha FROM ultimas_comandas WHERE cliente = ?"));
    ultima.addBindValue(nonNull(cliente));
    if (!run(ultima, error))
        return fallo();
    if (ultima.next() && ultima.value(1).toString() == detalles) {
        const qint64 anterior = ultima.value(0).toLongLong();
        const QDateTime antes = QDateTime::fromString(ultima.value(2).toString(), Qt::ISODateWithMs);
        ultima.finish();
        const qint64 segundos = antes.secsTo(ahora);
        if (antes.isValid() && segundos >= 0 && segundos <= kVentanaReintentoSegundos)
            return ComandaGuardada{anterior, true};
    }
    ultima.finish();

    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO pedidos (fecha, cliente, db_host, detalles, total,"
                             " total_kiosco) VALUES (?, ?, ?, ?, ?, ?)"));
    q.addBindValue(ahora.toString(Qt::ISODateWithMs));
    q.addBindValue(nonNull(cliente));
    q.addBindValue(dbHost.isNull() ? QVariant() : QVariant(dbHost));
    q.addBindValue(nonNull(detalles));
    q.addBindValue(pesos(comanda.total));
    q.addBindValue(precioKiosco(comanda.totalKiosco, comanda.total));
    if (!run(q, error))
        return fallo();
    const qint64 pedido = q.lastInsertId().toLongLong();

    QSqlQuery linea(m_db);
    linea.prepare(QStringLiteral("INSERT INTO pedido_lineas (pedido, renglon, articulo,"
                                 " nombre_articulo, cantidad, precio, salsas, precio_kiosco)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery extra(m_db);
    extra.prepare(QStringLiteral("INSERT INTO pedido_extras (pedido, renglon, posicion, articulo,"
                                 " nombre_articulo, cantidad, precio, salsas, precio_kiosco)"
                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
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
            if (!run(extra, error))
                return fallo();
        }
    }
    QSqlQuery recuerda(m_db);
    recuerda.prepare(QStringLiteral("INSERT OR REPLACE INTO ultimas_comandas VALUES (?, ?, ?, ?)"));
    recuerda.addBindValue(nonNull(cliente));
    recuerda.addBindValue(pedido);
    recuerda.addBindValue(nonNull(detalles));
    recuerda.addBindValue(ahora.toString(Qt::ISODateWithMs));
    QSqlQuery borra(m_db);
    borra.prepare(QStringLiteral("DELETE FROM procesos WHERE cliente = ?"));
    borra.addBindValue(cliente);
    if (!run(recuerda, error) || !run(borra, error) || !t.commit())
        return fallo();
    return ComandaGuardada{pedido, false};
}

bool Database::cambiaProceso(const QString &cliente, QSqlQuery &cambio, QString &error)
{
    // Any change of a terminal's order in progress also ends its retry window: what it sends
    // next is a new order.
    Transaction t(m_db);
    QSqlQuery fin(m_db);
    fin.prepare(QStringLiteral("DELETE FROM ultimas_comandas WHERE cliente = ?"));
    fin.addBindValue(nonNull(cliente));
    if (!t.started() || !run(cambio, error) || !run(fin, error))
        return false;
    if (!t.commit()) {
        error = m_db.lastError().text();
        return false;
    }
    return true;
}

bool Database::guardaProceso(const QString &cliente, const QString &detalles, QString &error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO procesos VALUES (?, ?, ?)"));
    q.addBindValue(nonNull(cliente));
    q.addBindValue(nonNull(detalles));
    q.addBindValue(nowUtc());
    return cambiaProceso(cliente, q, error);
}

bool Database::eliminaProceso(const QString &cliente, QString &error)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM procesos WHERE cliente = ?"));
    q.addBindValue(nonNull(cliente));
    return cambiaProceso(cliente, q, error);
}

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

const QString kColumnasPedido = QStringLiteral(
    "pedido, fecha, cliente, total, total_kiosco, estado, listo, entregado");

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
    p.totalKiosco = q.value(4).isNull() ? p.total : centavos(q.value(4));
    p.estado = q.value(5).toString();
    p.listo = hora(q.value(6));
    p.entregado = hora(q.value(7));
    return p;
}

/// Reads the lines and extras of orders, one order at a time, with statements prepared once.
class LectorLineas {
public:
    explicit LectorLineas(QSqlDatabase &db) : m_lineas(db), m_extras(db)
    {
        m_lineas.prepare(QStringLiteral("SELECT renglon, cantidad, nombre_articulo, precio, salsas,"
                                        " precio_kiosco FROM pedido_lineas WHERE pedido = ?"
                                        " ORDER BY renglon"));
        m_extras.prepare(QStringLiteral(
            "SELECT renglon, cantidad, nombre_articulo, precio, salsas, precio_kiosco"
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
                             {}});
            ++renglones;
        }
        m_extras.addBindValue(p.pedido);
        m_extras.exec();
        while (m_extras.next()) {
            const auto renglon = m_extras.value(0).toLongLong();
            const qint64 precio = centavos(m_extras.value(3));
            ++renglones;
            if (renglon >= 0 && renglon < p.lineas.size())
                p.lineas[renglon].extras.append(
                    {m_extras.value(1).toLongLong(), m_extras.value(2).toString(), precio,
                     m_extras.value(5).isNull() ? precio : centavos(m_extras.value(5)),
                     m_extras.value(4).toString()});
        }
        return renglones;
    }

private:
    QSqlQuery m_lineas;
    QSqlQuery m_extras;
};

} // namespace

QList<PedidoCocina> Database::pedidosRecientes(int limite, qsizetype maxRenglones)
{
    qsizetype renglones = 0;
    QList<PedidoCocina> out;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM pedidos ORDER BY pedido DESC LIMIT ?")
                  .arg(kColumnasPedido));
    q.addBindValue(limite);
    if (!q.exec())
        return out;
    LectorLineas lector(m_db);
    while (q.next()) {
        PedidoCocina p = cabecera(q);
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

std::optional<QList<PedidoCocina>> Database::pedidosAbiertos(const QDateTime &desde, int limite,
                                                             qint64 &mas)
{
    mas = 0;
    const QString inicio = desde.toUTC().toString(Qt::ISODateWithMs);
    // The partial index of the open orders keeps this quick however many were handed over.
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1 FROM pedidos WHERE estado IN ('recibido', 'listo')"
                             " AND fecha >= ? ORDER BY pedido LIMIT ?")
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
    if (out.size() == limite) {
        QSqlQuery cuenta(m_db);
        cuenta.prepare(QStringLiteral("SELECT COUNT(*) FROM pedidos WHERE estado IN"
                                      " ('recibido', 'listo') AND fecha >= ?"));
        cuenta.addBindValue(inicio);
        if (cuenta.exec() && cuenta.next())
            mas = qMax<qint64>(0, cuenta.value(0).toLongLong() - limite);
    }
    return out;
}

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

std::optional<bool> Database::cambiaEstado(qint64 pedido, const QString &desde,
                                           const QString &hacia, const QDateTime &cuando)
{
    // Each step forward stamps its time; a step back (an undo) clears the time of the state it
    // leaves. The current state is part of the condition, so two screens cannot both move it.
    QString columna;
    bool sella = true;
    if (desde == QLatin1String("recibido") && hacia == QLatin1String("listo")) {
        columna = QStringLiteral("listo");
    } else if (desde == QLatin1String("listo") && hacia == QLatin1String("entregado")) {
        columna = QStringLiteral("entregado");
    } else if (desde == QLatin1String("listo") && hacia == QLatin1String("recibido")) {
        columna = QStringLiteral("listo");
        sella = false;
    } else if (desde == QLatin1String("entregado") && hacia == QLatin1String("listo")) {
        columna = QStringLiteral("entregado");
        sella = false;
    } else {
        return false;
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE pedidos SET estado = ?, %1 = ? WHERE pedido = ? AND estado = ?")
                  .arg(columna));
    q.addBindValue(hacia);
    q.addBindValue(sella ? QVariant(cuando.toUTC().toString(Qt::ISODateWithMs))
                         : QVariant(QMetaType(QMetaType::QString)));
    q.addBindValue(pedido);
    q.addBindValue(desde);
    if (!q.exec())
        return std::nullopt;
    return q.numRowsAffected() == 1;
}

QHash<QString, QString> Database::nombresTerminales()
{
    QHash<QString, QString> out;
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("SELECT direccion, nombre FROM terminales")))
        while (q.next())
            out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

QStringList Database::terminalesConocidas()
{
    QStringList out;
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("SELECT cliente FROM procesos UNION SELECT cliente FROM"
                              " ultimas_comandas UNION SELECT direccion FROM terminales"
                              " UNION SELECT cliente FROM (SELECT cliente FROM pedidos"
                              " ORDER BY pedido DESC LIMIT 5000) ORDER BY 1")))
        while (q.next())
            out.append(q.value(0).toString());
    return out;
}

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

QString Database::ajuste(const QString &clave, const QString &porDefecto)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT valor FROM ajustes WHERE clave = ?"));
    q.addBindValue(clave);
    return q.exec() && q.next() ? q.value(0).toString() : porDefecto;
}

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

qint64 Database::cuentaPedidos()
{
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM pedidos")) && q.next()
               ? q.value(0).toLongLong()
               : -1;
}

qint64 Database::cuentaProcesos()
{
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM procesos")) && q.next()
               ? q.value(0).toLongLong()
               : -1;
}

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
    busca.finish();
    if (escrito && !t.commit())
        return std::nullopt;
    return ids;
}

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
