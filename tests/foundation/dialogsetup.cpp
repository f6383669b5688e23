// Gives the dialog test a MensajesProvider to open dialogs with.
#include "backend/mensajesprovider.h"

#include "frame/apptheme.h"

#include <QColor>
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
        m_mensajes.mensaje(title, [this](bool r) { m_results.append(r); emit resultsChanged(); });
    }
    Q_INVOKABLE void openDetailed(const QString &title, const QString &content)
    {
        m_mensajes.mensajeExtendido(title, content, [this](bool r) { m_results.append(r); emit resultsChanged(); });
    }
    Q_INVOKABLE void openTwoActions(const QString &title)
    {
        DialogDescription descripcion;
        descripcion.title = title;
        descripcion.content = QStringLiteral("No se pudo establecer conexión");
        descripcion.actions = {DialogAction(QStringLiteral("Reintentar"), true), DialogAction(QStringLiteral("Aceptar"))};
        m_mensajes.alert(descripcion, [this](int i) { m_results.append(i); emit resultsChanged(); });
    }
    /// A dialog as the kiosk's callers build them: `actions` holds {text, destructive, fontSize,
    /// primary} maps; `choices` makes it a dialog in the standard look.
    Q_INVOKABLE void openSpec(const QString &title, const QString &content, int titleSize,
                              const QVariantList &actions, const QStringList &choices = {},
                              int choiceSize = 0)
    {
        DialogDescription descripcion;
        descripcion.title = title;
        descripcion.content = content;
        descripcion.titleSize = titleSize;
        descripcion.choices = choices;
        descripcion.choiceSize = choiceSize;
        if (!choices.isEmpty())
            descripcion.look = DialogDescription::Look::Standard;
        for (const QVariant &v : actions) {
            const QVariantMap a = v.toMap();
            descripcion.actions.append(
                DialogAction(a.value("text").toString(), a.value("destructive").toBool(),
                             a.value("primary").toBool() ? AppTheme::theme().primary : QColor(),
                             a.value("fontSize").toInt()));
        }
        m_mensajes.alert(descripcion, [this](int i) {
            m_results.append(i);
            emit resultsChanged();
        });
    }
    /// Where the fit test leaves a picture of every dialog it checks (KIOSK_DIALOG_SHOTS), or "".
    Q_INVOKABLE QString shotsFolder() const { return qEnvironmentVariable("KIOSK_DIALOG_SHOTS"); }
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
