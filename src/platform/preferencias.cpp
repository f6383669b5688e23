#include "preferencias.h"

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

void Preferencias::setString(const QString &key, const QString &value)
{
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
    m_settings->setValue(key, QString::number(value, 'g', QLocale::FloatingPointShortest));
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
