#include "restaurantserver.h"

#include "sample/samplemenu.h"
#include "serverlog.h"

#include <QDir>

RestaurantServer::RestaurantServer() = default;
RestaurantServer::~RestaurantServer() = default;

bool RestaurantServer::start(const ServerOptions &options, QString &error)
{
    const QString dir = QDir(options.dataDir).absolutePath();
    if (!QDir().mkpath(dir)) {
        error = QStringLiteral("cannot create the data folder %1").arg(dir);
        return false;
    }
    m_databaseFile = QDir(dir).filePath(databaseFileName());
    if (!m_db.open(m_databaseFile, error)) {
        error = QStringLiteral("cannot open %1: %2").arg(m_databaseFile, error);
        return false;
    }
    m_photos = std::make_unique<PhotoStore>(m_db, dir);
    if (!m_photos->prepara(error))
        return false;
    if (m_db.catalogoVacio()) {
        qCInfo(lcServer).noquote() << "new database: loading the sample menu";
        if (!m_db.cargaMenu(SampleMenu::menu(), error)) {
            error = QStringLiteral("cannot load the sample menu: %1").arg(error);
            return false;
        }
        const int drawn = m_photos->dibujaFaltantes(SampleMenu::menu(), error);
        if (drawn < 0)
            return false;
        qCInfo(lcServer).noquote() << "drew" << drawn << "sample photos in"
                                   << QDir::toNativeSeparators(dir + QStringLiteral("/fotos"));
    }
    m_api = std::make_unique<ApiHandler>(m_db, *m_photos);
    m_http = std::make_unique<HttpFrontend>(*m_api, m_db, options.limits);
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
