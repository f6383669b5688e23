#include "platform/preferencias.h"

#include <QLocale>
#include <QStandardPaths>

Preferencias::Preferencias()
    : m_settings(std::make_unique<QSettings>(
          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
              QStringLiteral("/Tembrio/kiosk.ini"),
          QSettings::IniFormat))
{
}

Preferencias::Preferencias(const QString &iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

std::optional<QString> Preferencias::getString(const QString &key) const
{
    const QVariant v = m_settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

namespace {
/// True when `key` already holds exactly the text `value`.
bool guardado(const QSettings &settings, const QString &key, const QString &value)
{
    const QVariant actual = settings.value(key);
    return actual.typeId() == QMetaType::QString && actual.toString() == value;
}
} // namespace

void Preferencias::setString(const QString &key, const QString &value)
{
    // Writing the same text again would change nothing but still rewrite the whole file, which
    // holds the catalogue cache (megabytes with a large menu), on the user-interface thread.
    if (guardado(*m_settings, key, value))
        return;
    m_settings->setValue(key, value);
}

std::optional<double> Preferencias::getDouble(const QString &key) const
{
    const QVariant v = m_settings->value(key);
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
    if (guardado(*m_settings, key, texto))
        return;
    m_settings->setValue(key, texto);
}

void Preferencias::remove(const QString &key)
{
    m_settings->remove(key);
}

void Preferencias::sync()
{
    m_settings->sync();
}

QString Preferencias::fileName() const
{
    return m_settings->fileName();
}
