/*
 * Finds the text table for a locale by its canonical language code. The list of supported codes
 * decides first, then the registry supplies the table, and a miss at either step ends in the same
 * failure message.
 */
#include "app/l10n/lookup_app_localizations.h"

#include "app/l10n/app_localizations_registry.h"
#include "app/l10n/locale_code.h"

// Built on the first call and shared afterwards, so the returned reference stays valid.
const QStringList& AppLocalizations::supportedLocales() {
    static const QStringList codes{
        QStringLiteral("be"), QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"),
        QStringLiteral("fr"), QStringLiteral("hy"), QStringLiteral("it"), QStringLiteral("ja"),
        QStringLiteral("kk"), QStringLiteral("ko"), QStringLiteral("pl"), QStringLiteral("pt"),
        QStringLiteral("ro"), QStringLiteral("ru"), QStringLiteral("tr"), QStringLiteral("uk"),
        QStringLiteral("uz"), QStringLiteral("zh"),
    };
    return codes;
}

namespace torvelina::l10n {

Result<AppLocalizationsPtr> lookupAppLocalizations(QStringView locale) {
    // An unreadable locale gives an empty code, which equals no entry and so reaches the failure
    // below.
    const QString code = canonicalLanguageCode(locale);
    for (const QString& supported : AppLocalizations::supportedLocales()) {
        if (supported != code) continue;
        if (std::unique_ptr<AppLocalizations> own = makeOwnTable(supported))
            return AppLocalizationsPtr(std::move(own));
        // A listed language whose table is not there yet also fails; no other language is
        // substituted.
        break;
    }
    return Result<AppLocalizationsPtr>::failure(
        "AppLocalizations.delegate failed to load unsupported locale \"" +
        localeDisplayName(locale).toStdString() +
        "\". Pass a locale whose language is one of AppLocalizations::supportedLocales(): " +
        AppLocalizations::supportedLocales().join(QStringLiteral(", ")).toStdString() + ".");
}

bool isSupportedAppLocale(QStringView locale) {
    // Checks the list alone and creates no table.
    const QString code = canonicalLanguageCode(locale);
    return !code.isEmpty() && AppLocalizations::supportedLocales().contains(code);
}

}  // namespace torvelina::l10n
