// Hand-written plural rules against ICU's CLDR rules for every interface language.

#include "app/l10n/plural_rules.h"

#include <QString>

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <memory>
#include <string>

using torvelina::l10n::pluralCategory;
using torvelina::l10n::pluralCategoryName;

namespace {

// The cast selects ICU's overload for double. The counts tested reach 1,000,000,000, which a
// double holds exactly, so the category is that of the whole number.
std::string icuCategory(const icu::PluralRules& rules, qint64 count) {
    std::string name;
    rules.select(double(count)).toUTF8String(name);
    return name;
}

}  // namespace

TEST(PluralRules, AgreeWithIcuForEveryLanguage) {
    const char* languages[] = {"be", "de", "en", "es", "fr", "hy", "it", "ja", "kk",
                               "ko", "pl", "pt", "ro", "ru", "tr", "uk", "uz", "zh"};
    for (const char* language : languages) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(language), status));
        // The rules pointer may be used only once ICU reports success.
        ASSERT_TRUE(U_SUCCESS(status)) << language;
        const QString name = QString::fromLatin1(language);
        int mismatches = 0;
        auto check = [&](qint64 count) {
            const std::string expected = icuCategory(*rules, count);
            const std::string actual = pluralCategoryName(pluralCategory(name, count));
            // The counter grows only on a mismatch, and the first five are printed. A broken rule
            // therefore does not flood the log, while the check after the loops still reports the
            // total.
            if (expected != actual && ++mismatches <= 5) {
                ADD_FAILURE() << language << " " << count << ": ICU " << expected << ", ours " << actual;
            }
        };
        for (qint64 count = 0; count <= 10000; ++count) check(count);
        // Round millions are tested apart because CLDR gives them a category of their own in some
        // languages, French among them, and the loop above stops at 10,000.
        for (qint64 millions = 1; millions <= 1000; ++millions) check(millions * 1000000);
        EXPECT_EQ(mismatches, 0) << language;
    }
}

TEST(PluralRules, RegionalNamesFallBackToTheirLanguageAndUnknownNamesToOther) {
    EXPECT_EQ(pluralCategory(u"pt_BR", 0), torvelina::l10n::PluralCategory::One);
    EXPECT_EQ(pluralCategory(u"ru-RU", 22), torvelina::l10n::PluralCategory::Few);
    EXPECT_EQ(pluralCategory(u"xx", 1), torvelina::l10n::PluralCategory::Other);
    EXPECT_EQ(pluralCategory(u"", 1), torvelina::l10n::PluralCategory::Other);
    // The sign is disregarded: -21 is treated as 21, which ends in 1 but not in 11, hence One.
    EXPECT_EQ(pluralCategory(u"ru", -21), torvelina::l10n::PluralCategory::One);
    // The magnitude of INT64_MIN does not fit in qint64, so a plain negation would overflow. The
    // expected result is the one for INT64_MAX.
    EXPECT_EQ(pluralCategory(u"ru", INT64_MIN), pluralCategory(u"ru", INT64_MAX));
}
