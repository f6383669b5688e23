#pragma once

// A kiosk terminal for one test: a temporary drive root with its folders, a preferences file,
// the services over them, and a scripted restaurant server with a small catalogue.

#include "datos.h"
#include "scriptedserver.h"
#include "services/kioskservices.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace Muestra {

// The catalogue is tests/data/terminal/: one family "Tacos" with the dishes T1 "Taco" (2 sauces,
// extras), T2 "Taco doble" and B "Burrito" (1 sauce), the extra "Queso extra", the sauces "Verde"
// and "Roja" and two heat levels; tax rate 0.16.
inline QByteArray respuesta(const char *lista)
{
    return respuestaDe(QStringLiteral("terminal"), QLatin1String(lista));
}

/// Answers every start-up action with the sample catalogue and no photos to download.
inline void sirve(ScriptedServer &server)
{
    server.on(QString(), ScriptedReply{200, QByteArray()});
    sirveCatalogo(server, QStringLiteral("terminal"));
}

/// The cache a previous start leaves: two extras, the sauces, heat levels, articles and families
/// of the sample, and the tax rate 0.16.
inline void guardaMemoria(Preferencias &prefs)
{
    const auto lista = [](const QByteArray &answer, const char *member) {
        const QJsonObject o = QJsonDocument::fromJson(answer).object();
        return QString::fromUtf8(
            QJsonDocument(o.value(QLatin1String(member)).toArray()).toJson(QJsonDocument::Compact));
    };
    prefs.setString(QStringLiteral("familiasLista"), lista(respuesta("articulos"), "familias"));
    prefs.setString(QStringLiteral("articulosLista"), lista(respuesta("articulos"), "articulos"));
    prefs.setString(QStringLiteral("extrasLista"),
                    lista(datoDePrueba(QStringLiteral("terminal/extras_memoria.json")), "extras"));
    prefs.setString(QStringLiteral("salsasLista"), lista(respuesta("salsas"), "salsas"));
    prefs.setString(QStringLiteral("picoresLista"), lista(respuesta("picores"), "picores"));
    prefs.setDouble(QStringLiteral("tasa_IVA"), 0.16);
}

} // namespace Muestra

class Terminal {
public:
    /// `carpetas`: make the four folders of drive C:.
    explicit Terminal(bool carpetas = true)
    {
        QDir().mkpath(root());
        if (carpetas)
            for (const QString &f : {folders().fondavista(), folders().imagenesPlatillos(),
                                     folders().imagenesFamilias(), folders().anunciosQuintor()})
                QDir().mkpath(f);
        reinicia();
    }

    [[nodiscard]] QString root() const { return m_dir.path() + QStringLiteral("/C"); }
    [[nodiscard]] DriveFolders folders() const { return DriveFolders(root()); }
    [[nodiscard]] QString iniPath() const { return m_dir.path() + QStringLiteral("/kiosk.ini"); }
    [[nodiscard]] KioskServices &services() { return *m_services; }
    [[nodiscard]] Preferencias &prefs() { return *m_services->preferencias(); }

    /// A new start of the same terminal: new services over the same folders and preferences file.
    void reinicia()
    {
        if (m_services)
            m_services->preferencias()->sync();
        m_services.reset();
        m_services =
            std::make_unique<KioskServices>(folders(), std::make_unique<Preferencias>(iniPath()),
                                            nullptr, m_dir.path() + QStringLiteral("/miniaturas"));
        m_services->database()->setTransferTimeout(5000);
    }

    static void escribe(const QString &folder, const QString &name, const QByteArray &bytes)
    {
        QFile f(DriveFolders::join(folder, name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void configura(const QString &texto)
    {
        escribe(folders().fondavista(), QStringLiteral("configuracion.txt"), texto.toUtf8());
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<KioskServices> m_services;
};

/// The titles of the open dialogs, the bottom one first.
inline QStringList titulos(MensajesProvider *m)
{
    QStringList out;
    for (int i = 0; i < m->count(); ++i)
        out.append(m->at(i)->title);
    return out;
}

/// Presses button `boton` of the dialog titled `titulo` (the topmost of that title).
inline bool pulsa(MensajesProvider *m, const QString &titulo, int boton)
{
    for (int i = m->count() - 1; i >= 0; --i)
        if (m->at(i)->title == titulo) {
            m->press(m->data(m->index(i), MensajesProvider::IdRole).toInt(), boton);
            return true;
        }
    return false;
}
