// Gives the dialog test a MensajesProvider to open dialogs with.
#include "backend/mensajesprovider.h"

#include <QQmlEngine>

namespace {
/// Opens dialogs for the QML test and remembers what they reported.
class DialogProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(MensajesProvider *mensajes READ mensajes CONSTANT)
    Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
public:
    MensajesProvider *mensajes() { return &m_mensajes; }
    QVariantList results() const { return m_results; }
    Q_INVOKABLE void openSimple(const QString &title)
    {
        // The callback runs later, when the dialog reports, and uses this; the provider is a
        // member, so it does not outlive the probe.
        m_mensajes.mensaje(title, [this](bool r) { m_results.append(r); emit resultsChanged(); });
    }
    Q_INVOKABLE void openDetailed(const QString &title, const QString &content)
    {
        m_mensajes.mensajeExtendido(title, content, [this](bool r) { m_results.append(r); emit resultsChanged(); });
    }
    Q_INVOKABLE void openTwoActions(const QString &title)
    {
        DialogSpec spec;
        spec.title = title;
        spec.content = QStringLiteral("No se pudo establecer conexión");
        spec.actions = {DialogAction(QStringLiteral("Reintentar"), true), DialogAction(QStringLiteral("Aceptar"))};
        m_mensajes.alert(spec, [this](int i) { m_results.append(i); emit resultsChanged(); });
    }
signals:
    void resultsChanged();

private:
    MensajesProvider m_mensajes;
    // Holds mixed types in the order the callbacks run: a bool from the two simpler calls, an int
    // from alert().
    QVariantList m_results;
};
} // namespace

void kioskQuickTestSetup(QQmlEngine *)
{
    // The registration is global to the process, so the engine passed in is not needed. The lambda
    // makes the probe when QML first uses the singleton, and the QML engine owns the object from
    // then on.
    qmlRegisterSingletonType<DialogProbe>("KioskTest", 1, 0, "Probe",
                                          [](QQmlEngine *, QJSEngine *) { return new DialogProbe; });
}

#include "dialogsetup.moc"
