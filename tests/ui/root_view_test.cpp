/*
 * Checks the root window and the main page from the outside: tests build a TorvelinaAudioApp on
 * temporary preferences, drive it with provider changes, clicks, Escape and handleBack, and read
 * the outcome from the navigator, the overlays and the providers. Settings travel through the
 * ProviderContainer that the window is given and hands out again, while the current language and
 * the folder-art flag are process-wide and have to be put back after a test. The last tests work
 * without a root window: they give MainPage and PlaybackFollowUps small service functions, some of
 * which record their calls.
 */
#include "app/app/text_scale.h"
#include "app/app/torvelina_audio_app.h"
#include "app/core/localization/app_locale_controller.h"
#include "app/core/localization/l10n.h"
#include "app/core/navigation/back_handlers_provider.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/navigation/overlay_layer.h"
#include "app/core/skins/skin_notifier.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/storage/preference_keys.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/library/data/folder_art_first.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/main/presentation/custom_bottom_nav_bar.h"
#include "app/features/main/presentation/main_page.h"
#include "app/features/playback/presentation/providers/playback_timer_providers.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using testing::TempPreferences;

// The window sets the process-wide language, so TearDown puts it back; otherwise a test would
// start with the language its predecessor left behind.
struct RootFixture : ::testing::Test {
    TempPreferences prefs;
    void TearDown() override { L10n::resetToStartupStateForTests(); }

    std::unique_ptr<TorvelinaAudioApp> makeRoot(RootViewOptions options = {}) {
        // Russian is filled in only when a test names no system locales, so the outcome does not
        // depend on the machine's own language. A test that sets the list keeps it.
        if (!options.systemLocales) options.systemLocales = QStringList{QStringLiteral("ru-RU")};
        auto root = std::make_unique<TorvelinaAudioApp>(prefs.container(), std::move(options));
        root->resize(800, 600);
        return root;
    }
};

TEST(TextScale, ClampedToOneAndOnePointOne) {
    EXPECT_DOUBLE_EQ(clampTextScale(2.0), 1.1);
    EXPECT_DOUBLE_EQ(clampTextScale(0.8), 1.0);
    EXPECT_DOUBLE_EQ(clampTextScale(1.05), 1.05);
    // NaN fails every comparison, so a plain min/max clamp could let it through; here it has to
    // come out as the lower bound.
    EXPECT_DOUBLE_EQ(clampTextScale(std::nan("")), 1.0);
}

TEST_F(RootFixture, SystemTextScaleIsClampedOnTheScreen) {
    RootViewOptions big;
    big.systemTextScale = 2.0;
    // The options are moved into the root, so a second scale needs a fresh RootViewOptions and a
    // second window.
    auto root = makeRoot(std::move(big));
    EXPECT_DOUBLE_EQ(root->textScale(), 1.1);
    EXPECT_EQ(root->font().pixelSize(), 15);  // 14 x 1.1
    RootViewOptions small;
    small.systemTextScale = 0.8;
    auto other = makeRoot(std::move(small));
    EXPECT_DOUBLE_EQ(other->textScale(), 1.0);
    // 0.8 is raised to 1.0, so the base size of 14 pixels is kept and text is not shrunk below it.
    EXPECT_EQ(other->font().pixelSize(), 14);
}

TEST_F(RootFixture, NeedsThePreferences) {
    // A container without the preferences and a null container are both refused in the constructor
    // with the same exception type, before any window exists.
    EXPECT_THROW(TorvelinaAudioApp(std::make_shared<ProviderContainer>()), std::logic_error);
    EXPECT_THROW(TorvelinaAudioApp(nullptr), std::logic_error);
}

TEST_F(RootFixture, LanguageFollowsThePreferenceAndTheSystem) {
    struct Case {
        const char* stored;  // null: nothing stored
        QStringList system;
        const char* expected;
    };
    // Traced by row: fr-CA matches on its language part; sr has no match, so the next entry, it,
    // is taken; sr alone ends at the fallback en; "system" defers to the system list, which is
    // empty here, so en again; "RU" in capitals is not accepted as a stored code and the system's
    // de wins; a valid stored ro beats the system's en.
    const Case cases[] = {
        {nullptr, {"fr-CA", "de-DE"}, "fr"},
        {nullptr, {"sr", "it"}, "it"},
        {nullptr, {"sr"}, "en"},
        {"system", {}, "en"},
        {"RU", {"de"}, "de"},
        {"ro", {"en"}, "ro"},
    };
    for (const Case& c : cases) {
        // Each case gets a preference store of its own, so a code stored by one row cannot decide
        // the next.
        TempPreferences local;
        if (c.stored)
            local.store->setString(QStringLiteral("app_locale_preference_v1"), QString::fromLatin1(c.stored));
        RootViewOptions options;
        options.systemLocales = c.system;
        TorvelinaAudioApp root(local.container(), std::move(options));
        EXPECT_EQ(root.languageCode(), QString::fromLatin1(c.expected)) << c.system.join(',').toStdString();
        // The window and the process-wide L10n have to agree, since texts are also read through
        // L10n without a window at hand.
        EXPECT_EQ(L10n::languageCode(), QString::fromLatin1(c.expected));
        EXPECT_EQ(root.windowTitle(), QStringLiteral("Torvelina Audio"));
    }
}

TEST_F(RootFixture, LanguageSwitchReachesEveryVisibleText) {
    auto root = makeRoot();
    root->show();
    EXPECT_EQ(root->languageCode(), QStringLiteral("ru"));
    ASSERT_TRUE(root->navigator().pushNamed(TorvelinaAudioApp::kHomeRoute));
    auto* main = qobject_cast<MainPage*>(root->navigator().top());
    ASSERT_NE(main, nullptr);
    // Taken before the switch: the check further down that it differs from "Music" proves that the
    // label really changed and was not English all along.
    const QString russian = main->bar()->labelOf(0);
    // The switch goes through the provider alone; nothing tells the window or the bar directly,
    // and the already built page has to change its label in place.
    root->container().notifier(appLocaleProvider).setPreference(AppLocalePreference::english);
    EXPECT_EQ(root->languageCode(), QStringLiteral("en"));
    EXPECT_EQ(main->bar()->labelOf(0), QStringLiteral("Music"));
    EXPECT_NE(russian, QStringLiteral("Music"));
    EXPECT_EQ(L10n::current().navMusic(), QStringLiteral("Music"));
}

TEST_F(RootFixture, SkinChangesReachTheScope) {
    auto root = makeRoot();
    EXPECT_EQ(root->skinScope().skin().id, QStringLiteral("torvelina"));
    root->container().notifier(skinProvider).setSkin(PlayerSkin::byId(QStringLiteral("cyber")));
    // Looked up from the page on top of the navigator, so this shows that a widget deep in the
    // window finds the new skin and not just that the provider holds it.
    EXPECT_EQ(SkinScope::of(root->navigator().top()).id, QStringLiteral("cyber"));
}

TEST_F(RootFixture, WhatHiddenPagesServeWorksFromTheStart) {
    prefs.store->setBool(prefs::libraryFolderArtFirst.key(), true);
    // The flag starts as the opposite of the stored preference, so finding it true later proves
    // that building the root copied the preference over.
    library::setFolderArtFirst(false);
    {
        auto root = makeRoot();
        // The shell page exists while the settings and player pages do not, so the effects checked
        // next cannot come from those pages being built.
        ASSERT_NE(root->findChild<QWidget*>(QStringLiteral("windowsShellPage")), nullptr);
        EXPECT_EQ(root->findChild<QWidget*>(QStringLiteral("page_settings")), nullptr);
        EXPECT_EQ(root->findChild<QWidget*>(QStringLiteral("page_player")), nullptr);
        EXPECT_TRUE(library::folderArtFirst()) << "the library looks for folder covers first";
        EXPECT_TRUE(root->container().exists(playback::volumeScheduleProvider))
            << "the schedule follows the clock";
        EXPECT_TRUE(root->container().exists(smart_eq::activeEqEnabledProvider))
            << "the studio's EQ is heard";
    }
    // The flag outlives the root and its container, so it is set back for the tests that follow.
    library::setFolderArtFirst(false);
}

TEST_F(RootFixture, TheLibraryIsMadeOnceTheWindowIsUp) {
    auto root = makeRoot();
    // Delivers what the constructor may have posted while the window is still hidden: even then
    // the library must not be created, only after show().
    QCoreApplication::processEvents();
    EXPECT_FALSE(root->container().exists(library::libraryProvider))
        << "no page of the first frame lists the library: a large one would hold it up";
    root->show();
    // The library appears some time after show(), so the event loop has to keep running while the
    // test waits; a direct check here could come too early.
    EXPECT_TRUE(QTest::qWaitFor([&] { return root->container().exists(library::libraryProvider); }))
        << "the stored tracks load and the sources are scanned without any page asking";
}

TEST_F(RootFixture, AlarmOverlayLiesAboveAnOpenSheet) {
    RootViewOptions options;
    // The root takes the alarm from this builder, so a plain label can stand for it. The object
    // name is what the hit test below recognises.
    options.buildAlarmOverlay = [] {
        auto* ringing = new QLabel(QStringLiteral("ringing"));
        ringing->setObjectName(QStringLiteral("testAlarm"));
        ringing->setAttribute(Qt::WA_StyledBackground);
        return ringing;
    };
    auto root = makeRoot(std::move(options));
    root->show();
    QFuture<QVariant> result =
        showGlassBottomSheet(root->navigator().top(), root->skinScope().skin(),
                             [](GlassBottomSheet&) { return new QLabel(QStringLiteral("sheet")); });
    ASSERT_EQ(root->overlays().entryCount(), 1);
    EXPECT_TRUE(root->overlays().isVisible());
    const QPoint centre = root->rect().center();
    // childAt gives the topmost visible child at a point, which makes it a test of stacking order:
    // alarm and sheet both cover the centre, and the one in front is returned.
    QWidget* hit = root->childAt(centre);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->objectName(), QStringLiteral("testAlarm"));
    // Below the alarm the sheet covers the page.
    root->alarmOverlay()->hide();
    hit = root->childAt(centre);
    ASSERT_NE(hit, nullptr);
    // The point may fall on the sheet itself or on a widget placed directly in it, so both count
    // as a hit.
    EXPECT_TRUE(qobject_cast<GlassBottomSheet*>(hit) || qobject_cast<GlassBottomSheet*>(hit->parentWidget()));
    // Hiding the alarm must not close the sheet under it; its future stays open until the sheet is
    // closed.
    EXPECT_FALSE(result.isFinished());
}

TEST_F(RootFixture, BackClosesTheSheetThenThePage) {
    auto root = makeRoot();
    root->show();
    auto* page = new QLabel(QStringLiteral("page"));
    root->navigator().push(SlideRoute{page, SlideDirection::bottom});
    // Ends the slide at once, so the depth and the top page are settled before the sheet is opened
    // on them.
    root->navigator().finishTransition();
    QFuture<QVariant> result = showGlassBottomSheet(
        page, root->skinScope().skin(), [](GlassBottomSheet&) { return new QLabel(QStringLiteral("x")); });
    // Home plus the pushed page make two; the sheet is an overlay and does not add to the
    // navigator's depth.
    EXPECT_EQ(root->navigator().depth(), 2);
    QTest::keyClick(root.get(), Qt::Key_Escape);
    EXPECT_TRUE(result.isFinished());
    // Leaving by Escape finishes the future with an invalid QVariant, which lets a caller tell a
    // dismissed sheet from one closed with a value.
    EXPECT_FALSE(result.result().isValid());
    EXPECT_EQ(root->navigator().depth(), 2);
    QTest::keyClick(root.get(), Qt::Key_Escape);
    root->navigator().finishTransition();
    EXPECT_EQ(root->navigator().depth(), 1);
    QTest::keyClick(root.get(), Qt::Key_Escape);  // home stays
    EXPECT_EQ(root->navigator().depth(), 1);
}

TEST_F(RootFixture, MainPageConsumesBackThroughHandlersThenHistory) {
    auto root = makeRoot();
    root->show();
    ASSERT_TRUE(root->navigator().pushNamed(TorvelinaAudioApp::kHomeRoute));
    auto* main = qobject_cast<MainPage*>(root->navigator().top());
    ASSERT_NE(main, nullptr);
    auto& history = root->container().notifier(tabHistoryProvider);
    // Reads the provider anew on each call; an int copied once would not follow the tab changes
    // below.
    struct {
        ProviderContainer& c;
        int state() const { return c.read(navigationIndexProvider); }
    } index{root->container()};

    // Position in the bar and section index differ: item 2 of the bar opens section 5. Clicking
    // the item's own rectangle keeps the test independent of the bar's layout.
    QTest::mouseClick(main->bar(), Qt::LeftButton, {}, main->bar()->itemRect(2).center());  // radio
    EXPECT_EQ(index.state(), 5);
    EXPECT_EQ(main->shownIndex(), 5);
    EXPECT_TRUE(main->visited().contains(5));
    ASSERT_NE(main->tabPage(5), nullptr);
    EXPECT_EQ(main->tabPage(1), nullptr);  // never visited: empty slot
    {
        // The handler is registered only for this block and answers true, meaning it has dealt
        // with the step back. When the block ends the registration goes, and the next handleBack
        // reaches the tab history.
        BackHandlerRegistration libraryView(*root->container().read(backHandlersProvider),
                                            [] { return true; });
        root->handleBack();
        EXPECT_EQ(index.state(), 5);  // consumed by the inner view
    }
    root->handleBack();
    // The history held the start tab 0 from before the click, so one step leads from 5 to 0. A
    // further step finds nothing to undo and leaves the tab and the page as they are.
    EXPECT_EQ(index.state(), 0);
    root->handleBack();
    EXPECT_EQ(index.state(), 0);
    EXPECT_EQ(root->navigator().top(), main);  // never popped
    EXPECT_TRUE(history.state().empty());
}

TEST(MainPage, StartTabRememberVisitedMiniPlayerAndLifecycle) {
    ProviderContainer container;
    TabHistory& history = container.notifier(tabHistoryProvider);
    struct {
        ProviderContainer& c;
        int state() const { return c.read(navigationIndexProvider); }
    } index{container};
    BackHandlers handlers;
    std::vector<int> remembered;
    int persisted = 0;
    int resumed = 0;
    MainPageServices services;
    services.startupSection = [] { return StartupSection::followSound; };
    // A radio track is loaded but paused. With followSound only a playing track could pull the
    // start tab away from the library, so 0 is expected.
    services.playerState = [] {
        playback::PlayerState::Changes c;
        playback::Track track;
        track.id = QStringLiteral("radio_9");
        c.currentTrack = std::optional<playback::Track>(track);
        c.isPlaying = false;
        return playback::PlayerState(c);
    };
    services.rememberVisited = [&](int i) { remembered.push_back(i); };
    services.persistPlaybackNow = [&] { ++persisted; };
    services.playOnLaunch = [] { return true; };
    services.resume = [&] { ++resumed; };
    services.buildMiniPlayer = [] { return new QLabel(QStringLiteral("mini")); };
    MainPage page(container, handlers, services);
    page.resize(400, 700);
    page.show();
    page.chooseStartTab();
    EXPECT_EQ(index.state(), 0);  // nothing playing: library
    EXPECT_TRUE(page.miniPlayer()->isVisible());
    history.goTo(1);
    EXPECT_FALSE(page.miniPlayer()->isVisible());
    // Only the move to 1 is recorded; choosing the start tab does not count as a visit to
    // remember.
    EXPECT_EQ(remembered, std::vector<int>({1}));
    EXPECT_LT(page.fadeOpacity(), 1.0);  // the fade starts from transparent

    page.handleLifecycle(AppLifecycleState::inactive);
    page.handleLifecycle(AppLifecycleState::paused);
    // Both inactive and paused save the playback state, since the process may get no further
    // chance after either.
    EXPECT_EQ(persisted, 2);
    page.handleLifecycle(AppLifecycleState::resumed);
    page.handleLifecycle(AppLifecycleState::resumed);
    EXPECT_EQ(resumed, 1);  // once per pause
}

TEST(PlaybackFollowUps, FireOnChangesOnly) {
    auto stateWith = [](std::optional<std::pair<QString, QString>> idAndPath) {
        playback::PlayerState::Changes c;
        if (idAndPath) {
            playback::Track t;
            t.id = idAndPath->first;
            t.filePath = idAndPath->second;
            c.currentTrack = std::optional<playback::Track>(t);
        } else {
            c.currentTrack = std::optional<playback::Track>();
        }
        return playback::PlayerState(c);
    };
    std::vector<std::optional<QString>> gains;
    std::vector<QString> resolved;
    std::vector<std::pair<QString, QSet<QString>>> artwork;
    // Keeps the callback instead of answering at once, so the test decides when the artwork
    // arrives and can change the track in between.
    std::function<void(std::optional<QString>)> pending;
    playback::PlayerState current =
        stateWith(std::pair{QStringLiteral("cloud:a"), QStringLiteral("https://x/a.mp3")});
    PlaybackFollowUps::Services services;
    services.applyLoudnessForPath = [&](const std::optional<QString>& p) { gains.push_back(p); };
    services.resolveCloudArtwork = [&](const playback::Track& t,
                                       std::function<void(std::optional<QString>)> done) {
        resolved.push_back(t.id);
        pending = std::move(done);
    };
    services.updateAlbumArtwork = [&](const QString& path, const QSet<QString>& ids) {
        artwork.push_back({path, ids});
    };
    // The state given here is the baseline that later states are compared with, which is why
    // passing the same one again triggers nothing.
    PlaybackFollowUps followUps(services, current);

    followUps.onPlayerState(current);  // the first value: nothing
    EXPECT_TRUE(gains.empty());
    EXPECT_TRUE(resolved.empty());

    current = stateWith(std::pair{QStringLiteral("cloud:b"), QStringLiteral("https://x/b.mp3")});
    followUps.onPlayerState(current);
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_EQ(gains[0], QStringLiteral("https://x/b.mp3"));
    ASSERT_EQ(resolved, std::vector<QString>({QStringLiteral("cloud:b")}));

    // The user moves on before the artwork arrives; it still goes to the first track.
    current = stateWith(std::pair{QStringLiteral("/music/c.flac"), QStringLiteral("/music/c.flac")});
    followUps.onPlayerState(current);
    pending(QStringLiteral("/cache/b.jpg"));
    ASSERT_EQ(artwork.size(), 1u);
    EXPECT_EQ(artwork[0].first, QStringLiteral("/cache/b.jpg"));
    // The ids come from the track the request was made for, not from the one playing when the
    // answer arrives; otherwise c.flac would receive the cover of cloud:b.
    EXPECT_EQ(artwork[0].second, QSet<QString>({QStringLiteral("cloud:b")}));
    EXPECT_EQ(resolved.size(), 1u);  // not a cloud track

    // Stopping sends an absent path.
    current = stateWith(std::nullopt);
    followUps.onPlayerState(current);
    // One call per change: b.mp3, then c.flac, then the absent path. The repeated empty state
    // after it adds none.
    ASSERT_EQ(gains.size(), 3u);
    EXPECT_EQ(gains[2], std::nullopt);
    followUps.onPlayerState(current);
    EXPECT_EQ(gains.size(), 3u);
}

// The player's stored state may still hold the previous track while a new one is published.
TEST(PlaybackFollowUps, TheCloudTrackOfThePublishedStateIsResolved) {
    playback::PlayerState::Changes c;
    playback::Track t;
    t.id = QStringLiteral("cloud:z");
    c.currentTrack = std::optional<playback::Track>(t);
    int asked = 0;
    PlaybackFollowUps::Services services;
    services.resolveCloudArtwork = [&](const playback::Track&, std::function<void(std::optional<QString>)>) {
        ++asked;
    };
    // The baseline is empty and only the state passed to onPlayerState holds the track, so a
    // lookup in any other state would find nothing to resolve.
    PlaybackFollowUps followUps(services, playback::PlayerState());
    followUps.onPlayerState(playback::PlayerState(c));
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace torvelina
