/*
 * Takes over the preferences store, then gives the server client pointers to the network and the
 * store, both declared before it and so destroyed after it.
 */
#include "frame/kioskservices.h"

KioskServices::KioskServices(DriveFolders folders, std::unique_ptr<Preferencias> preferencias,
                             QObject *parent)
    : QObject(parent),
      m_folders(std::move(folders)),
      m_preferencias(std::move(preferencias)),
      m_database(&m_network, m_preferencias.get())
{
}

KioskServices::~KioskServices() = default;
