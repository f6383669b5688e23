#include "restaurantserver.h"

#include "sample/samplemenu.h"
#include "serverlog.h"

#include <QDir>

RestaurantServer::RestaurantServer() = default;
RestaurantServer::~RestaurantServer() = default;

bool RestaurantServer::preparaDatos(const QString &dataDir, Database &db,
                                    std::unique_ptr<PhotoStore> &photos, QString &error)
{
    const QString dir = QDir(dataDir).absolutePath();
    if (!QDir().mkpath(dir)) {
        error = QStringLiteral("cannot create the data folder %1").arg(dir);
        return false;
    }
    const QString file = QDir(dir).filePath(databaseFileName());
    if (!db.open(file, error)) {
        error = QStringLiteral("cannot open %1: %2").arg(file, error);
        return false;
    }
    photos = std::make_unique<PhotoStore>(db, dir);
    if (!photos->prepara(error))
        return false;
    // A data folder from before the kiosks' photos were treated: its photos are, once.
    if (db.ajuste(QStringLiteral("fotos_por_tratar")) == QLatin1String("1")) {
        const int tratadas = photos->tratalas();
        qCInfo(lcServer).noquote() << "photos made fit for kiosks:" << tratadas;
        if (!db.guardaAjuste(QStringLiteral("fotos_por_tratar"), QStringLiteral("0"), error))
            return false;
    }
    if (db.catalogoVacio()) {
        qCInfo(lcServer).noquote() << "new database: loading the sample menu";
        if (!db.cargaMenu(SampleMenu::menu(), error)) {
            error = QStringLiteral("cannot load the sample menu: %1").arg(error);
            return false;
        }
        const int drawn = photos->dibujaFaltantes(SampleMenu::menu(), error);
        if (drawn < 0)
            return false;
        qCInfo(lcServer).noquote() << "drew" << drawn << "sample photos in"
                                   << QDir::toNativeSeparators(dir + QStringLiteral("/fotos"));
    }
    return true;
}

bool RestaurantServer::start(const ServerOptions &options, QString &error)
{
    m_databaseFile = QDir(QDir(options.dataDir).absolutePath()).filePath(databaseFileName());
    if (!preparaDatos(options.dataDir, m_db, m_photos, error))
        return false;
    m_api = std::make_unique<ApiHandler>(m_db, *m_photos);
    m_http = std::make_unique<HttpFrontend>(*m_api, m_db, *m_photos, options.limits,
                                            options.admin, options.cocina);
    if (!m_http->listen(options.listen, options.port, error)) {
        error = QStringLiteral("cannot listen on %1:%2: %3")
                    .arg(options.listen.toString())
                    .arg(options.port)
                    .arg(error);
        m_http.reset();
        return false;
    }
    qCInfo(lcServer).noquote() << "database" << QDir::toNativeSeparators(m_databaseFile) << "with"
                               << m_db.cuentaPedidos() << "stored orders";
    return true;
}
