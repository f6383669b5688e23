// Gives the whole-order Qt Quick Test a kiosk wired to a scripted server, a catalogue with a dish
// that takes sauces and extras, and a way to find controls as assistive technology sees them.
#include "accesible.h"
#include "catalog/catalogolistas.h"
#include "scriptedserver.h"
#include "services/kioskservices.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

namespace {

/// One family "Alitas" with the dish AL10 (2 sauce portions, extras) and a plain drink; sauces
/// in two heat levels; the dish's extras "Queso extra", "Salsa Extra" and "Papas".
CatalogoListas muestra()
{
    const Json json = Json::parse(R"({
      "familias": [{"familia": "AL", "nombre_familia": "Alitas"}],
      "articulos": [
        {"articulo": "AL10 ", "nombre_articulo": "Alitas 10 piezas", "familia": "AL",
         "precio": 129, "clave_articulo": 7, "numero_salsas": 2, "lleva_extras": 1},
        {"articulo": "RF01", "nombre_articulo": "Refresco", "familia": "AL", "precio": 25,
         "clave_articulo": 8, "numero_salsas": 0, "lleva_extras": 0}
      ],
      "extras": [
        {"articulo_platillo": 7, "platillo_extra": 40, "limite": 3, "precio": 15.5,
         "articulo": "QS40", "nombre_articulo": "Queso extra"},
        {"articulo_platillo": 7, "platillo_extra": 41, "limite": 2, "precio": 10,
         "articulo": "SX41", "nombre_articulo": "Salsa Extra"},
        {"articulo_platillo": 7, "platillo_extra": 42, "limite": 1, "precio": 30,
         "articulo": "PA42", "nombre_articulo": "Papas"},
        {"articulo_platillo": 8, "platillo_extra": 43, "limite": 1, "precio": 5,
         "articulo": "HI43", "nombre_articulo": "Hielo"}
      ],
      "salsas": [
        {"salsa": 1, "picor": 1, "nombre_salsa": "BBQ"},
        {"salsa": 5, "picor": 1, "nombre_salsa": "Mango habanero"},
        {"salsa": 7, "picor": 2, "nombre_salsa": "Chipotle"},
        {"salsa": 9, "picor": 2, "nombre_salsa": "Diabla"}
      ],
      "picores": [
        {"picor": 1, "color_hex": "#43A047", "nombre_picor": "Suave"},
        {"picor": 2, "color_hex": "#C62828", "nombre_picor": "Picante"}
      ]
    })");
    CatalogoListas c;
    c.familiasLista = Catalogo::fromJsonArray<familias>(json["familias"], "familias");
    c.articulosLista = Catalogo::fromJsonArray<articulos>(json["articulos"], "articulos");
    c.extrasLista = Catalogo::fromJsonArray<extras>(json["extras"], "extras");
    c.salsasLista = Catalogo::fromJsonArray<salsas>(json["salsas"], "salsas");
    c.picoresLista = Catalogo::fromJsonArray<picores>(json["picores"], "picores");
    c.tasaIVA = 0.16;
    return c;
}

/// What the QML test reaches: the services, the catalogue (the same records for the whole run),
/// the server's record, and the accessible tree.
class Prueba : public QObject {
    Q_OBJECT
    Q_PROPERTY(KioskServices *services READ services CONSTANT)
    Q_PROPERTY(QVariant catalogo READ catalogo CONSTANT)
public:
    Prueba()
    {
        auto prefs = std::make_unique<Preferencias>(m_dir.filePath(QStringLiteral("prefs.ini")));
        prefs->setString(QStringLiteral("host"), m_server.hostValue());
        prefs->setString(QStringLiteral("servidor"), QStringLiteral("db.local"));
        m_services = std::make_unique<KioskServices>(DriveFolders(m_dir.path()), std::move(prefs),
                                                     nullptr,
                                                     m_dir.filePath(QStringLiteral("miniaturas")));
        ScriptedReply pedido;
        pedido.body = R"({"pedido":" 57 "})";
        m_server.on(QStringLiteral("guarda_comanda"), pedido);
    }

    KioskServices *services() { return m_services.get(); }
    QVariant catalogo() const { return QVariant::fromValue(m_catalogo); }

    /// The "detalles" of every request of an action that reached the server, in arrival order.
    Q_INVOKABLE QStringList detalles(const QString &action) const
    {
        QStringList out;
        for (const RecordedRequest &r : m_server.requestsFor(action))
            out.append(QString::fromStdString(
                Json::parse(r.body.toStdString()).value("detalles", std::string())));
        return out;
    }

    /// Forgets the requests received so far.
    Q_INVOKABLE void olvidar() { m_server.clearRequests(); }

    /// Sends "valla" with "guarda_proceso": once it has arrived, every request started before it
    /// has had its turn.
    Q_INVOKABLE void valla()
    {
        m_services->database()->guardaProceso(
            QStringLiteral("valla"), nullptr, [](bool) {}, [](const ProviderError &) {});
    }

    /// The names of the shared sauce records as they stand, "*" marking a chosen one.
    Q_INVOKABLE QStringList salsas() const
    {
        QStringList out;
        for (const auto &s : m_catalogo.salsasLista)
            out.append(s->nombre_salsa.value_or(QString()) + (s->seleccionada ? "*" : ""));
        return out;
    }
    /// Quantities of the shared extras records, with their amount and sauce text.
    Q_INVOKABLE QStringList extras() const
    {
        QStringList out;
        for (const auto &e : m_catalogo.extrasLista)
            out.append(
                QStringLiteral("%1/%2/%3").arg(e->cantidad).arg(e->importe).arg(e->salsas_extra));
        return out;
    }

    /// The visible item under `root` whose accessible name is `nombre` (null when none).
    Q_INVOKABLE QQuickItem *buscar(QQuickItem *root, const QString &nombre) const
    {
        if (!root || !root->isVisible())
            return nullptr;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(root);
        if (iface && !iface->state().invisible && iface->text(QAccessible::Name) == nombre)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = buscar(child, nombre))
                return found;
        }
        return nullptr;
    }
    /// Runs the accessible press action of `item`, as assistive technology would.
    Q_INVOKABLE bool presionar(QQuickItem *item) const { return Accesible::presiona(item); }
    /// The accessible role of `item`.
    Q_INVOKABLE int rol(QQuickItem *item) const { return Accesible::rol(item); }

private:
    QTemporaryDir m_dir;
    ScriptedServer m_server;
    std::unique_ptr<KioskServices> m_services;
    CatalogoListas m_catalogo = muestra();
};

} // namespace

void kioskQuickTestSetup(QQmlEngine *)
{
    QAccessible::setActive(true);
    qmlRegisterSingletonType<Prueba>("KioskTest", 1, 0, "Prueba",
                                     [](QQmlEngine *, QJSEngine *) { return new Prueba; });
}

#include "quicksetup.moc"
