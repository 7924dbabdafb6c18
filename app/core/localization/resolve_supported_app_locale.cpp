/*
 * Picks the interface language from the user's ordered wishes by comparing canonical language
 * codes.
 */
#include "app/core/localization/resolve_supported_app_locale.h"

#include "app/l10n/locale_code.h"

QString resolveSupportedAppLocale(const std::optional<QStringList>& preferredLocales,
                                  const QStringList& supportedLocales) {
    if (preferredLocales) {
        // Runs parallel to supportedLocales, so an index found here is valid there. With supported
        // codes en, de and preferred codes fr, de, the first gives -1 and the second 1, and the
        // supported locale at 1 is returned as it was written.
        QStringList supportedCodes;
        supportedCodes.reserve(supportedLocales.size());
        for (const QString& supported : supportedLocales) {
            supportedCodes.append(torvelina::l10n::canonicalLanguageCode(supported));
        }
        for (const QString& preferred : *preferredLocales) {
            const QString code = torvelina::l10n::canonicalLanguageCode(preferred);
            if (code.isEmpty()) continue;
            const qsizetype index = supportedCodes.indexOf(code);
            if (index >= 0) return supportedLocales.at(index);
        }
    }
    return QStringLiteral("en");
}
