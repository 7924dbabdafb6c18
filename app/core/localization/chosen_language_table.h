#pragma once
// The text table of the user's language: the language chosen, else the first of the system's
// preferred languages the program has, else English.

#include "app/core/localization/app_locale_preference.h"
#include "app/core/localization/resolve_supported_app_locale.h"
#include "app/l10n/lookup_app_localizations.h"

#include <QStringList>

namespace torvelina {

inline l10n::AppLocalizationsPtr chosenLanguageTable(AppLocalePreference choice, const QStringList& systemLocales) {
    const std::optional<QString> chosen = appLocaleOf(choice);
    const QString code =
        chosen ? *chosen : resolveSupportedAppLocale(systemLocales, AppLocalizations::supportedLocales());
    auto table = lookupAppLocalizations(code);
    if (!table.ok()) table = lookupAppLocalizations(u"en");
    return table.ok() ? table.value() : nullptr;
}

}  // namespace torvelina
