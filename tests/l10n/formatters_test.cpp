// The number formatters: separator and unit words follow the table L10n holds.

#include "app/core/localization/formatters.h"
#include "app/core/localization/l10n.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Shared fixture for the formatter tests. The formatters take no language argument and read the
// table L10n holds, so a test picks its language with useLanguage before it formats anything.
class Formatters : public ::testing::Test {
protected:
    // L10n keeps its table in static state shared by the whole process. Without this reset a test
    // would start in the language the previous one left behind.
    void TearDown() override { L10n::resetToStartupStateForTests(); }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
    // calling test runs on with the old table. It also keeps value() from being read on a failed
    // lookup.
    static void useLanguage(const char* code) {
        auto table = lookupAppLocalizations(QString::fromLatin1(code));
        ASSERT_TRUE(table.ok()) << code;
        L10n::sync(table.value());
    }
};

// The call is stored as a function, not as a finished string, because the case array is built
// before any language is set. Each row formats only after its own useLanguage.
struct Case {
    const char* language;
    std::function<QString()> format;
    const char* expected;
};

}  // namespace

TEST_F(Formatters, FollowTheLanguageInForce) {
    // The rows pin the rounding and sign rules. Halves move away from zero: 127.5 gives 128 and
    // -0.5 gives -1. The plus sign follows the value before rounding, so 0.04 shows "+0.0" while
    // an exact 0 has no sign. fmtKhz drops a zero decimal, 44.0 giving "44 kHz" beside "44.1 kHz".
    // Chinese takes the point, Japanese and Korean the comma.
    const Case cases[] = {
        {"en", [] { return fmtNum(3.14159); }, "3.1"},
        {"en", [] { return fmtNum(2, 0); }, "2"},
        {"en", [] { return fmtNum(1.5); }, "1.5"},
        {"en", [] { return fmtNum(-1234567.891, 2); }, "-1234567.89"},
        {"en", [] { return fmtDb(3); }, "+3.0 dB"},
        {"en", [] { return fmtDb(-2.5); }, "-2.5 dB"},
        {"en", [] { return fmtDb(0); }, "0.0 dB"},
        {"en", [] { return fmtDb(0.04); }, "+0.0 dB"},
        {"en", [] { return fmtDb(6, 0); }, "+6 dB"},
        {"en", [] { return fmtKhz(44.1); }, "44.1 kHz"},
        {"en", [] { return fmtKhz(48); }, "48 kHz"},
        {"en", [] { return fmtKhz(44.0); }, "44 kHz"},
        {"en", [] { return fmtKhz(88.2); }, "88.2 kHz"},
        {"en", [] { return fmtKbps(319.6); }, "320 kbps"},
        {"en", [] { return fmtKbps(127.5); }, "128 kbps"},
        {"en", [] { return fmtKbps(-0.5); }, "-1 kbps"},
        {"en", [] { return fmtKbps(0); }, "0 kbps"},
        {"en", [] { return fmtKbps(12345.4); }, "12345 kbps"},
        {"en", [] { return fmtSeconds(2.5); }, "2.5 s"},
        {"zh", [] { return fmtNum(1.5); }, "1.5"},
        {"ja", [] { return fmtNum(1.5); }, "1,5"},
        {"ko", [] { return fmtNum(1.5); }, "1,5"},
        {"de", [] { return fmtNum(3.14159); }, "3,1"},
        {"ru", [] { return fmtNum(3.14159); }, "3,1"},
        {"ru", [] { return fmtDb(3); }, "+3,0 дБ"},
        {"ru", [] { return fmtKhz(44.1); }, "44,1 кГц"},
        {"ru", [] { return fmtKhz(48); }, "48 кГц"},
        {"ru", [] { return fmtKbps(319.6); }, "320 кбит/с"},
        {"ru", [] { return fmtSeconds(2.5); }, "2,5 с"},
    };
    for (const Case& c : cases) {
        useLanguage(c.language);
        EXPECT_EQ(c.format(), QString::fromUtf8(c.expected)) << c.language << " " << c.expected;
    }
}

TEST_F(Formatters, BeforeTheFirstSyncTheRussianTableIsInForce) {
    // Makes the starting point explicit, so the test does not depend on which tests ran earlier.
    L10n::resetToStartupStateForTests();
    EXPECT_EQ(L10n::current().localeName(), QStringLiteral("ru"));
    EXPECT_EQ(L10n::languageCode(), QStringLiteral("ru"));
    EXPECT_TRUE(L10n::usesDecimalComma());
    EXPECT_EQ(fmtNum(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(fmtDb(-2.5), QString::fromUtf8("-2,5 дБ"));

    useLanguage("en");
    EXPECT_EQ(fmtNum(1.5), QStringLiteral("1.5"));
    EXPECT_FALSE(L10n::usesDecimalComma());
}

TEST_F(Formatters, SyncWithNoTableKeepsTheTableInForce) {
    useLanguage("en");
    // A null table is ignored rather than clearing the language, so current() still has a table to
    // refer to.
    L10n::sync(nullptr);
    EXPECT_EQ(L10n::languageCode(), QStringLiteral("en"));
}

TEST_F(Formatters, ValuesThatAreNotNumbersStayReadable) {
    useLanguage("en");
    // fmtNum spells NaN out, while fmtKbps shows it as 0. Infinity keeps its word and sign, and
    // the unit still follows.
    EXPECT_EQ(fmtNum(std::nan("")), QStringLiteral("NaN"));
    EXPECT_EQ(fmtDb(-INFINITY), QStringLiteral("-Infinity dB"));
    EXPECT_EQ(fmtKbps(std::nan("")), QStringLiteral("0 kbps"));
    EXPECT_EQ(fmtKhz(INFINITY), QStringLiteral("Infinity kHz"));
}

TEST_F(Formatters, ATableReadBeforeAChangeOfLanguageStaysUsable) {
    // The fixture leaves the startup table in force, so this reference is to the Russian one. Two
    // language changes follow, which would expose a table kept alive only until the next sync.
    const AppLocalizations& russian = L10n::current();
    useLanguage("en");
    useLanguage("de");
    EXPECT_EQ(russian.unitDb(), QString::fromUtf8("дБ"));
    useLanguage("ru");
    // Compares addresses, not texts: looking Russian up again must give the very same object that
    // served at startup.
    EXPECT_EQ(&L10n::current(), &russian);
}
