// The mini player inside the tabbed main page: no space without a track, the progress line of a
// file and of a station, the second line, the previous/next table and the click that opens the
// player tab.

#include "app/core/localization/localization_scope.h"
#include "app/core/navigation/navigation_index.h"
#include "app/core/navigation/tab_history.h"
#include "app/features/main/presentation/main_page.h"
#include "app/features/player/domain/mini_player_rules.h"
#include "app/features/player/presentation/widgets/mini_player.h"
#include "app/l10n/lookup_app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "tests/support/drain_events.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace torvelina::player {
namespace {

using namespace std::chrono_literals;
using playback::PlayerState;
using playback::Track;
using testing_support::drainEvents;

// Builds the state the tests feed in: one current track, playing unless told otherwise. The id
// decides what kind of track it is: an id starting with "radio_" gets a stream address, any other
// id doubles as the file path. A duration that is left out stays nullopt, which means unknown, not
// zero.
PlayerState playing(const QString& id, std::optional<std::chrono::microseconds> duration = std::nullopt,
                    std::chrono::microseconds position = 0us, bool isPlaying = true) {
    Track t;
    t.id = id;
    t.title = QStringLiteral("Title");
    t.artist = QStringLiteral("Artist");
    t.filePath = id.startsWith(QLatin1String("radio_")) ? QStringLiteral("http://stream/x") : id;
    PlayerState::Changes c;
    c.currentTrack = std::optional<Track>(t);
    c.isPlaying = isPlaying;
    c.position = position;
    c.duration = duration;
    return PlayerState(c);
}

TEST(MiniPlayerRulesTest, TheProgressLineFillsForFilesAndRunsForAPlayingStationUnlessCalm) {
    // The fields are running, value and calm in that order. One minute of four gives 0.25.
    EXPECT_EQ(miniProgress(playing("/m/a.flac", 4min, 1min), false), (MiniProgress{false, 0.25, false}));
    // With an unknown duration there is nothing to divide by, so the line stays empty although a
    // minute has been played.
    EXPECT_EQ(miniProgress(playing("/m/a.flac", std::nullopt, 1min), false), (MiniProgress{false, 0, false}));
    // Two minutes into a one-minute file would give 2.0; the value is held at 1.0 so the line
    // cannot overshoot.
    EXPECT_EQ(miniProgress(playing("/m/a.flac", 1min, 2min), false).value, 1.0);
    EXPECT_EQ(miniProgress(playing("radio_7"), false), (MiniProgress{true, 0, false}));
    // Calm replaces the running line: the same playing station now reports calm instead of
    // running, never both here.
    EXPECT_EQ(miniProgress(playing("radio_7"), true), (MiniProgress{false, 0, true}));
    // A paused station neither runs nor counts as calm, so the result equals that of a file
    // without a duration.
    EXPECT_EQ(miniProgress(playing("radio_7", std::nullopt, 0us, false), false), (MiniProgress{false, 0, false}));
}

TEST(MiniPlayerRulesTest, BufferingWinsOverTheFallbackWhichWinsOverTheArtist) {
    // Both flags are set at once on purpose; only then does the order of the checks inside
    // miniSecondLine matter.
    EXPECT_EQ(miniSecondLine(playing("radio_7").copyWith({.isRadioBuffering = true, .isRadioFallback = true})),
              MiniSecondLine::buffering);
    EXPECT_EQ(miniSecondLine(playing("radio_7").copyWith({.isRadioFallback = true})), MiniSecondLine::fallback);
    EXPECT_EQ(miniSecondLine(playing("radio_7")), MiniSecondLine::artist);
}

TEST(MiniPlayerRulesTest, AStationCyclesOnlyWithOthersToCycleThrough) {
    // The first flag picks stations even when the second is false, so a station does not need
    // neighbours in the queue to step.
    EXPECT_EQ(miniStep(true, false), MiniStep::station);
    EXPECT_EQ(miniStep(false, true), MiniStep::queue);
    EXPECT_EQ(miniStep(false, false), MiniStep::disabled);
}

// Puts the bar inside a real MainPage in a shown window, because the height, the visibility and
// the tab switch checked here come out of the page and the bar working together.
class MiniPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The texts compared below are English, so the table goes in before the page is built.
        window.setTable(lookupAppLocalizations(u"en").value());
        // A layout created with a widget as parent installs itself there and is owned by it. That
        // is why no pointer is kept and window.layout() works below.
        new QVBoxLayout(&window);
        MainPageServices services;
        // The page creates the bar through this callback, and the fixture keeps the pointer on the
        // way. Until the page has called it, mini is null.
        services.buildMiniPlayer = [this] {
            mini = new MiniPlayer(nullptr);
            return static_cast<QWidget*>(mini);
        };
        page = new MainPage(container, handlers, services, &window);
        window.layout()->addWidget(page);
        window.resize(400, 700);
        window.show();
        drainEvents();
    }
    // Replaces the whole set of inputs, callbacks included, so nothing carries over from an
    // earlier call in the same test. Events are drained at the end, so that callers can check
    // height and visibility straight away.
    void show(PlayerState state, bool calm = false, bool cyclable = false, bool hasPrevious = false,
              bool hasNext = false) {
        MiniPlayer::Inputs in;
        in.state = std::move(state);
        in.calm = calm;
        in.cyclableRadio = cyclable;
        in.hasPrevious = hasPrevious;
        in.hasNext = hasNext;
        // The step is -1 for the previous button and 1 for the next, and it goes into the log as
        // such.
        in.switchStation = [this](int step) { calls << QStringLiteral("station %1").arg(step); };
        in.previous = [this] { calls << QStringLiteral("previous"); };
        in.next = [this] { calls << QStringLiteral("next"); };
        in.playPause = [this] { calls << QStringLiteral("play"); };
        // Opening goes through the tab history, not straight to the index; the last test reads the
        // result back from navigationIndexProvider.
        in.openPlayer = [this] { container.notifier(tabHistoryProvider).goTo(1); };
        mini->setInputs(std::move(in));
        drainEvents();
    }

    // Members are destroyed in reverse order, so the window and the page inside it go first, while
    // the container and the handlers they were given still exist.
    ProviderContainer container;
    BackHandlers handlers;
    LocalizationScope window;
    MainPage* page = nullptr;
    MiniPlayer* mini = nullptr;
    // The callbacks append in the order they run, so a single comparison checks both which ones
    // ran and in what sequence.
    QStringList calls;
};

TEST_F(MiniPlayerTest, WithoutATrackItTakesNoSpace) {
    // Makes sure the page placed the very widget the factory returned, as everything after this is
    // measured on mini.
    ASSERT_EQ(page->miniPlayer(), mini);
    show(PlayerState());
    EXPECT_EQ(mini->height(), 0);
    show(playing("/m/a.flac", 4min, 1min));
    EXPECT_EQ(mini->height(), MiniPlayer::kHeight);
    EXPECT_EQ(mini->title(), QStringLiteral("Title"));
    EXPECT_EQ(mini->secondLineText(), QStringLiteral("Artist"));
    EXPECT_DOUBLE_EQ(mini->progress().value, 0.25);
}

TEST_F(MiniPlayerTest, AQuietStationShowsAnEmptyLineInTheSecondaryColour) {
    show(playing("radio_7"));
    EXPECT_TRUE(mini->progress().running);
    // Same station, same playing state; only the calm flag differs from the round above.
    show(playing("radio_7"), true);
    EXPECT_FALSE(mini->progress().running);
    EXPECT_TRUE(mini->progress().calm);
    EXPECT_EQ(mini->progress().value, 0);
}

TEST_F(MiniPlayerTest, BufferingShowsTheThermometerEvenWithTheFallbackStream) {
    show(playing("radio_7").copyWith({.isRadioBuffering = true, .isRadioFallback = true}));
    EXPECT_EQ(mini->secondLine(), MiniSecondLine::buffering);
    // A child widget is visible only while its ancestors are shown, so this check relies on the
    // window shown in SetUp.
    EXPECT_TRUE(mini->bufferingIndicator()->isVisible());
    show(playing("radio_7").copyWith({.isRadioFallback = true}));
    EXPECT_EQ(mini->secondLineText(), QStringLiteral("Stable stream • saves data"));
}

TEST_F(MiniPlayerTest, PreviousAndNextStepStationsOrTheQueueOrRestDisabled) {
    // Cyclable with neither a previous nor a next queue item: the buttons must still work, because
    // stations are stepped without the queue.
    show(playing("radio_7"), false, true);
    QTest::mouseClick(mini->previousButton(), Qt::LeftButton);
    QTest::mouseClick(mini->nextButton(), Qt::LeftButton);
    // A single-station cycle follows the queue: one item, nothing to step to.
    show(playing("radio_7"), false, false, false, false);
    EXPECT_FALSE(mini->previousButton()->isEnabled());
    EXPECT_FALSE(mini->nextButton()->isEnabled());
    // For a file the same two buttons call previous and next instead of switchStation.
    show(playing("/m/a.flac", 4min), false, false, true, true);
    QTest::mouseClick(mini->previousButton(), Qt::LeftButton);
    QTest::mouseClick(mini->nextButton(), Qt::LeftButton);
    QTest::mouseClick(mini->playButton(), Qt::LeftButton);
    // The log spans the whole test: two entries from the station round, none from the disabled
    // round, three from the file round.
    EXPECT_EQ(calls, (QStringList{"station -1", "station 1", "previous", "next", "play"}));
}

TEST_F(MiniPlayerTest, AClickOnTheBarOpensThePlayerTabWhereTheBarHides) {
    show(playing("/m/a.flac", 4min, 1min));
    // Without this the last check could pass for a bar that had never been visible.
    ASSERT_TRUE(mini->isVisible());
    QTest::mouseClick(mini, Qt::LeftButton, {}, QPoint(120, MiniPlayer::kHeight / 2));
    drainEvents();
    // The click ran openPlayer, which moved the history to tab 1, and the page hides its bar
    // there.
    EXPECT_EQ(container.read(navigationIndexProvider), 1);
    EXPECT_FALSE(mini->isVisible());
}

}  // namespace
}  // namespace torvelina::player
