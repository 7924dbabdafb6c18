// Choosing a table for a locale, canonical language codes and the preferred-list resolution.

#include "app/core/localization/resolve_supported_app_locale.h"
#include "app/l10n/locale_code.h"
#include "app/l10n/lookup_app_localizations.h"

#include <gtest/gtest.h>

using torvelina::l10n::canonicalLanguageCode;
using torvelina::l10n::isSupportedAppLocale;

TEST(LocaleCode, CanonicalFormReplacesDeprecatedCodesAndDropsScriptAndCountry) {
    // Both separators are accepted and case is ignored: "zh_Hant" and "zh-Hant-TW" give "zh", "RU"
    // gives "ru". Deprecated codes are mapped, as "iw" to "he", even where the app has no table
    // for the result. The empty name and the "C" locale name no language and give an empty code.
    const std::pair<const char*, const char*> cases[] = {
        {"mo", "ro"},         {"iw", "he"},      {"in", "id"},    {"ji", "yi"},    {"jw", "jv"},
        {"zh-Hant-TW", "zh"}, {"zh_Hant", "zh"}, {"en_GB", "en"}, {"en-US", "en"}, {"pt-PT", "pt"},
        {"uk_UA", "uk"},      {"RU", "ru"},      {"", ""},        {"C", ""},
    };
    for (const auto& [locale, code] : cases) {
        EXPECT_EQ(canonicalLanguageCode(QString::fromLatin1(locale)), QString::fromLatin1(code)) << locale;
    }
}

TEST(LookupAppLocalizations, ChoosesTheTableByLanguageAlone) {
    // The country never picks another table: "en-GB" and "en-US" share "en". "mo" passes through
    // the canonical form and gets the Romanian table.
    const std::pair<const char*, const char*> cases[] = {
        {"en-GB", "en"},      {"en-US", "en"}, {"en", "en"},    {"pt-PT", "pt"}, {"zh-Hant", "zh"},
        {"zh-Hant-TW", "zh"}, {"mo", "ro"},    {"ru_RU", "ru"}, {"uk-UA", "uk"},
    };
    for (const auto& [locale, code] : cases) {
        auto table = lookupAppLocalizations(QString::fromLatin1(locale));
        ASSERT_TRUE(table.ok()) << locale;
        EXPECT_EQ(table.value()->localeName(), QString::fromLatin1(code)) << locale;
    }
    EXPECT_EQ(lookupAppLocalizations(u"ru").value()->systemLanguage(), QString::fromUtf8("Системный"));
    EXPECT_EQ(lookupAppLocalizations(u"en").value()->systemLanguage(), QStringLiteral("System"));
}

TEST(LookupAppLocalizations, EveryOneOfThe18LanguagesGetsATableUnderItsOwnCode) {
    // Checked before the loop, because a shortened list would otherwise pass with fewer languages
    // tested. Adding a language means raising this number.
    ASSERT_EQ(AppLocalizations::supportedLocales().size(), 18);
    for (const QString& code : AppLocalizations::supportedLocales()) {
        auto table = lookupAppLocalizations(code);
        ASSERT_TRUE(table.ok()) << code.toStdString();
        EXPECT_EQ(table.value()->localeName(), code);
    }
}

TEST(LookupAppLocalizations, AnUnsupportedLanguageFailsNamingTheLocale) {
    for (const char* locale : {"sr", "nl-BE", "xx", ""}) {
        auto table = lookupAppLocalizations(QString::fromLatin1(locale));
        ASSERT_FALSE(table.ok()) << locale;
        // The message quotes the locale with an underscore, so "nl-BE" is expected as "nl_BE". The
        // other names have no separator and appear as given.
        const std::string prefix =
            std::string("AppLocalizations.delegate failed to load unsupported locale \"") +
            (std::string(locale) == "nl-BE" ? "nl_BE" : locale) + "\". ";
        // rfind with position 0 can match only at the start, which makes this a starts-with test
        // that does not search the rest of the message.
        EXPECT_EQ(table.errorMessage().rfind(prefix, 0), 0u) << table.errorMessage();
        // Some explanation has to follow the fixed prefix; its wording is left open.
        EXPECT_GT(table.errorMessage().size(), prefix.size());
    }
}

// Support is judged on the canonical code, so "uk-UA" and the deprecated "mo" count as supported.
// An empty name does not.
TEST(LookupAppLocalizations, IsSupported) {
    EXPECT_FALSE(isSupportedAppLocale(u"sr"));
    EXPECT_FALSE(isSupportedAppLocale(u"nl"));
    EXPECT_FALSE(isSupportedAppLocale(u""));
    EXPECT_TRUE(isSupportedAppLocale(u"uk-UA"));
    EXPECT_TRUE(isSupportedAppLocale(u"mo"));
}

TEST(ResolveSupportedAppLocale, FirstPreferredLanguageWithATableWins) {
    const QStringList& supported = AppLocalizations::supportedLocales();
    // The user's order decides: "fr-CA" before "de-DE" gives "fr". Entries without a table are
    // skipped, so {"sr", "it"} gives "it" and {"", "pt_BR"} gives "pt". When nothing matches, or
    // the list is empty or absent, the result is "en". What comes back is the supported code, not
    // the preferred name as written.
    const std::pair<std::optional<QStringList>, const char*> cases[] = {
        {QStringList{"fr-CA", "de-DE"}, "fr"},
        {QStringList{"sr", "it"}, "it"},
        {QStringList{"sr"}, "en"},
        {QStringList{}, "en"},
        {std::nullopt, "en"},
        {QStringList{"zh-Hant-TW"}, "zh"},
        {QStringList{"mo"}, "ro"},
        {QStringList{"", "pt_BR"}, "pt"},
    };
    for (const auto& [preferred, expected] : cases) {
        EXPECT_EQ(resolveSupportedAppLocale(preferred, supported), QString::fromLatin1(expected))
            << (preferred ? preferred->join(',').toStdString() : "absent");
    }
}
