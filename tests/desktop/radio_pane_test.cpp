// The desktop radio pane over the radio notifier: chips and what they call, the list area's three
// faces, rows that play and connect, the heart, the scan buttons in each phase, and a failed
// start's message.

#include "app/features/radio/presentation/radio_pane.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/widgets/radio_scan_controls.h"
#include "app/features/radio/presentation/widgets/radio_station_row.h"
#include "app/shared/widgets/busy_spinner.h"
#include "app/shared/widgets/labelled_button.h"
#include "app/shared/widgets/snack_bar.h"
#include "support/shown_radio_notifier.h"
#include "ui/ui_test_support.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <coroutine>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using radio::RadioGenre;
using radio::RadioMode;
using radio::RadioScanPhase;
using radio::RadioState;
using radio::RadioStation;

// Makes the stream address from the id, so each station has its own. Scan measurements are stored
// under that address.
RadioStation station(const char* id, const char* name) {
    return RadioStation{QString::fromLatin1(id), QString::fromLatin1(name),
                        QStringLiteral("http://radio.test/") + QString::fromLatin1(id)};
}

// A start that stays pending until the test answers it.
struct PendingStart {
    // Set when the awaiting coroutine suspends, and resumed by the fixture's answer(). Until then
    // the handle is empty and must not be resumed.
    std::coroutine_handle<> waiter;
    bool answer = false;
};
// Awaits a pending start; it may be copied on its way into the coroutine, the start is not.
struct AwaitStart {
    // Does not own the start. The fixture's pending list does, and it must outlive the wait.
    PendingStart* start;
    // Suspends every time, so a start stays pending until the test resumes it.
    bool await_ready() const noexcept { return false; }
    // Returning nothing means the coroutine stays suspended and control goes back to the pane,
    // just as with a real connection that takes time.
    void await_suspend(std::coroutine_handle<> handle) noexcept { start->waiter = handle; }
    bool await_resume() const noexcept { return start->answer; }
};

// The fixture runs the real pane over a container in which the radio notifier is replaced by one
// that begins with a prepared state. Tests change things by clicks or through publish(), and check
// after settle(). No station is really contacted: a click only records the start, and the test
// decides later how it ends.
class RadioPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        initial.stations = {station("jazz", "Jazz Lounge"), station("rock", "Rock FM")};
        initial.stations[0].codec = QStringLiteral("FLAC");
        initial.stations[0].bitDepth = 24;
        initial.stations[0].sampleRateHz = 96000;
        initial.artistStations = {station("artist1", "Artist One")};
        initial.mode = RadioMode::world;
        std::vector<Override> overrides = prefs.overrides();
        // The notifier is made from the initial state, so that state has to be complete before
        // open() builds the pane on it.
        overrides.push_back(radio::radioProvider.overrideWith(
            [this](Ref&) { return std::make_shared<testing_support::ShownRadioNotifier>(initial); }));
        container = std::make_shared<ProviderContainer>(std::move(overrides));
        open();
    }
    void TearDown() override {
        // The pane holds a plain pointer to the container, so it has to go first.
        pane.reset();
        container->dispose();
    }
    void open() {
        pane = std::make_unique<RadioPane>(container.get());
        // A coroutine in place of the player. It notes the station's id, adds a pending start and
        // waits, and the answer it is given becomes the result the pane sees.
        pane->setPlay([this](RadioStation started) -> QCoro::Task<bool> {
            starts.append(started.id);
            pending.emplace_back(std::make_unique<PendingStart>());
            co_return co_await AwaitStart{pending.back().get()};
        });
        pane->resize(288, 700);
        pane->show();
        settle();
    }
    void settle() {
        // Handling one event may post others, so a single round could stop half-way through an
        // update. Three rounds let the follow-up work run as well.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    void answer(std::size_t index, bool becameCurrent) {
        // The answer must be stored before resuming, because resume() runs the coroutine at once
        // and it reads the value right there. The index counts starts from 0 in the order of the
        // clicks. Each start may be answered only once, as its handle is used up afterwards.
        pending[index]->answer = becameCurrent;
        pending[index]->waiter.resume();
        settle();
    }
    radio::RadioNotifier& radio() { return container->notifier(radio::radioProvider); }
    void publish(const std::function<void(RadioState&)>& change) {
        // Changes a copy and sets it as a whole, so the pane sees one new state and not a series
        // of half-made ones.
        RadioState next = radio().state();
        change(next);
        // The cast relies on the override in SetUp, which puts exactly this type behind the
        // provider.
        static_cast<testing_support::ShownRadioNotifier&>(radio()).setState(std::move(next));
        settle();
    }
    QStringList rowNames() const {
        QStringList names;
        // Rows may exist without being shown, so only the visible ones count. With the pane itself
        // hidden the list would be empty.
        for (auto* row : pane->rows())
            if (row->isVisible()) names << row->inputs().station.name;
        return names;
    }

    testing::TempPreferences prefs;
    RadioState initial;
    std::shared_ptr<ProviderContainer> container;
    std::unique_ptr<RadioPane> pane;
    QStringList starts;
    // Entry i belongs to the id at i in starts. The starts are held by pointer so that a waiting
    // coroutine's address stays good when the vector grows.
    std::vector<std::unique_ptr<PendingStart>> pending;
};

TEST_F(RadioPaneTest, ListsTheVisibleStationsWithTheirFormat) {
    EXPECT_EQ(rowNames(), (QStringList{"Jazz Lounge", "Rock FM"}));
    // Put together from the codec, depth and rate given in SetUp, with 96000 Hz written as 96 kHz.
    // The badge is hidden because nothing has been measured.
    EXPECT_EQ(pane->rows()[0]->summaryText(), QStringLiteral("FLAC \u2022 24-bit/96 kHz"));
    EXPECT_FALSE(pane->rows()[0]->badgePill()->isVisible());
    EXPECT_EQ(pane->searchField()->placeholderText(), QStringLiteral("Station name"));
}

TEST_F(RadioPaneTest, ChipsFollowTheModeAndTheArtistShelf) {
    EXPECT_TRUE(pane->chip(RadioPaneChip::world)->isChecked());
    EXPECT_EQ(pane->chip(RadioPaneChip::hiRes)->text(), QStringLiteral("Hi-Res"));
    // The shelf is a genre and not a mode, so the check below looks at selectedGenre, and the rows
    // come from artistStations instead of stations.
    QTest::mouseClick(pane->chip(RadioPaneChip::artists), Qt::LeftButton);
    settle();
    EXPECT_EQ(radio().state().selectedGenre, RadioGenre::artist);
    for (RadioPaneChip chip : kRadioPaneChips)
        EXPECT_EQ(pane->chip(chip)->isChecked(), chip == RadioPaneChip::artists);
    EXPECT_EQ(rowNames(), QStringList{"Artist One"});
    // A catalog chip leaves the shelf and selects its mode.
    QTest::mouseClick(pane->chip(RadioPaneChip::russia), Qt::LeftButton);
    settle();
    EXPECT_EQ(radio().state().selectedGenre, RadioGenre::all);
    EXPECT_EQ(radio().state().mode, RadioMode::russia);
    EXPECT_TRUE(pane->chip(RadioPaneChip::russia)->isChecked());
    EXPECT_FALSE(pane->chip(RadioPaneChip::artists)->isChecked());
}

TEST_F(RadioPaneTest, TheListAreaShowsASpinnerWhileLoadingAndTheEmptyTextAfter) {
    // The spinner stands in for an empty list that is still loading. Once loading ends with no
    // stations, the empty text takes its place.
    publish([](RadioState& s) {
        s.stations.clear();
        s.isLoading = true;
    });
    EXPECT_TRUE(pane->showsSpinner());
    publish([](RadioState& s) { s.isLoading = false; });
    EXPECT_TRUE(pane->showsEmptyText());
    EXPECT_EQ(pane->emptyText()->text(), QStringLiteral("No stations.\nTry another shelf or search."));
}

TEST_F(RadioPaneTest, EnterSearchesWithTheTrimmedText) {
    radio().toggleFavorite(initial.stations[1]);  // the search looks in the favourites and the catalogs
    pane->searchField()->setText(QStringLiteral("  rock "));
    // Setting the text alone is not what the test relies on; the Return key starts the search. The
    // query is stored without the blanks around it.
    QTest::keyClick(pane->searchField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(radio().state().query, QStringLiteral("rock"));
    EXPECT_EQ(rowNames(), QStringList{"Rock FM"});
}

TEST_F(RadioPaneTest, AStartShowsItsSpinnerAndAFailedOneClearsItWithAMessage) {
    QTest::mouseClick(pane->rows()[1], Qt::LeftButton);
    settle();
    ASSERT_EQ(starts, QStringList{"rock"});
    // The start is still pending, so the row has to show itself as connecting before any answer is
    // known.
    EXPECT_TRUE(pane->rows()[1]->inputs().isConnecting);
    EXPECT_TRUE(pane->rows()[1]->spinner()->isVisible());
    // The connecting row does not react; the others do.
    QTest::mouseClick(pane->rows()[1], Qt::LeftButton);
    settle();
    // The second click on the connecting row must not reach the play callback, or the same station
    // would be started twice.
    EXPECT_EQ(starts.size(), 1);
    // A false answer clears the connecting mark and brings up the message. The click after that
    // shows that the row reacts again, since a second start is recorded.
    answer(0, false);
    EXPECT_FALSE(pane->connectingId());
    EXPECT_FALSE(pane->rows()[1]->inputs().isConnecting);
    auto* snack = pane->window()->findChild<SnackBar*>();
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), QStringLiteral("Couldn't connect to the station"));
    QTest::mouseClick(pane->rows()[1], Qt::LeftButton);
    settle();
    EXPECT_EQ(starts.size(), 2);
    // The second start has to be answered too, so that no coroutine is still waiting when the pane
    // is torn down.
    answer(1, true);
}

TEST_F(RadioPaneTest, AStartFinishingAfterTheTabWasLeftShowsNothing) {
    QTest::mouseClick(pane->rows()[0], Qt::LeftButton);
    settle();
    // Hiding the pane forgets the connecting station at once, while the start itself is still
    // running.
    pane->hide();
    settle();
    EXPECT_FALSE(pane->connectingId());
    // The late failure finds that the pane has let go of this start, so no message pops up over
    // whatever the user has moved on to.
    answer(0, false);
    EXPECT_EQ(pane->window()->findChild<SnackBar*>(), nullptr);
}

TEST_F(RadioPaneTest, TheHeartTogglesTheFavourite) {
    LabelledButton* heart = pane->rows()[0]->heart();
    EXPECT_EQ(heart->toolTip(), QStringLiteral("Add to favorites"));
    QTest::mouseClick(heart, Qt::LeftButton);
    settle();
    EXPECT_TRUE(radio().isFavorite(initial.stations[0]));
    EXPECT_TRUE(pane->rows()[0]->inputs().isFavorite);
    // The row is fetched again instead of using the earlier pointer, so the check does not depend
    // on the row object surviving the update.
    EXPECT_EQ(pane->rows()[0]->heart()->toolTip(), QStringLiteral("Remove from favorites"));
}

TEST_F(RadioPaneTest, ScanButtonsFollowThePhasesOfADeepScan) {
    RadioScanControls* scan = pane->scanControls();
    EXPECT_EQ(scan->pollButton()->text(), QStringLiteral("Poll"));
    EXPECT_EQ(scan->qualityButton()->text(), QStringLiteral("Quality"));
    // Nothing has been measured yet, which keeps both order buttons off, and without a running
    // pass there is no progress bar.
    EXPECT_FALSE(scan->orderButton()->isEnabled());
    EXPECT_FALSE(scan->experienceButton()->isEnabled());
    EXPECT_FALSE(scan->progressBar()->isVisible());

    publish([](RadioState& s) {
        s.scanPhase = RadioScanPhase::firstByte;
        s.scanFirstByteTotal = 20;
        s.scanFirstByteCompleted = 5;
    });
    EXPECT_EQ(scan->pollButton()->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(scan->pollButton()->isEnabled());
    EXPECT_FALSE(scan->qualityButton()->isEnabled());
    EXPECT_EQ(scan->progressText()->text(), QStringLiteral("poll: 5 of 20"));
    EXPECT_EQ(scan->progressBar()->fraction(), 0.25);

    // The phase stays firstByte and only the count reaches its total. That is the state between
    // the passes, shown by a bar without a value and a text that asks for patience.
    publish([](RadioState& s) { s.scanFirstByteCompleted = 20; });
    EXPECT_EQ(scan->progressBar()->fraction(), std::nullopt);
    EXPECT_EQ(
        scan->progressText()->text(),
        QStringLiteral(
            "Roll call done \u00B7 now listening to every station, takes longer \u2014 keep it running"));

    publish([](RadioState& s) {
        s.scanPhase = RadioScanPhase::quality;
        s.scanQualityTotal = 4;
        s.scanQualityCompleted = 1;
    });
    EXPECT_FALSE(scan->pollButton()->isEnabled());
    EXPECT_EQ(scan->qualityButton()->text(), QStringLiteral("Stop"));
    EXPECT_EQ(scan->progressText()->text(), QStringLiteral("quality: 1 of 4"));
    // During the quality pass this button reads Stop, so the same click that would start a pass
    // now ends it, and the progress bar goes away.
    QTest::mouseClick(scan->qualityButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(radio().state().scanPhase, RadioScanPhase::stopped);
    EXPECT_FALSE(scan->progressBar()->isVisible());
}

TEST_F(RadioPaneTest, MeasurementsEnableTheOrderButtonsAndShowBadges) {
    publish([](RadioState& s) {
        // Only the first station gets a measurement, stored under its stream address, so only its
        // row may show a badge.
        radio::RadioScanMeasurement quick;
        quick.streamUrl = s.stations[0].streamUrl;
        quick.responded = true;
        quick.ttfbMs = 300;
        quick.burstMs = 2500;
        s.scanMeasurements.insert(quick.streamUrl, quick);
        s.scanPhase = RadioScanPhase::completed;
        // With the scan order off, the experience button stays disabled although measurements
        // exist. It comes on after the click below.
        s.useScanOrder = false;
    });
    RadioScanControls* scan = pane->scanControls();
    EXPECT_TRUE(scan->orderButton()->isEnabled());
    EXPECT_EQ(scan->orderButton()->text(), QStringLiteral("Fastest first"));
    EXPECT_FALSE(scan->experienceButton()->isEnabled());
    ASSERT_TRUE(pane->rows()[0]->inputs().badge);
    EXPECT_EQ(pane->rows()[0]->inputs().badge->tone, radio::RadioBadgeTone::accent);
    EXPECT_TRUE(pane->rows()[0]->badgePill()->isVisible());
    EXPECT_FALSE(pane->rows()[1]->inputs().badge);
    QTest::mouseClick(scan->orderButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(radio().state().useScanOrder);
    // The button names what the next click will do, not the order now in force, so its text turns
    // over once the scan order is on.
    EXPECT_EQ(scan->orderButton()->text(), QStringLiteral("Original order"));
    EXPECT_TRUE(scan->experienceButton()->isEnabled());
}

TEST_F(RadioPaneTest, AQuickScanStartsWithThePlayersStateAndCompletes) {
    QTest::mouseClick(pane->scanControls()->pollButton(), Qt::LeftButton);
    settle();
    // The scan is already over after the rounds in settle(), so the test sees only the end: the
    // phase is completed and the list is in scan order.
    EXPECT_EQ(radio().state().scanPhase, RadioScanPhase::completed);
    EXPECT_TRUE(radio().state().useScanOrder);
}

TEST_F(RadioPaneTest, APictureOfThePaneDuringADeepScanWithBadgesAndAPlayingStation) {
    publish([](RadioState& s) {
        radio::RadioScanMeasurement steady;
        steady.streamUrl = s.stations[0].streamUrl;
        steady.responded = true;
        steady.ttfbMs = 420;
        steady.qualityChecked = true;
        s.scanMeasurements.insert(steady.streamUrl, steady);
        // Only the address is filled in, so this station was polled but has no response on record.
        // The picture then shows it beside one that answered.
        radio::RadioScanMeasurement silent;
        silent.streamUrl = s.stations[1].streamUrl;
        s.scanMeasurements.insert(silent.streamUrl, silent);
        s.favorites = {s.stations[1]};
        s.scanPhase = RadioScanPhase::quality;
        s.scanQualityTotal = 12;
        s.scanQualityCompleted = 5;
    });
    // The start is left pending while the picture is taken, so the second row is drawn as
    // connecting.
    QTest::mouseClick(pane->rows()[1], Qt::LeftButton);
    settle();
    const QImage picture = pane->grab().toImage();
    // The picture is measured in device pixels. On a screen with a ratio of 2 the pane of 288 by
    // 700 gives 576 by 1400.
    EXPECT_EQ(picture.size(), pane->size() * picture.devicePixelRatio());
    // Kept for a person to look at when the harness names a folder.
    if (const QByteArray keep = qgetenv("TORVELINA_E2E_SCREENSHOTS"); !keep.isEmpty()) {
        // The folder must already exist, since save() does not create it and its failure fails the
        // test. Without the variable nothing is written.
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(keep) + QStringLiteral("/radio_pane_deep_scan.png")));
    }
    // Ends the waiting coroutine before TearDown destroys the pane it reports to.
    answer(0, true);
}

}  // namespace
}  // namespace torvelina
