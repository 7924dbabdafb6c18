// The settings screen on screen, inside the root view: its sections in order, the search that
// keeps only matching rows, sections that stay folded, switches that store, the sheets and
// choosers, the language page, and adding music files.

#include "app/features/settings/presentation/pages/settings_page.h"
#include "app/app/torvelina_audio_app.h"
#include "app/core/localization/language_selection_page.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/storage/preference_keys.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/alarm/presentation/pages/alarm_page.h"
#include "app/features/cloud/presentation/widgets/cloud_shape_button.h"
#include "app/features/library/presentation/pages/about_page.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/playback/presentation/providers/playback_settings_providers.h"
#include "app/features/settings/presentation/providers/settings_providers.h"
#include "app/features/settings/presentation/providers/startup_section_notifier.h"
#include "app/features/settings/presentation/widgets/audio_setting_slider.h"
#include "app/features/settings/presentation/widgets/settings_option_sheet.h"
#include "app/features/settings/presentation/widgets/settings_search_field.h"
#include "app/features/settings/presentation/widgets/settings_section.h"
#include "app/features/settings/presentation/widgets/settings_tile.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/labelled_button.h"
#include "app/shared/widgets/snack_bar.h"
#include "desktop/support/wav_bytes.h"
#include "support/shown_child.h"
#include "ui/ui_test_support.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using testing::TempPreferences;
using testing_support::newestShownChild;

// Each test builds the whole root view over temporary preferences, works it with clicks and keys,
// and then looks in three places: the provider, the stored value and the text on the row.
class SettingsPageTest : public ::testing::Test {
protected:
    // The view goes first, so no widget is alive while the language state is put back. Without
    // that reset, a test that changed to German could leave its language to the next one.
    void TearDown() override {
        root.reset();
        L10n::resetToStartupStateForTests();
    }

    // The root view with the settings screen as its home, in a window of its own.
    SettingsPage* open(std::shared_ptr<PreferencesStore> store = nullptr) {
        // A test may open twice to act out a restart. The old view has to go before the container
        // is replaced below, because its page was built with a reference to that container.
        root.reset();
        std::vector<Override> overrides = prefs.overrides();
        // A store handed in is added after the usual overrides. Tests pass prefs.reload() here to
        // start the screen on what was stored before.
        if (store) overrides.push_back(sharedPreferencesProvider.overrideWithValue(store));
        container = std::make_shared<ProviderContainer>(std::move(overrides));
        RootViewOptions options;
        // Pins the system language to English, so the expected texts do not depend on the machine
        // running the test.
        options.systemLocales = QStringList{QStringLiteral("en")};
        // The services are read when the home is built, so a test that wants its own file picker
        // has to set it before calling open.
        options.buildHome = [this] { return new SettingsPage(*container, services); };
        root = std::make_unique<TorvelinaAudioApp>(container, std::move(options));
        root->resize(1000, 800);
        root->show();
        settle();
        // Null if the root view did not build the page, which is why tests that go on to use the
        // page check it first.
        return root->findChild<SettingsPage*>();
    }
    // Handling one event can post others, such as a layout after a show, so several passes are
    // made. This does not wait for time to pass: a scan or a late dialog needs qWaitFor.
    void settle() {
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }
    // Looks through the whole root view by object name and gives null when there is none, which
    // the tests also use to show that a row does not exist.
    template <class W = QWidget>
    W* find(const char* name) const {
        return root->findChild<W*>(QString::fromLatin1(name));
    }
    SettingsTile* tile(const char* name) const { return find<SettingsTile>(name); }
    // Sections are found by key and not by title, so this still works after the language has
    // changed.
    SettingsSection* section(const QString& key) const {
        for (SettingsSection* s : root->findChildren<SettingsSection*>())
            if (s->key() == key) return s;
        return nullptr;
    }
    // The rows a user sees now, by object name.
    QStringList shownRows(SettingsPage* page) const {
        // Goes by the hidden flag of the section and by what the section says of its row, in
        // screen order. The page is a parameter because one test has two of them alive.
        QStringList out;
        for (SettingsSection* s : page->sections())
            for (QWidget* row : s->rows())
                if (!s->isHidden() && s->rowShown(row)) out << row->objectName();
        return out;
    }
    // Clicks 10 pixels in from the left edge at half height, not in the middle. A null widget
    // fails the test here, but only this function is left and the caller goes on.
    void tap(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(10, widget->height() / 2));
        settle();
    }
    // The option of the open sheet whose title is `title`.
    QAbstractButton* option(const QString& title) const {
        // Only the newest shown sheet is searched. No sheet and no such title both give null.
        auto* sheet = newestShownChild<SettingsOptionSheet>(*root);
        if (!sheet) return nullptr;
        for (QWidget* row : sheet->optionRows())
            if (static_cast<QAbstractButton*>(row)->text() == title)
                return static_cast<QAbstractButton*>(row);
        return nullptr;
    }

    // Declared before the container and the root view, so the temporary preferences are destroyed
    // after everything that reads them.
    TempPreferences prefs;
    // Left as it is by all tests but the one for adding files. With these defaults there is no
    // guide site and no update site, and so no row for either.
    SettingsPageServices services;
    std::shared_ptr<ProviderContainer> container;
    std::unique_ptr<TorvelinaAudioApp> root;
};

TEST_F(SettingsPageTest, TheTenSectionsComeInTheirOrder) {
    SettingsPage* page = open();
    ASSERT_NE(page, nullptr);
    QStringList keys;
    for (SettingsSection* s : page->sections()) keys << s->key();
    // Compares the keys as one list, so a section that is missing, extra or out of place fails the
    // test.
    EXPECT_EQ(keys, (QStringList{"wBitPerfectSection", "settingsSectionSound", "settingsSectionPlayback",
                                 "settingsSectionAutomation", "wLoudnessSection", "wDefaultPlayerSection",
                                 "settingsSectionLibrary", "settingsSectionLanguageAppearance",
                                 "settingsSectionBackup", "settingsSectionAbout"}));
    // The capitals are part of the label's text and not just the look of a font, so they have to
    // be right in each language.
    EXPECT_EQ(find<QLabel>("settingsTitle")->text(), QStringLiteral("SETTINGS"));
    EXPECT_EQ(section(QStringLiteral("settingsSectionPlayback"))->title(), QStringLiteral("PLAYBACK"));
    EXPECT_EQ(section(QStringLiteral("settingsSectionSound"))->rows().size(), 2);
    EXPECT_TRUE(page->cloudButton()->isVisible());
    EXPECT_EQ(page->cloudButton()->text(), QStringLiteral("Music from the cloud"));
    EXPECT_TRUE(section(QStringLiteral("settingsSectionSound"))->isVisible());
    // From here on these are the values shown with nothing stored: normal speed, crossfade off, no
    // timer, a centred balance, an empty library and the system language.
    EXPECT_EQ(tile("settingsSpeed")->subtitle(), QStringLiteral("Normal (1x)"));
    EXPECT_EQ(tile("settingsCrossfade")->subtitle(), QStringLiteral("Off"));
    EXPECT_EQ(tile("settingsSleepTimer")->subtitle(), QStringLiteral("Off"));
    EXPECT_EQ(find<AudioSettingSlider>("settingsBalance")->valueLabel(), QStringLiteral("Center"));
    EXPECT_EQ(tile("settingsTrackCount")->subtitle(), QStringLiteral("0"));
    EXPECT_EQ(tile("settingsLanguage")->subtitle(), QStringLiteral("System"));
    EXPECT_EQ(tile("settingsAccentColour")->subtitle(), QStringLiteral("Skin's own"));
    EXPECT_EQ(tile("settingsButtonRing")->subtitle(), QStringLiteral("Gear"));
    EXPECT_EQ(tile("settingsShuffleMode")->subtitle(), QStringLiteral("Deck"));
    EXPECT_EQ(tile("settingsStartupSection")->subtitle(), QStringLiteral("Music"));
}

TEST_F(SettingsPageTest, MadeInsideAShownWindowItsRowsAreLaidOutWhenItFirstShows) {
    // As the desktop home makes it: inside its page stack, already on screen, and shown at once.
    container = std::make_shared<ProviderContainer>(prefs.overrides());
    RootViewOptions options;
    options.systemLocales = QStringList{QStringLiteral("en")};
    QStackedWidget* stack = nullptr;
    // The stack belongs to the root view once it is returned. The pointer is kept so that the page
    // can be added later, when the window is already on screen.
    options.buildHome = [&stack] {
        stack = new QStackedWidget;
        // An empty page comes first, so the settings page is not the current one until the test
        // selects it.
        stack->addWidget(new QWidget);
        return stack;
    };
    root = std::make_unique<TorvelinaAudioApp>(container, std::move(options));
    root->resize(1000, 800);
    root->show();
    settle();
    ASSERT_NE(stack, nullptr);
    // Does not go through open, because that makes the page before its window is shown and this
    // test needs the opposite order.
    auto* page = new SettingsPage(*container, services, stack);
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    // No event is handled in between: a click that comes now finds every row at its height.
    for (const char* name : {"settingsEqStudio", "settingsHearingTest", "settingsLanguage"}) {
        SettingsTile* row = tile(name);
        ASSERT_NE(row, nullptr) << name;
        // A row squeezed below its minimum height, as it would be before any layout, would make a
        // click at half its height miss.
        EXPECT_GE(row->height(), row->minimumSizeHint().height()) << name;
        EXPECT_GT(row->height(), 0) << name;
    }
}

TEST_F(SettingsPageTest, ASearchKeepsOnlyMatchingRowsAndNeverTheSliderOrTheVersion) {
    SettingsPage* page = open();
    QLineEdit* input = page->searchField()->input();
    // This first search is typed to prove that the field feeds the provider. The later ones set
    // the provider directly.
    QTest::keyClicks(input, QStringLiteral("crossfade"));
    settle();
    EXPECT_EQ(container->read(settingsSearchQueryProvider), QStringLiteral("crossfade"));
    EXPECT_EQ(shownRows(page), QStringList{QStringLiteral("settingsCrossfade")});
    EXPECT_FALSE(page->cloudButton()->isVisible());
    // A section with no matching row is hidden as a whole, while the one holding the match stays
    // and knows that a search is on.
    EXPECT_TRUE(section(QStringLiteral("settingsSectionSound"))->isHidden());
    EXPECT_FALSE(section(QStringLiteral("settingsSectionPlayback"))->isHidden());
    EXPECT_TRUE(section(QStringLiteral("settingsSectionPlayback"))->searching());

    // Their labels hold the text, but a slider and the version are not plain rows.
    container->notifier(settingsSearchQueryProvider).set(QStringLiteral("balance"));
    settle();
    EXPECT_EQ(shownRows(page), QStringList());
    container->notifier(settingsSearchQueryProvider).set(QStringLiteral("version"));
    settle();
    // Other rows may match this word, so only the absence of the version row is checked and not
    // the full list.
    EXPECT_FALSE(shownRows(page).contains(QStringLiteral("settingsVersion")));
    // A subtitle alone is enough.
    container->notifier(settingsSearchQueryProvider).set(QStringLiteral("smooth"));
    settle();
    EXPECT_TRUE(shownRows(page).isEmpty());
    // The query is in capitals and still finds the alarms row, so case does not matter in a
    // search.
    container->notifier(settingsSearchQueryProvider).set(QStringLiteral("REPEAT DAYS"));
    settle();
    EXPECT_EQ(shownRows(page), QStringList{QStringLiteral("settingsAlarms")});

    // The clear button empties the text and the field.
    auto* clear = page->searchField()->clearButton();
    ASSERT_TRUE(clear->isVisible());
    // One click has to empty both the provider and the field, and the button then hides, since it
    // is shown only while there is text.
    clear->click();
    settle();
    EXPECT_EQ(container->read(settingsSearchQueryProvider), QString());
    EXPECT_EQ(input->text(), QString());
    EXPECT_EQ(input->cursorPosition(), 0);
    EXPECT_FALSE(clear->isVisible());
    // The slider and the version row are left out only during a search. With the text gone both
    // are back, and so is the cloud button.
    EXPECT_TRUE(shownRows(page).contains(QStringLiteral("settingsBalance")));
    EXPECT_TRUE(shownRows(page).contains(QStringLiteral("settingsVersion")));
    EXPECT_TRUE(page->cloudButton()->isVisible());
}

TEST_F(SettingsPageTest, TheSearchTextIsThereAgainWhenTheScreenComesBack) {
    open();
    container->notifier(settingsSearchQueryProvider).set(QStringLiteral("speed"));
    // A second page on the same container, while the first is still there. The query lives in the
    // container, so the new field has to fill itself from it when it is made.
    auto* again = new SettingsPage(*container, services);
    again->resize(900, 700);
    again->show();
    settle();
    EXPECT_EQ(again->searchField()->input()->text(), QStringLiteral("speed"));
    EXPECT_EQ(shownRows(again), QStringList{QStringLiteral("settingsSpeed")});
    // This page was made without a parent, so nothing else would delete it.
    delete again;
}

TEST_F(SettingsPageTest, AFoldedSectionStaysFoldedAfterARestartInAnyLanguage) {
    open();
    SettingsSection* playback = section(QStringLiteral("settingsSectionPlayback"));
    // With nothing stored a section starts open, so the tap below folds it.
    ASSERT_TRUE(playback->isOpen());
    tap(playback->header());
    EXPECT_FALSE(playback->isOpen());
    EXPECT_FALSE(tile("settingsSpeed")->isVisible());
    // The stored name ends in the section's key and not in its title, which is why the fold
    // survives the change to German below. Comparing with false also tells a stored no from a
    // missing value.
    EXPECT_EQ(prefs.reload()->getBool(QStringLiteral("settings_section_open_settingsSectionPlayback")),
              false);
    // A search shows the folded section's matches all the same, without changing what is kept.
    container->notifier(settingsSearchQueryProvider).set(QStringLiteral("speed"));
    settle();
    EXPECT_TRUE(tile("settingsSpeed")->isVisible());
    // Clearing the search folds the section again, which shows that the search only laid its own
    // view over the kept state.
    container->notifier(settingsSearchQueryProvider).set(QString());
    settle();
    EXPECT_FALSE(tile("settingsSpeed")->isVisible());

    prefs.store->setString(prefs::appLocalePreferenceV1.key(), QStringLiteral("de"));
    // Acts out the restart: a new view and container over the reloaded store, now with German as
    // the chosen language.
    open(prefs.reload());
    EXPECT_EQ(section(QStringLiteral("settingsSectionPlayback"))->title(), QStringLiteral("WIEDERGABE"));
    EXPECT_FALSE(section(QStringLiteral("settingsSectionPlayback"))->isOpen());
    // Only the tapped section was stored as folded, so its neighbour must still be open.
    EXPECT_TRUE(section(QStringLiteral("settingsSectionAutomation"))->isOpen());
    tap(section(QStringLiteral("settingsSectionPlayback"))->header());
    EXPECT_TRUE(section(QStringLiteral("settingsSectionPlayback"))->isOpen());
}

TEST_F(SettingsPageTest, AnOpenStateThatIsNotAYesOrNoStillLoads) {
    // An int under a name where a bool is expected. The section falls back to open instead of
    // stopping the page from loading.
    prefs.store->setInt(QStringLiteral("settings_section_open_settingsSectionPlayback"), 1);
    prefs.store->setBool(QStringLiteral("settings_section_open_settingsSectionLibrary"), false);
    SettingsPage* page = open(prefs.reload());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(section(QStringLiteral("settingsSectionPlayback"))->isOpen());
    // The proper false beside the bad value is still obeyed, so one wrong entry does not spoil the
    // others.
    EXPECT_FALSE(section(QStringLiteral("settingsSectionLibrary"))->isOpen());
}

TEST_F(SettingsPageTest, ASwitchRowFlipsWhereverItIsTappedAndStoresItsValue) {
    open();
    SettingsTile* launch = tile("settingsPlayOnLaunch");
    EXPECT_EQ(launch->subtitle(), QStringLiteral("Off"));
    // The click lands near the left end of the row, so the whole row has to act as the switch.
    tap(launch);
    EXPECT_EQ(launch->value(), true);
    EXPECT_EQ(launch->subtitle(), QStringLiteral("The last track continues as soon as the player starts"));
    EXPECT_EQ(prefs.reload()->getBool(prefs::playOnLaunch.key()), true);
    // The space key must flip the row just as a click does. The value goes back to a stored false
    // and is not removed.
    QTest::keyClick(launch, Qt::Key_Space);
    settle();
    EXPECT_EQ(prefs.reload()->getBool(prefs::playOnLaunch.key()), false);

    tap(tile("settingsPhaseLeft"));
    EXPECT_TRUE(container->read(phaseInvertProvider).left);
    EXPECT_EQ(prefs.reload()->getBool(prefs::playerPhaseInvertLeft.key()), true);
    // Only the left side was tapped, yet the right one is stored too, as false: the two are
    // written together.
    EXPECT_EQ(prefs.reload()->getBool(prefs::playerPhaseInvertRight.key()), false);
    // The left side is on by now, so the hint text is what is expected here. It is taken from the
    // localizations of the running view.
    EXPECT_EQ(tile("settingsPhaseLeft")->subtitle(), container->read(phaseInvertProvider).left
                                                         ? AppLocalizations::of(root.get()).phaseInvertHint()
                                                         : QStringLiteral("Off"));
}

TEST_F(SettingsPageTest, RowsOfLaterScreensAreDimmedWithATooltip) {
    open();
    for (const char* name : {"settingsSkin", "settingsAccentColour"}) {
        SettingsTile* row = tile(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_FALSE(row->isEnabled()) << name;
        // Checked apart from the enabled state: the row must look dimmed and must also know that
        // it has nothing to do.
        EXPECT_FALSE(row->actionable()) << name;
        EXPECT_EQ(row->toolTip(), QStringLiteral("Arrives in a later version of the player")) << name;
    }
    // Unlike the dimmed rows, these two are not made at all, because the default services name no
    // site for them.
    EXPECT_EQ(find("settingsGuide"), nullptr) << "no guide without a site";
    EXPECT_EQ(find("settingsUpdate"), nullptr) << "no update row without an update site";
    EXPECT_TRUE(tile("settingsBackupSave")->actionable());
    EXPECT_TRUE(tile("settingsEqStudio")->actionable()) << "the studio has its page";
    EXPECT_TRUE(find("settingsCloudButton")->isEnabled());
}

TEST_F(SettingsPageTest, TheCrossfadeSheetMarksTheLengthAndAChoiceStoresIt) {
    open();
    tap(tile("settingsCrossfade"));
    ASSERT_NE(newestShownChild<GlassBottomSheet>(*root), nullptr);
    // Zero seconds is the option titled "Off", and it carries the mark as long as nothing else has
    // been chosen.
    QAbstractButton* off = option(QStringLiteral("Off"));
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->property("optionCurrent").toBool());
    QAbstractButton* two = option(QStringLiteral("2 seconds"));
    ASSERT_NE(two, nullptr);
    EXPECT_FALSE(two->property("optionCurrent").toBool());
    // One click has to do four things: set the provider, store the length, change the row's
    // subtitle and close the sheet. The checks below take them in that order.
    two->click();
    settle();
    EXPECT_EQ(container->read(playback::crossfadeProvider).seconds, 2);
    EXPECT_EQ(prefs.reload()->getInt(prefs::crossfadeDuration.key()), 2);
    EXPECT_EQ(tile("settingsCrossfade")->subtitle(), QStringLiteral("2 seconds"));
    EXPECT_EQ(newestShownChild<GlassBottomSheet>(*root), nullptr);
}

TEST_F(SettingsPageTest, TheStartPageChooserStoresTheChoiceById) {
    open();
    tap(tile("settingsStartupSection"));
    QAbstractButton* music = option(QStringLiteral("Music"));
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->property("optionCurrent").toBool());
    QAbstractButton* follow = option(QStringLiteral("Where the sound comes from"));
    ASSERT_NE(follow, nullptr);
    follow->click();
    settle();
    EXPECT_EQ(container->read(startupSectionProvider), StartupSection::followSound);
    // The stored text is the id "sound" and neither the enumerator name nor the title, so it does
    // not depend on the language.
    EXPECT_EQ(prefs.reload()->getString(prefs::startupSectionV1.key()), QStringLiteral("sound"));
    EXPECT_EQ(tile("settingsStartupSection")->subtitle(), QStringLiteral("Where the sound comes from"));

    // Closing a chooser without a choice changes nothing.
    tap(tile("settingsShuffleMode"));
    auto* sheet = newestShownChild<GlassBottomSheet>(*root);
    ASSERT_NE(sheet, nullptr);
    // Closes the sheet without choosing. The mode must still be deck before the next step picks
    // another one.
    sheet->dismiss();
    settle();
    EXPECT_EQ(container->read(playback::shuffleModeProvider), playback::ShuffleMode::deck);
    tap(tile("settingsShuffleMode"));
    option(QStringLiteral("Toss"))->click();
    settle();
    EXPECT_EQ(prefs.reload()->getString(prefs::shuffleMode.key()), QStringLiteral("toss"));
    EXPECT_EQ(tile("settingsShuffleMode")->subtitle(), QStringLiteral("Toss"));
}

TEST_F(SettingsPageTest, TheSpeedSheetOffersSixSpeedsAndTheSleepTimerStarts) {
    open();
    tap(tile("settingsSpeed"));
    auto* sheet = newestShownChild<SettingsOptionSheet>(*root);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->optionRows().size(), 6);
    // The title in the sheet is "1x (normal)", not the "Normal (1x)" of the row, so the lookup has
    // to use the sheet's own wording.
    ASSERT_NE(option(QStringLiteral("1x (normal)")), nullptr);
    EXPECT_TRUE(option(QStringLiteral("1x (normal)"))->property("optionCurrent").toBool());
    // The speed sheet is closed first, so that the next lookup searches the sleep timer sheet and
    // not this one.
    newestShownChild<GlassBottomSheet>(*root)->dismiss();
    settle();

    tap(tile("settingsSleepTimer"));
    option(QStringLiteral("15 minutes"))->click();
    settle();
    // Only the beginning is compared, since the label goes on with the seconds after the minutes.
    EXPECT_TRUE(tile("settingsSleepTimer")->subtitle().startsWith(QStringLiteral("15 min")))
        << tile("settingsSleepTimer")->subtitle().toStdString();
    tap(tile("settingsSleepTimer"));
    // This option is offered only while a timer runs, so finding it also shows that the choice of
    // 15 minutes took effect.
    QAbstractButton* off = option(QStringLiteral("Turn timer off"));
    ASSERT_NE(off, nullptr);
    off->click();
    settle();
    EXPECT_EQ(tile("settingsSleepTimer")->subtitle(), QStringLiteral("Off"));
}

TEST_F(SettingsPageTest, TheAlarmsAndAboutRowsSlideInTheirPagesWhichGoBackToTheSettings) {
    open();
    for (const char* row : {"settingsAlarms", "settingsAboutProject"}) {
        tap(tile(row));
        // Ends the slide at once, so the navigator has settled on the new page before it is
        // examined.
        root->navigator().finishTransition();
        QWidget* page = root->navigator().top();
        // The settings are the first page and the one just opened is the second. The second round
        // of the loop needs the first to have come back to depth 1.
        ASSERT_EQ(root->navigator().depth(), 2) << row;
        // Goes through a string_view because comparing two char pointers would compare addresses
        // and not texts.
        const bool expected = std::string_view(row) == "settingsAlarms"
                                  ? qobject_cast<alarm::AlarmPage*>(page) != nullptr
                                  : qobject_cast<library::AboutPage*>(page) != nullptr;
        EXPECT_TRUE(expected) << row;
        QAbstractButton* back = nullptr;
        // The button is found by any object name that contains "back", in either case, so one
        // search serves both pages.
        for (auto* button : page->findChildren<QAbstractButton*>())
            if (button->objectName().contains(QStringLiteral("back"), Qt::CaseInsensitive)) back = button;
        ASSERT_NE(back, nullptr) << row;
        back->click();
        root->navigator().finishTransition();
        settle();
        EXPECT_EQ(root->navigator().depth(), 1) << row;
    }
}

TEST_F(SettingsPageTest, TheSourcesRowOpensTheSourcesSheetAndClearingAsksFirst) {
    open();
    // Both rows are tried in one test. The sources sheet is closed before the second tap so that
    // it does not cover the row.
    tap(tile("settingsMusicSources"));
    ASSERT_NE(newestShownChild<GlassBottomSheet>(*root), nullptr);
    newestShownChild<GlassBottomSheet>(*root)->close();
    settle();
    tap(tile("settingsClearLibrary"));
    // The dialog may come after the tap has been handled, so it gets up to five seconds. The test
    // stops at the question and does not confirm it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return root->findChild<QWidget*>(QStringLiteral("clearLibraryDialog")); }, 5000));
}

TEST_F(SettingsPageTest, TheLanguageRowSlidesInTheLanguagePage) {
    open();
    tap(tile("settingsLanguage"));
    root->navigator().finishTransition();
    auto* page = qobject_cast<LanguageSelectionPage*>(root->navigator().top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(root->navigator().depth(), 2);
    LanguageRow* deutsch = nullptr;
    // Picks the row by the preference stored in its "choice" property, so the search does not
    // depend on how the language is written.
    for (LanguageRow* row : page->rows())
        if (row->property("choice").toInt() == int(AppLocalePreference::german)) deutsch = row;
    ASSERT_NE(deutsch, nullptr);
    QTest::mouseClick(deutsch, Qt::LeftButton);
    settle();
    EXPECT_EQ(root->languageCode(), QStringLiteral("de"));
    // The settings page lies under the language page and has not been reopened, so its texts must
    // change in place when the language does.
    EXPECT_EQ(find<QLabel>("settingsTitle")->text(), QStringLiteral("EINSTELLUNGEN"));
    EXPECT_EQ(tile("settingsLanguage")->subtitle(), QStringLiteral("Deutsch"));
}

// A files dialog that answers at once with `files`.
QCoro::Task<QStringList> chosenAtOnce(QStringList files) { co_return files; }

// Three files are made, two of them already known. The picker then offers all three, so one is new
// and the total is three.
TEST_F(SettingsPageTest, AddedFilesCountOnlyTheOnesThatWereNotThereYet) {
    QStringList files;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        const QString path = prefs.dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Real WAV bytes are written, so the library has something it can take in as a track.
        file.write(testing::silentWavBytes());
        files << path;
    }
    // Written before open, which gets the reloaded store, so the library begins with a.wav and
    // b.wav as its sources.
    prefs.store->setStringList(prefs::desktopMusicFilesV1.key(), {files[0], files[1]});
    prefs.store->setBool(prefs::desktopMusicSourcesConfiguredV1.key(), true);
    int asked = 0;
    // Has to be set before open, since the page is built with these services. The first call
    // answers with an empty list, as a cancelled dialog does, and the second with all three files.
    services.pickMusicFiles = [&](QPointer<QWidget>) {
        ++asked;
        return chosenAtOnce(asked == 1 ? QStringList() : files);
    };
    open(prefs.reload());
    // Waits for the first scan to end. Adding files while it runs could make the counts in the
    // message depend on timing.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !container->read(library::libraryProvider).isScanning(); }, 20000));
    tap(tile("settingsAddFiles"));
    EXPECT_EQ(asked, 1);
    // The picker was asked once and gave nothing, so there must be no message, not even one that
    // says 0 files.
    EXPECT_EQ(newestShownChild<SnackBar>(*root->window()), nullptr) << "a cancelled dialog says nothing";
    tap(tile("settingsAddFiles"));
    SnackBar* snack = nullptr;
    // The message comes only after the files have been taken in, so the test waits for it, for up
    // to 20 seconds, and keeps the pointer for the check below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (snack = newestShownChild<SnackBar>(*root->window())) != nullptr; }, 20000));
    // Three were chosen and two were there already, so 3 - 2 = 1 is added. A count of the chosen
    // files would wrongly say 3.
    EXPECT_EQ(snack->text(), QStringLiteral("Files added: 1. Total tracks: 3"));
    EXPECT_EQ(tile("settingsTrackCount")->subtitle(), QStringLiteral("3"));
    // There are no folders among the sources, so the subtitle names only the files, and it counts
    // each of the three once.
    EXPECT_EQ(tile("settingsAddFolder")->subtitle(), QStringLiteral("Individual files: 3"));
}

}  // namespace
}  // namespace torvelina
