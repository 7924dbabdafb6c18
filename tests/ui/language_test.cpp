/*
 * Checks how the stored language code turns into a preference, how the controller publishes and
 * saves a choice, and how the selection page redraws itself in the new language. A choice travels
 * from a clicked row to the controller, then to its listeners, which swap the localization table,
 * and it ends as a short code in the preferences. The tests read that code back both from the live
 * store and from a reloaded one. They share one storage key and one fixed order of preferences,
 * with system at index 0.
 */
#include "app/core/localization/app_locale_controller.h"
#include "app/core/localization/l10n.h"
#include "app/core/localization/language_selection_page.h"
#include "app/core/localization/localization_scope.h"
#include "ui_test_support.h"

#include <QTest>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using testing::TempPreferences;

// Must equal the key the controller itself uses, because the tests plant, remove and read the
// value directly in the store.
const QString kKey = QStringLiteral("app_locale_preference_v1");

TEST(AppLocalePreference, OnlyExactStoredCodesAreRecognised) {
    struct Case {
        std::optional<QString> stored;
        AppLocalePreference expected;
    };
    // Matching is exact: "RU", "ru-RU" and "ru_RU" all fall back to system rather than to russian,
    // as do a missing value and an empty one.
    const Case cases[] = {
        {std::nullopt, AppLocalePreference::system},
        {QStringLiteral("system"), AppLocalePreference::system},
        {QStringLiteral("RU"), AppLocalePreference::system},
        {QStringLiteral("ru-RU"), AppLocalePreference::system},
        {QStringLiteral("ru_RU"), AppLocalePreference::system},
        {QStringLiteral(""), AppLocalePreference::system},
        {QStringLiteral("ru"), AppLocalePreference::russian},
        {QStringLiteral("ro"), AppLocalePreference::moldavian},
        {QStringLiteral("pl"), AppLocalePreference::polish},
    };
    for (const Case& c : cases)
        EXPECT_EQ(appLocalePreferenceFromStorage(c.stored), c.expected)
            << c.stored.value_or("(none)").toStdString();
    EXPECT_EQ(appLocaleOf(AppLocalePreference::moldavian), QStringLiteral("ro"));
    // System has no locale of its own, so a caller has to supply a fallback, as the page test
    // below does with value_or.
    EXPECT_EQ(appLocaleOf(AppLocalePreference::system), std::nullopt);
    // The 19 entries include system. The page shows as many rows, and its test relies on the same
    // order when it picks rows by index.
    EXPECT_EQ(allAppLocalePreferences().size(), 19);
    EXPECT_EQ(allAppLocalePreferences()[1], AppLocalePreference::russian);
    EXPECT_EQ(appLocaleStoredCode(AppLocalePreference::system), QStringLiteral("system"));
}

TEST(AppLocalePreference, LabelsAreOwnNamesExceptSystem) {
    auto en = lookupAppLocalizations(u"en").value();
    auto ru = lookupAppLocalizations(u"ru").value();
    EXPECT_EQ(appLocaleLabel(AppLocalePreference::system, *en), QStringLiteral("System"));
    EXPECT_NE(appLocaleLabel(AppLocalePreference::system, *ru), QStringLiteral("System"));
    EXPECT_EQ(appLocaleLabel(AppLocalePreference::russian, *en), QStringLiteral("Русский"));
    EXPECT_EQ(appLocaleLabel(AppLocalePreference::russian, *ru), QStringLiteral("Русский"));
    // A language's own name may carry its region, and it stays the same under an English table.
    EXPECT_EQ(appLocaleLabel(AppLocalePreference::portuguese, *en), QStringLiteral("Português (Brasil)"));
}

TEST(AppLocaleController, PublishesBeforeWriting) {
    TempPreferences prefs;
    AppLocaleController controller(prefs.store);
    EXPECT_EQ(controller.state(), AppLocalePreference::system);
    // The marker tells two outcomes apart: a listener that never ran leaves this text, while one
    // that ran before the write leaves nullopt.
    std::optional<QString> storedWhenPublished = QStringLiteral("(not published)");
    Subscription published =
        controller.listen([&](AppLocalePreference) { storedWhenPublished = prefs.store->getString(kKey); });
    EXPECT_TRUE(controller.setPreference(AppLocalePreference::english));
    EXPECT_EQ(storedWhenPublished, std::nullopt);  // not yet written when published
    EXPECT_EQ(controller.state(), AppLocalePreference::english);
    EXPECT_EQ(prefs.reload()->getString(kKey), QStringLiteral("en"));

    // Going back to system stores the word "system" instead of removing the key, and a new
    // controller reads it back as system.
    controller.setPreference(AppLocalePreference::system);
    EXPECT_EQ(prefs.reload()->getString(kKey), QStringLiteral("system"));
    AppLocaleController next(prefs.reload());
    EXPECT_EQ(next.state(), AppLocalePreference::system);
}

TEST(AppLocaleController, ChoosingTheCurrentChoiceWritesNothing) {
    TempPreferences prefs;
    prefs.store->setString(kKey, QStringLiteral("de"));
    AppLocaleController controller(prefs.store);
    EXPECT_EQ(controller.state(), AppLocalePreference::german);
    int published = 0;
    Subscription counting = controller.listen([&](AppLocalePreference) { ++published; });
    // The key is removed behind the controller's back so that a needless write would show: storing
    // "de" again would bring the key back.
    prefs.store->remove(kKey);
    EXPECT_FALSE(controller.setPreference(AppLocalePreference::german));
    EXPECT_EQ(published, 0);
    EXPECT_FALSE(prefs.store->containsKey(kKey));
}

TEST(LanguageSelectionPage, MarksTheChoiceAndFollowsTheLanguageAtOnce) {
    TempPreferences prefs;
    auto container = prefs.container();
    LocalizationScope scope;
    scope.setTable(lookupAppLocalizations(u"ru").value());
    auto* page = new LanguageSelectionPage(*container, &scope);
    // This listener links choice and language for the test. System has no locale and maps to "ru"
    // here, so the page starts in Russian and a click on English has a visible effect.
    Subscription following = container->listen(appLocaleProvider, [&](AppLocalePreference choice) {
        scope.setTable(lookupAppLocalizations(appLocaleOf(choice).value_or(QStringLiteral("ru"))).value());
    });
    scope.resize(420, 1200);
    scope.show();
    ASSERT_EQ(page->rows().size(), 19);
    EXPECT_TRUE(page->rows()[0]->isSelected());  // nothing stored: system
    EXPECT_EQ(page->titleText(), QStringLiteral("ЯЗЫК · LANGUAGE"));
    // Kept from before the click, to prove that the text really changed with the table.
    const QString russianDescription = page->descriptionText();

    LanguageRow* english = page->rows()[2];
    QTest::mouseClick(english, Qt::LeftButton, {}, english->rect().center());
    EXPECT_EQ(container->read(appLocaleProvider), AppLocalePreference::english);
    EXPECT_TRUE(english->isSelected());
    EXPECT_FALSE(page->rows()[0]->isSelected());
    EXPECT_EQ(page->descriptionText(),
              QStringLiteral("The change is applied immediately and saved for the next launch."));
    EXPECT_NE(page->descriptionText(), russianDescription);
    EXPECT_EQ(page->rows()[0]->label(), QStringLiteral("System"));
    EXPECT_EQ(page->titleText(), QStringLiteral("ЯЗЫК · LANGUAGE"));
    EXPECT_EQ(prefs.reload()->getString(kKey), QStringLiteral("en"));
}

}  // namespace
}  // namespace torvelina
