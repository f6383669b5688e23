#pragma once

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

/// The key-value preferences store: texts and reals in an INI file in the per-user configuration
/// location (on Linux it honours XDG_CONFIG_HOME). Writes are not waited for; QSettings' in-memory
/// copy serves reads at once and reaches the file shortly after.
class Preferencias {
public:
    /// The store of this user.
    Preferencias();
    /// A store in an explicit file (tests hand in a temporary file).
    explicit Preferencias(const QString &iniPath);

    [[nodiscard]] std::optional<QString> getString(const QString &key) const;
    void setString(const QString &key, const QString &value);

    /// A real; a real written by an earlier run comes back from the file as text and is converted.
    /// A value that is not a number reads as absent.
    [[nodiscard]] std::optional<double> getDouble(const QString &key) const;
    void setDouble(const QString &key, double value);

    void remove(const QString &key);
    /// Writes pending changes to the file now.
    void sync();
    [[nodiscard]] QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};
