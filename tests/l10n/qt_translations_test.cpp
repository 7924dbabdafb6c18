// Qt's own controls follow the interface language where Qt ships a translation.

#include "app/core/localization/qt_translations.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace {

// The lookup goes through the translators installed at the moment of the call, so every call shows
// the current language. With no match it returns the source text, "Cancel".
QString qtCancel() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

}  // namespace

TEST(QtTranslations, StandardButtonsFollowTheLanguage) {
    // The return value tells whether Qt has a translation for the language; the button text then
    // proves that it took effect.
    ASSERT_TRUE(installQtTranslations(QStringLiteral("ru")));
    EXPECT_EQ(qtCancel(), QString::fromUtf8("Отмена"));

    ASSERT_TRUE(installQtTranslations(QStringLiteral("de")));
    EXPECT_EQ(qtCancel(), QStringLiteral("Abbrechen"));

    // Languages Qt has no translation for, and English, fall back to Qt's own English.
    EXPECT_FALSE(installQtTranslations(QStringLiteral("hy")));
    // German was installed just before, so this also shows that a language without a translation
    // removes the previous one instead of leaving it in place.
    EXPECT_EQ(qtCancel(), QStringLiteral("Cancel"));
    EXPECT_FALSE(installQtTranslations(QStringLiteral("en")));
    EXPECT_EQ(qtCancel(), QStringLiteral("Cancel"));
}

TEST(QtTranslations, EachLanguageOfItsOwnTable) {
    const std::pair<const char*, const char*> cases[] = {
        {"de", "Abbrechen"}, {"es", "Cancelar"}, {"fr", "Annuler"}, {"it", "Annulla"},
        {"pl", "Anuluj"},    {"pt", "Cancelar"}, {"tr", "İptal"},
    };
    // The rows run one after another in the same application, so each also checks that the
    // translation before it no longer answers.
    for (const auto& [code, cancel] : cases) {
        EXPECT_TRUE(installQtTranslations(QString::fromLatin1(code))) << code;
        EXPECT_EQ(qtCancel(), QString::fromUtf8(cancel)) << code;
    }
    // Qt ships no Romanian translation: its dialogs stay English under Romanian.
    EXPECT_FALSE(installQtTranslations(QStringLiteral("ro")));
    EXPECT_EQ(qtCancel(), QStringLiteral("Cancel"));
}

TEST(QtTranslations, RegionalFilesForPortugueseAndChinese) {
    // Most codes go straight into the file name, as "uk" does, but Portuguese and Chinese need a
    // region added.
    EXPECT_EQ(qtTranslationName(QStringLiteral("pt")), QStringLiteral("qtbase_pt_BR"));
    EXPECT_EQ(qtTranslationName(QStringLiteral("zh")), QStringLiteral("qtbase_zh_CN"));
    EXPECT_EQ(qtTranslationName(QStringLiteral("uk")), QStringLiteral("qtbase_uk"));
    EXPECT_TRUE(installQtTranslations(QStringLiteral("pt")));
    EXPECT_TRUE(installQtTranslations(QStringLiteral("zh")));
    // An empty language is a valid call that installs nothing and returns false.
    EXPECT_FALSE(installQtTranslations(QString()));
}

#include "app/core/localization/l10n.h"

TEST(QtTranslations, FollowTheTableL10nHolds) {
    // Nothing here calls installQtTranslations directly: L10n::sync has to bring Qt's translation
    // along with the table.
    L10n::sync(lookupAppLocalizations(u"uk").value());
    EXPECT_EQ(qtCancel(), QString::fromUtf8("Скасувати"));
    L10n::sync(lookupAppLocalizations(u"en").value());
    EXPECT_EQ(qtCancel(), QStringLiteral("Cancel"));
    // These tests have no fixture to clean up after them, so the startup table is put back by
    // hand.
    L10n::resetToStartupStateForTests();
}
