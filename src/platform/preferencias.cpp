#include "platform/preferencias.h"

#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

namespace {

QMutex &escritosMutex()
{
    static QMutex m;
    return m;
}

/// The files some store in this process has written to (or removed from).
QSet<QString> &escritos()
{
    static QSet<QString> s;
    return s;
}

QString clave(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

bool escrito(const QString &path)
{
    const QMutexLocker lock(&escritosMutex());
    return escritos().contains(clave(path));
}

} // namespace

Preferencias::Preferencias()
    : Preferencias(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/Tembrio/kiosk.ini"))
{
}

Preferencias::Preferencias(const QString &iniPath) : m_path(iniPath) {}

Preferencias::~Preferencias() = default;

QSettings &Preferencias::settings() const
{
    if (!m_settings)
        m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    return *m_settings;
}

const LecturaIni::Valores *Preferencias::lectura() const
{
    if (escrito(m_path)) {
        m_lectura.reset();
        return nullptr;
    }
    if (!m_leida) {
        m_leida = true;
        m_lectura = m_lecturaPrevia.valid() ? m_lecturaPrevia.get() : LecturaIni::lee(m_path);
    }
    return m_lectura ? &*m_lectura : nullptr;
}

void Preferencias::usaLectura(std::future<std::optional<LecturaIni::Valores>> lectura)
{
    if (!m_leida)
        m_lecturaPrevia = std::move(lectura);
}

void Preferencias::escribe()
{
    m_lectura.reset();
    const QMutexLocker lock(&escritosMutex());
    escritos().insert(clave(m_path));
}

const LecturaIni::Valores *Preferencias::lecturaDe(const QString &key) const
{
    // Keys with a group or an escape are QSettings' alone.
    if (key.contains(QLatin1Char('/')) || key.contains(QLatin1Char('\\')))
        return nullptr;
    return lectura();
}

QVariant Preferencias::valor(const QString &key) const
{
    if (const LecturaIni::Valores *valores = lecturaDe(key)) {
        const auto it = valores->constFind(key);
        if (it == valores->cend())
            return {};
        return QString::fromUtf8(*it);
    }
    return settings().value(key);
}

std::optional<QString> Preferencias::getString(const QString &key) const
{
    const QVariant v = valor(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

std::optional<QByteArray> Preferencias::getUtf8(const QString &key) const
{
    if (const LecturaIni::Valores *valores = lecturaDe(key)) {
        const auto it = valores->constFind(key);
        if (it == valores->cend())
            return std::nullopt;
        return *it;
    }
    if (const std::optional<QString> texto = getString(key))
        return texto->toUtf8();
    return std::nullopt;
}

namespace {
/// True when `actual` is exactly the text `value`.
bool guardado(const QVariant &actual, const QString &value)
{
    return actual.typeId() == QMetaType::QString && actual.toString() == value;
}
} // namespace

void Preferencias::setString(const QString &key, const QString &value)
{
    // Writing the same text again would change nothing but still rewrite the whole file, which
    // holds the catalogue cache (megabytes with a large menu), on the user-interface thread.
    if (guardado(valor(key), value))
        return;
    escribe();
    settings().setValue(key, value);
}

std::optional<double> Preferencias::getDouble(const QString &key) const
{
    const QVariant v = valor(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

void Preferencias::setDouble(const QString &key, double value)
{
    // Stored as its shortest exact text so that the next run reads back the same real.
    const QString texto = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (guardado(valor(key), texto))
        return;
    escribe();
    settings().setValue(key, texto);
}

void Preferencias::remove(const QString &key)
{
    escribe();
    settings().remove(key);
}

void Preferencias::sync()
{
    if (m_settings)
        m_settings->sync();
}

QString Preferencias::fileName() const
{
    // As QSettings names it, without making one (which reads the file).
    return QFileInfo(m_path).absoluteFilePath();
}
