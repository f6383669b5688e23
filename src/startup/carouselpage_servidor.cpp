// The server address from the configuration file, and the connection test.
#include "startup/carouselpage.h"

#include "startup/carouselpage_partes.h"
#include "startup/carpetas.h"
#include "startup/configuracion.h"
#include "services/kioskservices.h"
#include "platform/console.h"

#include <utility>

namespace {
// Used for both the console line and the dialog when a configuration file cannot be read.
const QString kErrorLectura = QStringLiteral("Error en la lectura de la dirección de conexión");
}

// Reads the address, stores it and starts the connection test. Each way of failing to get an
// address ends in mensajeServidor, whose button calls this method again from the start.
void CarouselPage::configuraServidor()
{
    const QString carpeta = m_services->folders().fondavista();
    QString texto;
    if (!Carpetas::existe(carpeta)) {
        // Does not return here: `texto` stays empty, so the retry dialog below follows, and a
        // retry can find the folder made in the meantime.
        Carpetas::solicitaCreacion(carpeta, this);
        const QString falta = QStringLiteral("El directorio de Fondavista no se encontro");
        Console::print(falta);
        m_services->mensajes()->mensaje(falta);
    } else {
        // Of several configuration files, the last one read wins.
        for (const QString &archivo : Configuracion::archivos(carpeta)) {
            const Configuracion::Lectura lectura = Configuracion::lee(archivo);
            if (lectura.texto) {
                // A later file that cannot be read leaves the earlier text in force, but a later
                // file that is readable and empty replaces it and leads to the retry dialog.
                texto = *lectura.texto;
                continue;
            }
            Console::print(kErrorLectura);
            Console::print(lectura.error);
            m_services->mensajes()->mensaje(kErrorLectura);
        }
    }
    if (texto.isEmpty()) {
        mensajeServidor();
        return;
    }
    const auto direccion = Configuracion::divide(texto);
    if (!direccion) {
        // Without "|" the text cannot be split: it is no address.
        Console::print(QStringLiteral(
            "Error: la dirección de conexión no tiene el separador \"|\" entre host y servidor"));
        mensajeServidor();
        return;
    }
    m_preferencias = m_services->preferencias();
    // Both values are stored before the test, so they remain in the preferences even when no
    // connection is made.
    m_preferencias->setString(QStringLiteral("host"), direccion->host);
    m_preferencias->setString(QStringLiteral("servidor"), direccion->servidor);
    pruebaServidor();
}

void CarouselPage::pruebaServidor()
{
    m_services->database()->conecctionIntent(
        this,
        [this](bool conectado) {
            if (conectado) {
                // The server is back: what the start-up could not get from it is asked again,
                // and the loading view stays until it has come.
                if (std::exchange(m_reintento, false))
                    recupera();
                actualiza([this] { marca(m_conexionLista); });
            } else
                mensaje();
        },
        [this](const ProviderError &) { mensaje(); });
}

void CarouselPage::mensaje()
{
    DialogDescription descripcion;
    descripcion.title = QStringLiteral("Error");
    descripcion.content = QStringLiteral("No se pudo establecer conexión");
    descripcion.actions = {DialogAction(QStringLiteral("Reintentar"), true),
                    DialogAction(QStringLiteral("Aceptar"))};
    const QPointer<CarouselPage> self(this);
    m_services->mensajes()->alert(descripcion, [self](int boton) {
        if (self && boton == 0) {
            self->m_reintento = true;
            self->configuraServidor();
        }
    });
}

void CarouselPage::mensajeServidor()
{
    DialogDescription descripcion;
    descripcion.title = QStringLiteral("No se logró obtener la dirección del servidor");
    descripcion.actions = {DialogAction(QStringLiteral("Reintentar"), true)};
    const QPointer<CarouselPage> self(this);
    m_services->mensajes()->alert(descripcion, [self](int) {
        if (self) {
            self->m_reintento = true;
            self->configuraServidor();
        }
    });
}
