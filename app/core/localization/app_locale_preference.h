#pragma once
// The interface language the user chose: the system's, or one of the 18 languages.

#include "app/l10n/app_localizations.h"

#include <QList>
#include <QString>

#include <optional>

namespace torvelina {

// In the order of the rows on the language page.
enum class AppLocalePreference {
    system,
    russian,
    english,
    kazakh,
    belarusian,
    uzbek,
    armenian,
    moldavian,
    spanish,
    portuguese,
    german,
    turkish,
    chinese,
    japanese,
    french,
    ukrainian,
    korean,
    italian,
    polish,
};

const QList<AppLocalePreference>& allAppLocalePreferences();

// "system", "ru", "en" ... "pl".
QString appLocaleStoredCode(AppLocalePreference choice);

// The language-only locale of a language; none for the system choice.
std::optional<QString> appLocaleOf(AppLocalePreference choice);

// The choice whose stored code equals the text exactly; anything else is the system choice.
AppLocalePreference appLocalePreferenceFromStorage(const std::optional<QString>& stored);

// The row's label: the table's name for "system", else the language's own name.
QString appLocaleLabel(AppLocalePreference choice, const AppLocalizations& table);

}  // namespace torvelina
