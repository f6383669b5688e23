#pragma once

#include "backend/databaseprovider.h"
#include "backend/mensajesprovider.h"
#include "platform/drivefolders.h"
#include "platform/miniaturas.h"
#include "platform/preferencias.h"
#include "services/memoriaprevia.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

/// The services made once at start and handed down to every screen: the network, the preferences
/// store (and its catalogue cache read ahead), the drive folders, the server client, the dialog
/// stack and the card photos' thumbnails.
class KioskServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made once by the application")
    Q_PROPERTY(MensajesProvider *mensajes READ mensajes CONSTANT)
public:
    /// `carpetaMiniaturas`: where the card photos' thumbnails are kept; by default the
    /// machine's cache folder (Tembrio/miniaturas there).
    KioskServices(DriveFolders folders, std::unique_ptr<Preferencias> preferencias,
                  QObject *parent = nullptr, const QString &carpetaMiniaturas = {});
    ~KioskServices() override;

    [[nodiscard]] MensajesProvider *mensajes() { return &m_mensajes; }
    [[nodiscard]] DatabaseProvider *database() { return &m_database; }
    [[nodiscard]] Preferencias *preferencias() { return m_preferencias.get(); }
    [[nodiscard]] const DriveFolders &folders() const { return m_folders; }
    [[nodiscard]] QNetworkAccessManager *network() { return &m_network; }
    /// The catalogue cache read ahead (started by MyApp::run).
    [[nodiscard]] MemoriaPrevia &memoriaPrevia() { return m_memoriaPrevia; }
    /// The card photos at the size they are shown.
    [[nodiscard]] Miniaturas &miniaturas() { return m_miniaturas; }

private:
    DriveFolders m_folders;
    std::unique_ptr<Preferencias> m_preferencias;
    QNetworkAccessManager m_network;
    MensajesProvider m_mensajes;
    DatabaseProvider m_database;
    MemoriaPrevia m_memoriaPrevia;
    Miniaturas m_miniaturas;
};
