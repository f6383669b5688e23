// Gives the order screen's Qt Quick Test a kiosk terminal wired to a scripted server that serves
// the fixture catalogue, and a way to find and press controls as assistive technology does.
#include "accesible.h"
#include "pedidofixture.h"

#include <QAccessible>
#include <QColor>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

/// What the QML test reaches: the services, the server's script and record, and the accessible
/// tree of the window.
class Prueba : public QObject {
    Q_OBJECT
    Q_PROPERTY(KioskServices *services READ services CONSTANT)
public:
    /// Each dish of the fixture gets a photo of its own in the photo folder before the attract
    /// screen looks there: a small picture of one colour, a different one for each dish.
    Prueba()
    {
        const QList<std::pair<QString, QColor>> fotos = {
            {QStringLiteral("pizza.png"), Qt::red},   {QStringLiteral("tacos.png"), Qt::green},
            {QStringLiteral("alitas.png"), Qt::blue}, {QStringLiteral("papas.png"), Qt::yellow},
            {QStringLiteral("agua.png"), Qt::cyan},
        };
        const QString carpeta = m_kiosko.services->folders().imagenesPlatillos();
        for (const auto &[nombre, color] : fotos) {
            QImage foto(16, 16, QImage::Format_RGB32);
            foto.fill(color);
            if (!foto.save(DriveFolders::join(carpeta, nombre), "PNG"))
                qFatal("cannot write the photo %s", qPrintable(nombre));
        }
    }

    KioskServices *services() { return m_kiosko.services.get(); }

    /// How many requests of an action reached the server.
    Q_INVOKABLE int pedidos(const QString &action) const
    {
        return static_cast<int>(m_kiosko.server.requestsFor(action).size());
    }
    /// The "detalles" of every request of an action, in order of arrival.
    Q_INVOKABLE QStringList detalles(const QString &action) const
    {
        QStringList out;
        for (const RecordedRequest &r : m_kiosko.server.requestsFor(action))
            out.append(
                QString::fromStdString(Json::parse(r.body.toStdString()).value("detalles", "")));
        return out;
    }
    Q_INVOKABLE void olvidar() { m_kiosko.server.clearRequests(); }
    /// What "guarda_comanda" answers from now on; `colgar` never answers.
    Q_INVOKABLE void respuestaComanda(int status, const QString &body, bool colgar)
    {
        ScriptedReply r;
        r.status = status;
        r.body = body.toUtf8();
        r.hang = colgar;
        m_kiosko.server.on(QStringLiteral("guarda_comanda"), r);
    }

    /// The visible item whose accessible name is `nombre` (null when there is none).
    Q_INVOKABLE QQuickItem *buscar(QQuickWindow *window, const QString &nombre) const
    {
        QQuickItem *found = nullptr;
        Accesible::recorre(QAccessible::queryAccessibleInterface(window),
                           [&](QAccessibleInterface *iface, QQuickItem *item) {
                               if (iface->text(QAccessible::Name) != nombre)
                                   return false;
                               found = item;
                               return true;
                           });
        return found;
    }
    /// The accessible role of that item (-1 when there is none).
    Q_INVOKABLE int rol(QQuickWindow *window, const QString &nombre) const
    {
        return Accesible::rol(buscar(window, nombre));
    }
    /// Runs the press action of that item, as assistive technology would.
    Q_INVOKABLE bool presionar(QQuickWindow *window, const QString &nombre) const
    {
        return Accesible::presiona(buscar(window, nombre));
    }

    /// Runs the press action of an item, as assistive technology would.
    Q_INVOKABLE bool presionarItem(QQuickItem *item) const { return Accesible::presiona(item); }

private:
    Fixture::Kiosko m_kiosko;
};

} // namespace

void kioskQuickTestSetup(QQmlEngine *)
{
    QAccessible::setActive(true);
    qmlRegisterSingletonType<Prueba>("KioskTest", 1, 0, "Prueba",
                                     [](QQmlEngine *, QJSEngine *) { return new Prueba; });
}

#include "quicksetup.moc"
