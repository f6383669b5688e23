/*
 * Gives a locale its text form and answers the delegate's questions from the fixed list of
 * languages.
 */
#include "frame/applocalizations.h"

QString AppLocale::toString() const
{
    return countryCode ? languageCode + QLatin1Char('_') + *countryCode : languageCode;
}

bool AppLocalizationsDelegate::isSupported(const AppLocale &locale) const
{
    // The match is on the whole text: "en" and "en_" pass, "en_US" does not.
    QString text = locale.toString();
    if (text.endsWith(QLatin1Char('_')))
        text.chop(1);
    return AppLocalizations::languages().contains(text);
}

std::unique_ptr<AppLocalizations> AppLocalizationsDelegate::load(const AppLocale &) const
{
    return std::make_unique<AppLocalizations>();
}

bool AppLocalizationsDelegate::shouldReload(const AppLocalizationsDelegate &) const
{
    return false;
}
