#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

/// A locale as the toolkit names it: a language code and, where there is one, a country code.
struct AppLocale {
    QString languageCode;
    std::optional<QString> countryCode;

    /// "en", or the language and the country joined with "_" ("en_US"; "en_" for an empty country).
    [[nodiscard]] QString toString() const;
};

/// The localisation holder: every text of the kiosk is a fixed Spanish literal, so it holds nothing
/// the screens read; it only says which language codes are supported.
class AppLocalizations {
public:
    [[nodiscard]] static QStringList languages() { return {QStringLiteral("en")}; }
};

/// The toolkit's localisation delegate for AppLocalizations.
class AppLocalizationsDelegate {
public:
    /// True when the locale's text form, less one trailing "_", is one of the supported codes.
    [[nodiscard]] bool isSupported(const AppLocale &locale) const;
    /// A new AppLocalizations, complete at once.
    [[nodiscard]] std::unique_ptr<AppLocalizations> load(const AppLocale &locale) const;
    [[nodiscard]] bool shouldReload(const AppLocalizationsDelegate &old) const;
};
