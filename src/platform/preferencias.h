#pragma once

#include "platform/lecturaini.h"

#include <QSettings>
#include <QString>

#include <future>
#include <memory>
#include <optional>

/// The key-value preferences store: texts and reals in an INI file in the per-user configuration
/// location (on Linux it honours XDG_CONFIG_HOME). Writes are not waited for; QSettings' in-memory
/// copy serves reads at once and reaches the file shortly after.
///
/// Until something is written to its file in this process, the store answers from a quick read
/// of the file (LecturaIni) instead of QSettings' own, which parses every value of the file,
/// megabytes with a large menu's catalogue cache, before it answers anything. A start that
/// finds every value as it was writes nothing and so never needs that parse. From the first
/// write on (by any store on the same file) QSettings answers, as before.
class Preferencias {
public:
    /// The store of this user.
    Preferencias();
    /// A store in an explicit file (tests hand in a temporary file).
    explicit Preferencias(const QString &iniPath);
    ~Preferencias();

    [[nodiscard]] std::optional<QString> getString(const QString &key) const;
    /// The same text as UTF-8: the file's own bytes while the quick read answers (no copy, no
    /// conversion: megabytes for the catalogue cache), otherwise getString's text converted.
    [[nodiscard]] std::optional<QByteArray> getUtf8(const QString &key) const;
    void setString(const QString &key, const QString &value);

    /// A real; a real written by an earlier run comes back from the file as text and is converted.
    /// A value that is not a number reads as absent.
    [[nodiscard]] std::optional<double> getDouble(const QString &key) const;
    void setDouble(const QString &key, double value);

    /// The quick read of the file is `lectura`, made ahead elsewhere (MemoriaPrevia reads the
    /// file anyway), rather than a read of its own.
    void usaLectura(std::future<std::optional<LecturaIni::Valores>> lectura);

    void remove(const QString &key);
    /// Writes pending changes to the file now.
    void sync();
    [[nodiscard]] QString fileName() const;

private:
    /// The value under `key` as the file's text, from the quick read while it serves, otherwise
    /// from QSettings.
    [[nodiscard]] QVariant valor(const QString &key) const;
    /// QSettings on the file, made when first needed.
    [[nodiscard]] QSettings &settings() const;
    /// The quick read of the file, while it may answer: nothing written to the file yet in this
    /// process, and a file the quick reader follows.
    [[nodiscard]] const LecturaIni::Valores *lectura() const;
    /// The quick read, when it may answer for `key`.
    [[nodiscard]] const LecturaIni::Valores *lecturaDe(const QString &key) const;
    /// Something is about to be written: QSettings answers from now on, here and in every other
    /// store on this file.
    void escribe();

    QString m_path;
    mutable std::unique_ptr<QSettings> m_settings;
    mutable std::optional<LecturaIni::Valores> m_lectura;
    mutable std::future<std::optional<LecturaIni::Valores>> m_lecturaPrevia;
    mutable bool m_leida = false;
};
