/*
 * Maps each language choice to its stored code and its label through one constant table. Lookups
 * by choice index the table directly, while lookups by code search it.
 */
#include "app/core/localization/app_locale_preference.h"

#include <array>

namespace torvelina {

namespace {

struct Row {
    AppLocalePreference choice;
    const char* code;
    QString (AppLocalizations::*label)() const;
};

const std::array<Row, 19>& rows() {
    using P = AppLocalePreference;
    using T = AppLocalizations;
    // Row order must match the enum, because rowOf uses the enum value as the index: russian is 1
    // and finds "ru". A new language needs its row at the same position and a larger array size
    // here and in the return type.
    static const std::array<Row, 19> table{{
        {P::system, "system", &T::systemLanguage},     {P::russian, "ru", &T::russianLanguage},
        {P::english, "en", &T::englishLanguage},       {P::kazakh, "kk", &T::kazakhLanguage},
        {P::belarusian, "be", &T::belarusianLanguage}, {P::uzbek, "uz", &T::uzbekLanguage},
        {P::armenian, "hy", &T::armenianLanguage},     {P::moldavian, "ro", &T::moldavianLanguage},
        {P::spanish, "es", &T::spanishLanguage},       {P::portuguese, "pt", &T::portugueseLanguage},
        {P::german, "de", &T::germanLanguage},         {P::turkish, "tr", &T::turkishLanguage},
        {P::chinese, "zh", &T::chineseLanguage},       {P::japanese, "ja", &T::japaneseLanguage},
        {P::french, "fr", &T::frenchLanguage},         {P::ukrainian, "uk", &T::ukrainianLanguage},
        {P::korean, "ko", &T::koreanLanguage},         {P::italian, "it", &T::italianLanguage},
        {P::polish, "pl", &T::polishLanguage},
    }};
    return table;
}

// There is no bounds check, so the choice must be one of the enum's named values.
const Row& rowOf(AppLocalePreference choice) { return rows()[std::size_t(choice)]; }

}  // namespace

const QList<AppLocalePreference>& allAppLocalePreferences() {
    static const QList<AppLocalePreference> all = [] {
        QList<AppLocalePreference> list;
        for (const Row& row : rows()) list.append(row.choice);
        return list;
    }();
    return all;
}

QString appLocaleStoredCode(AppLocalePreference choice) { return QString::fromLatin1(rowOf(choice).code); }

std::optional<QString> appLocaleOf(AppLocalePreference choice) {
    if (choice == AppLocalePreference::system) return std::nullopt;
    return appLocaleStoredCode(choice);
}

AppLocalePreference appLocalePreferenceFromStorage(const std::optional<QString>& stored) {
    if (!stored) return AppLocalePreference::system;
    // The system row can be skipped because a stored "system" falls through to the same result.
    // The comparison is case-sensitive: "ro" gives moldavian, but "RO" gives system.
    for (const Row& row : rows())
        if (row.choice != AppLocalePreference::system && *stored == QLatin1String(row.code))
            return row.choice;
    return AppLocalePreference::system;
}

QString appLocaleLabel(AppLocalePreference choice, const AppLocalizations& table) {
    // The label is a pointer to a member function, so the text comes from the table passed in, not
    // from the language in force.
    return (table.*(rowOf(choice).label))();
}

}  // namespace torvelina
