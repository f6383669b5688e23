#include "store/reportrunner.h"

#include "serverlog.h"
#include "store/database.h"

#include <QMetaObject>

namespace {

/// The read-only connection of the worker thread this runs on, opened on first use. It lives as
/// long as the thread: the pool's threads are the runner's own, and end with it.
Database *conexionLectura(const QString &archivo)
{
    struct Conexion {
        QString archivo;
        std::unique_ptr<Database> db;
    };
    thread_local Conexion t_conexion;
    if (t_conexion.db && t_conexion.archivo == archivo)
        return t_conexion.db.get();
    t_conexion.db.reset();
    auto db = std::make_unique<Database>();
    QString error;
    if (!db->abreLectura(archivo, error)) {
        qCWarning(lcServer).noquote() << "reports: cannot open a read connection:" << error;
        return nullptr;
    }
    t_conexion.archivo = archivo;
    t_conexion.db = std::move(db);
    return t_conexion.db.get();
}

} // namespace

ReportRunner::ReportRunner(QString archivo, int maximo, QObject *parent)
    : QObject(parent), m_archivo(std::move(archivo)), m_maximo(qMax(1, maximo))
{
    m_pool.setMaxThreadCount(m_maximo);
    // Threads stay, and with them their connections and the pages those have cached.
    m_pool.setExpiryTimeout(-1);
}

ReportRunner::~ReportRunner()
{
    m_pool.waitForDone();
}

bool ReportRunner::lanza(Trabajo trabajo)
{
    if (!hayLugar())
        return false;
    ++m_enCurso;
    m_pool.start([this, archivo = m_archivo, trabajo = std::move(trabajo)] {
        Entrega entrega = trabajo(conexionLectura(archivo));
        // Queued to this object: dropped if the runner is gone, which waits for its workers.
        QMetaObject::invokeMethod(
            this,
            [this, entrega = std::move(entrega)] {
                --m_enCurso;
                entrega();
            },
            Qt::QueuedConnection);
    });
    return true;
}
