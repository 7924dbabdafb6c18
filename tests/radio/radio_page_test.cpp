// The radio page offscreen over a radio notifier whose state the test sets: the single-artist
// radio, "LOADING" on a quiet display, an error with stations still listed, the warmed order
// with its delayed re-sort, the alphabet jump, the player's error note and the add-station
// sheet's refusals and guard.

#include "app/features/radio/presentation/pages/radio_page.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/widgets/add_radio_station_sheet.h"
#include "app/features/radio/presentation/widgets/radio_mode_tab.h"
#include "app/features/radio/presentation/widgets/radio_station_list_view.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/alphabet_index_bar.h"
#include "app/shared/widgets/busy_spinner.h"
#include "app/shared/widgets/labelled_button.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/manual_clock.h"
#include "radio/radio_test_station.h"
#include "support/shown_radio_notifier.h"
#include "ui/ui_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace torvelina {
namespace {

using namespace std::chrono_literals;
using radio::RadioGenre;
using radio::RadioMode;
using radio::RadioState;
using radio::RadioStation;

// Drives a real RadioPage whose radio provider is replaced by a notifier that the tests control.
// Most tests push a changed state through show, let the page catch up, and read what it displays;
// others click or call the page and read the notifier's state back. Delays run on the fixture's
// manual clock, so they pass only when a test advances it. The list's repainting is measured by a
// delegate that records the rows it paints. This helper builds the stations from Latin-1 text.
RadioStation station(const char* id, const char* name) {
    return radio::testStation(QString::fromLatin1(id), QString::fromLatin1(name));
}

using TestRadioNotifier = ::testing_support::ShownRadioNotifier;

// Holds one page over one container for each test. The page is built from the container's raw
// pointer and from the clock, so both must outlive it; page is declared last and is therefore also
// destroyed first.
class RadioPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        initial.stations = {station("abba", "Abba FM"), station("bach", "Bach Radio"), station("bjork", "bjork"),
                            station("zappa", "Zappa Live")};
        initial.mode = RadioMode::world;
        std::vector<Override> overrides = prefs.overrides();
        // The factory reads initial through this when the notifier is made, so initial has to be
        // filled before the page is created and reads the provider.
        overrides.push_back(radio::radioProvider.overrideWith(
            [this](Ref&) { return std::make_shared<TestRadioNotifier>(initial); }));
        container = std::make_shared<ProviderContainer>(std::move(overrides));
        page = std::make_unique<RadioPage>(container.get(), clock);
        page->resize(900, 1000);
        page->show();
        QCoreApplication::processEvents();
    }
    // The page goes before the container it was built on. In the test that hands the page to a
    // window, page is already empty, so the reset does nothing and dispose runs a second time on
    // the container.
    void TearDown() override {
        page.reset();
        container->dispose();
    }
    // The cast is unchecked. It holds only because SetUp overrides the provider with a
    // TestRadioNotifier; without that override the behaviour would be undefined.
    TestRadioNotifier& radio() { return static_cast<TestRadioNotifier&>(container->notifier(radio::radioProvider)); }
    // Starts from the current state and not from initial, so changes add up over several calls in
    // one test. Events are processed before returning, so the page can be read straight away.
    void show(const std::function<void(RadioState&)>& change) {
        RadioState next = radio().state();
        change(next);
        radio().setState(next);
        QCoreApplication::processEvents();
    }
    // Reads the page's own displayed order, which can differ from the order of the stations in the
    // state.
    QStringList listed() const {
        QStringList names;
        for (const auto& s : page->displayed()) names << s.name;
        return names;
    }
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        QCoreApplication::processEvents();
    }

    testing::TempPreferences prefs;
    RadioState initial;
    ManualClock clock;
    std::shared_ptr<ProviderContainer> container;
    std::unique_ptr<RadioPage> page;
};

TEST_F(RadioPageTest, TheSingleArtistRadioHighlightsNoTabAndItsChipsChooseTheArtistGenre) {
    EXPECT_TRUE(page->tab(RadioMode::world)->selected());
    show([](RadioState& s) {
        s.selectedGenre = RadioGenre::artist;
        s.artistGenre = RadioGenre::jazz;
        s.artistStations = {station("artist1", "Artist One")};
    });
    // The mode is still world, whose tab was selected a moment ago; the artist genre alone takes
    // the highlight off the tabs.
    for (RadioMode mode : kRadioPageTabs) EXPECT_FALSE(page->tab(mode)->selected()) << int(mode);
    EXPECT_TRUE(page->artistTile()->selected());
    EXPECT_TRUE(page->genreChip(RadioGenre::jazz)->isChecked());
    EXPECT_FALSE(page->genreChip(RadioGenre::all)->isChecked());
    QTest::mouseClick(page->genreChip(RadioGenre::rock), Qt::LeftButton);
    // In the artist radio a chip changes artistGenre and leaves selectedGenre at artist. If it
    // wrote selectedGenre, the click would leave the artist radio.
    EXPECT_EQ(radio().state().artistGenre, RadioGenre::rock);
    EXPECT_EQ(radio().state().selectedGenre, RadioGenre::artist);
    EXPECT_TRUE(page->artistTile()->subtitle().contains(QStringLiteral("1")));
}

TEST_F(RadioPageTest, LoadingWithNothingListedShowsLoadingInWordsOnAQuietDisplay) {
    show([](RadioState& s) {
        // The stations have to go as well, because a loading state with stations still shows the
        // list.
        s.stations.clear();
        s.isLoading = true;
    });
    EXPECT_EQ(page->contentView(), RadioContentView::loading);
    EXPECT_TRUE(page->loadingSpinner()->isVisible());
    EXPECT_FALSE(page->loadingText()->isVisible());
    // The state does not change here, only the display mode, so the page has to swap the spinner
    // for the words by itself.
    page->setQuietDriving(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->quiet());
    EXPECT_FALSE(page->loadingSpinner()->isVisible());
    ASSERT_TRUE(page->loadingText()->isVisible());
    EXPECT_EQ(page->loadingText()->text(), AppLocalizations::of(page.get()).wLoading());
}

TEST_F(RadioPageTest, AnErrorWithStationsStillListedShowsTheList) {
    show([](RadioState& s) { s.errorMessage = QStringLiteral("The catalog could not be loaded"); });
    EXPECT_EQ(page->contentView(), RadioContentView::list);
    EXPECT_EQ(listed().size(), 4);
    // Clears only the stations. The error message is still there from the first call, so the view
    // turns from list to error.
    show([](RadioState& s) { s.stations.clear(); });
    EXPECT_EQ(page->contentView(), RadioContentView::error);
    EXPECT_EQ(page->errorText()->text(), QStringLiteral("The catalog could not be loaded"));
}

TEST_F(RadioPageTest, AWarmUpToggleKeepsTheOrderForOneAndAHalfSecondsInTheFavourites) {
    show([](RadioState& s) {
        s.mode = RadioMode::favorites;
        s.favorites = s.stations;
    });
    EXPECT_EQ(listed().front(), QStringLiteral("Abba FM"));
    // Index 3 is Zappa Live, the last favourite, so a move to the front is easy to tell from no
    // move. The id counts as warmed at once; only the order waits.
    page->toggleWarmupOf(radio().state().favorites[3]);
    EXPECT_TRUE(radio().state().warmedIds.contains(QStringLiteral("zappa")));
    advance(1400ms);
    EXPECT_EQ(listed().front(), QStringLiteral("Abba FM"));
    // 1400 + 100 = 1500 ms after the toggle the warmed station moves up. The check at 1400 ms
    // would catch a shorter delay.
    advance(100ms);
    EXPECT_EQ(listed().front(), QStringLiteral("Zappa Live"));
    // Outside the favourites the warmed stations keep their place.
    show([](RadioState& s) { s.mode = RadioMode::world; });
    EXPECT_EQ(listed().front(), QStringLiteral("Abba FM"));
}

TEST_F(RadioPageTest, TheAlphabetBarJumpsToTheFirstRowOfALetter) {
    QList<RadioStation> many;
    for (int i = 0; i < 60; ++i) {
        // Ten stations share each letter: 0 to 9 get A, 10 to 19 get B, and so on up to F for 50
        // to 59. The third entry is therefore C, and its first row is 20.
        const char letter = char('A' + i / 10);
        many << radio::testStation(QStringLiteral("s%1").arg(i), QStringLiteral("%1 station %2").arg(QChar(letter)).arg(i));
    }
    show([&](RadioState& s) { s.stations = many; });
    AlphabetIndexBar* bar = page->alphabetBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_EQ(bar->entries().size(), 6);
    EXPECT_EQ(bar->entries()[2].index, 20);
    // The bar's height is shared by six letters, and the press lands in the middle of the third.
    // With a height of 600 the step is 100 and the press is at 250.
    const int step = bar->height() / 6;
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, step * 2 + step / 2));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, step * 2 + step / 2));
    QScrollBar* scroll = page->list()->verticalScrollBar();
    // Row 20 comes to the top unless the list ends first; the scroll bar cannot go past its
    // maximum, hence the smaller of the two.
    EXPECT_EQ(scroll->value(), std::min(20 * kRadioRowPitch, scroll->maximum()));
    // One initial letter only: no bar.
    show([](RadioState& s) { s.stations = {station("a1", "Alpha"), station("a2", "Amber")}; });
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(RadioPageTest, ThePageLeavesAndComesBackAndItsWindowGoesAfterTheContainerWithoutReadingIt) {
    auto window = std::make_unique<QStackedWidget>();
    // The fixture gives up ownership here, and addWidget makes the window the page's parent, so
    // the window deletes it. Keeping it in page too would delete it twice.
    RadioPage* shown = page.release();
    window->addWidget(shown);
    window->addWidget(new QWidget);
    window->show();
    QCoreApplication::processEvents();
    window->setCurrentIndex(1);  // another page takes its place: the warm-up pauses
    EXPECT_FALSE(shown->isVisible());
    window->setCurrentIndex(0);  // back: the warm-up is synced again
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->displayed().size(), 4);
    // At exit the container goes before the window that still shows the page.
    container->dispose();
    // The page is destroyed here, after its container was disposed, so its destructor must get by
    // without reading providers.
    window.reset();
}

// Counts the rows the list paints.
class CountingDelegate : public RadioStationDelegate {
public:
    using RadioStationDelegate::RadioStationDelegate;
    // Notes the row and then paints as usual, so the list draws what it would draw without the
    // count.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painted << index.row();
        RadioStationDelegate::paint(painter, option, index);
    }
    // Mutable because Qt declares paint const, yet each call has to add to the list.
    mutable QList<int> painted;
};

TEST_F(RadioPageTest, AChangeThatConcernsOneRowRepaintsOnlyThatRow) {
    RadioStationListView& list = *page->list();
    // setItemDelegate does not take ownership, so the list is also given as the parent and deletes
    // the delegate.
    auto* counting = new CountingDelegate(list.stationModel(), &list);
    list.setItemDelegate(counting);
    RadioRowFacts facts = list.stationModel()->facts();
    facts.currentStationId = page->displayed()[1].id;
    facts.liveNumbers = radio::RadioLiveNumbers{320, 320, 4.0};
    list.setFacts(facts);
    // Makes the first paint with the new delegate happen now. Otherwise its full repaint would be
    // counted in the first case.
    QCoreApplication::processEvents();
    struct Case {
        const char* change;
        std::function<void(RadioRowFacts&)> apply;
        QList<int> rows;
    };
    // The cases build on each other, as facts is carried along. Row 1 plays at first; moving to
    // row 2 repaints both the row left and the row entered; a pending start then touches row 3
    // while row 2 plays on.
    const Case cases[] = {
        {"live numbers", [](RadioRowFacts& f) { f.liveNumbers->bufferSeconds += 0.25; }, {1}},
        {"another station plays", [&](RadioRowFacts& f) { f.currentStationId = page->displayed()[2].id; }, {1, 2}},
        {"pending start", [&](RadioRowFacts& f) { f.pendingStationId = page->displayed()[3].id; }, {3}},
    };
    for (const Case& c : cases) {
        counting->painted.clear();
        c.apply(facts);
        list.setFacts(facts);
        // Qt only schedules a repaint when an item changes, so the events must run before the
        // painted rows are read.
        QCoreApplication::processEvents();
        QList<int> painted = counting->painted;
        // Rows may be painted in any order, so they are sorted first. A row painted twice would
        // appear twice and fail the comparison.
        std::sort(painted.begin(), painted.end());
        EXPECT_EQ(painted, c.rows) << c.change;
    }
}

TEST_F(RadioPageTest, TheSheetRefusesBadValuesKeepingThemAndOpensOnlyOnce) {
    page->showAddStationDialog();
    // The second call comes before any event is processed, so the guard must already hold when the
    // first call returns.
    page->showAddStationDialog();
    QCoreApplication::processEvents();
    const auto sheets = page->window()->findChildren<radio::AddRadioStationSheet*>();
    ASSERT_EQ(sheets.size(), 1);
    radio::AddRadioStationSheet* sheet = sheets.front();
    struct Case {
        const char* name;
        const char* link;
    };
    // Each case breaks one rule: a name of spaces only, a link without a scheme, and a scheme that
    // is not accepted. The typed text must stay, the sheet must stay open, and no favourite may
    // appear.
    for (const Case& c : {Case{"   ", "https://radio.test/live"}, Case{"Mine", "radio.test/live"},
                          Case{"Mine", "ftp://radio.test/live"}}) {
        sheet->nameField()->setText(QString::fromLatin1(c.name));
        sheet->linkField()->setText(QString::fromLatin1(c.link));
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("addStationAdd")), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet->nameField()->text(), QString::fromLatin1(c.name));
        EXPECT_EQ(sheet->linkField()->text(), QString::fromLatin1(c.link));
        EXPECT_TRUE(page->addStationOpen());
        EXPECT_TRUE(radio().state().favorites.isEmpty()) << c.name << " " << c.link;
    }
    sheet->nameField()->setText(QStringLiteral("Mine"));
    sheet->linkField()->setText(QStringLiteral("https://radio.test/live"));
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("addStationAdd")), Qt::LeftButton);
    // Waits in real time, up to 5 seconds, with events running; the manual clock is not moved
    // here.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->addStationOpen(); }, 5000));
    ASSERT_EQ(radio().state().favorites.size(), 1);
    EXPECT_TRUE(radio().state().favorites.front().isCustom);
    // Adding a station also takes the page from world to the favourites, where the new station is
    // listed.
    EXPECT_EQ(radio().state().mode, RadioMode::favorites);
}

}  // namespace
}  // namespace torvelina
