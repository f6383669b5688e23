/*
 * Wires the shared services together and picks a thumbnail folder when none is given.
 */
#include "services/kioskservices.h"

#include <QStandardPaths>

namespace {
QString carpetaMiniaturasPorOmision()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Tembrio/miniaturas");
}
} // namespace

// m_database takes pointers to m_network and the store, so both must stay declared before it.
KioskServices::KioskServices(DriveFolders folders, std::unique_ptr<Preferencias> preferencias,
                             QObject *parent, const QString &carpetaMiniaturas)
    : QObject(parent),
      m_folders(std::move(folders)),
      m_preferencias(std::move(preferencias)),
      m_database(&m_network, m_preferencias.get()),
      m_miniaturas(carpetaMiniaturas.isEmpty() ? carpetaMiniaturasPorOmision() : carpetaMiniaturas)
{
}

// Blocks until the thumbnail and read-ahead threads end, before the store goes.
KioskServices::~KioskServices() = default;
