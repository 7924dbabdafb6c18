// The radio page in the running program, offline from the world: the directory's port is closed
// and the catalogs are fixture assets. The navigation's Radio entry shows the page with the
// hi-res list; a station added by its link through the header's sheet leads "Mine" and plays on a
// tap (heard on the captured device) with the buffering bar, then its live numbers and the
// playing mark; a typed query changes the list once, after the last key; holding the heart in
// "Mine" for three seconds warms the station, which stays warmed after a restart.

#include "app/core/assets/asset_bundle.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/radio/data/radio_directory_mirrors.h"
#include "app/features/radio/presentation/pages/radio_page.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/widgets/add_radio_station_sheet.h"
#include "app/features/radio/presentation/widgets/radio_buffering_indicator.h"
#include "app/features/radio/presentation/widgets/radio_mode_tab.h"
#include "app/features/radio/presentation/widgets/radio_station_list_view.h"
#include "app/features/settings/presentation/providers/settings_switch_providers.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/snack_bar.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/radio_e2e_fixture.h"
#include "e2e/support/screenshot_dir.h"
#include "tests/support/radio_fixture_assets.h"
#include "tests/support/scripted_http_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;

// Records whether a widget was ever shown.
class ShownWatch : public QObject {
public:
    // Goes from false to true and isn't set back, so it still tells of a show after the widget was
    // hidden again.
    bool shown = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) shown = true;
        // Returning false passes the event on, so the watched widget behaves as it would without
        // the filter.
        return false;
    }
};

// Helpers that turn a station's name or id into what the tests need: the order of the listed
// names, and points inside a row for mouse events. The points are in the coordinates of the list's
// viewport, which is where the tests send their clicks.
class RadioPageEndToEndTest : public RadioEndToEndTest {
protected:
    // Hides the base function of the same name to set the window's size first, so each test here
    // starts from the same 1920x1080 layout.
    static RadioPage* openRadioPage(InProcessProgram& program) {
        program.window().resize(1920, 1080);
        return RadioEndToEndTest::openRadioPage(program);
    }
    // The names come in the model's order, so front() is the station that leads the list.
    static QStringList listed(const RadioPage& page) {
        QStringList names;
        for (const auto& station : page.list()->stationModel()->stations()) names << station.name;
        return names;
    }
    // The point lies a third of the way across, not in the middle: a row from x 0 with a width of
    // 900 is hit at x 300. The height is taken from kRadioRowHeight and not from the rectangle, so
    // the point stays in the first row height even if the rectangle is taller.
    static QPoint rowCentre(const RadioPage& page, const QString& stationId) {
        const QRect row = page.list()->rowRect(stationId);
        return {row.left() + row.width() / 3, row.top() + kRadioRowHeight / 2};
    }
    // The heart's place is asked of the delegate, so the point follows the delegate's own
    // geometry.
    static QPoint heartOf(const RadioPage& page, const QString& stationId) {
        return RadioStationDelegate::heartRect(page.list()->rowRect(stationId)).center();
    }
    // Adds a station as a user would, through the sheet. A failed ASSERT in here marks the test as
    // failed but returns to the caller, which then carries on with its next line.
    void addStation(InProcessProgram& program, RadioPage& page, const QString& name, const QString& link) {
        QTest::mouseClick(page.addButton(), Qt::LeftButton);
        radio::AddRadioStationSheet* sheet = nullptr;
        // The sheet is looked up again on each poll, and typing waits until the name field has the
        // focus, which shows that the sheet has finished opening.
        ASSERT_TRUE(InProcessProgram::waitUntil([&] {
            sheet = program.window().findChild<radio::AddRadioStationSheet*>();
            return sheet && sheet->isVisible() && sheet->nameField()->hasFocus();
        }, 10s));
        QTest::keyClicks(sheet->nameField(), name);
        QTest::keyClicks(sheet->linkField(), link);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("addStationAdd")), Qt::LeftButton);
        // The closed sheet is the sign that the station was taken. The list may follow later, so
        // callers wait for the name in it themselves.
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !page.addStationOpen(); }, 10s));
    }
};

TEST_F(RadioPageEndToEndTest, TheNavigationsRadioEntryShowsThePageWithTheHiResList) {
    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    RadioPage* page = openRadioPage(program);
    ASSERT_NE(page, nullptr);
    // The page can be visible before its rows are there, so the list gets up to 10 s. On failure
    // the names it did show are printed.
    EXPECT_TRUE(InProcessProgram::waitUntil(
        [&] { return listed(*page).contains(QStringLiteral("Example Hi-Res FLAC")); }, 10s))
        << listed(*page).join(", ").toStdString();
    // No tab was clicked, so this is the mode the page starts in.
    EXPECT_TRUE(page->tab(radio::RadioMode::hiRes)->selected());
    EXPECT_EQ(page->contentView(), RadioContentView::list);
    InProcessProgram::waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/radio_page_1920.png")));
    // The compact window, then the same on a quiet display (driving mode).
    program.window().resize(1000, 700);
    // A pause after the resize, so that the new layout is in place when the picture is taken.
    InProcessProgram::waitUntil([] { return false; }, 400ms);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/radio_page_compact.png")));
    // Switched through the provider and not on the page, so quiet() below also shows that the page
    // follows the provider.
    program.container().notifier(quietDrivingProvider).toggle();
    InProcessProgram::waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(page->quiet());
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/radio_page_compact_quiet.png")));
    program.window().resize(1920, 1080);
    InProcessProgram::waitUntil([] { return false; }, 400ms);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/radio_page_1920_quiet.png")));
}

TEST_F(RadioPageEndToEndTest, AStationAddedByItsLinkLeadsMineAndPlaysOnATap) {
    // The tone climbs from 440 Hz by 10 Hz each second, so after 40 s it ends at 440 + 10 * 40 =
    // 840 Hz.
    const Chirp chirp{.startHz = 440.0, .slopeHzPerSecond = 10.0, .amplitude = 0.25, .seconds = 40.0};
    QFile tone(chirpFile(QStringLiteral("station tone.flac"), chirp));
    ASSERT_TRUE(tone.open(QIODevice::ReadOnly));
    ScriptedHttpServer station;
    ASSERT_TRUE(station.listening());
    // The whole file is read once and sent as the body of each reply, whatever path is asked for,
    // so "/live" in the station's link needs no route of its own.
    station.setFallback(ScriptedReply{ScriptedReply::Kind::answer, 200, tone.readAll(), "audio/flac", {}});

    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    RadioPage* page = openRadioPage(program);
    ASSERT_NE(page, nullptr);
    const QString name = QStringLiteral("Loopback Tone FM");
    addStation(program, *page, name, station.baseUrl() + QStringLiteral("/live"));
    // A reference to the notifier is kept and state() is called anew in each check, so the waits
    // below see later changes.
    const auto& radio = program.container().notifier(radio::radioProvider);
    // Adding a station moves the page to "Mine" by itself: no tab is clicked here.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return radio.state().mode == radio::RadioMode::favorites; }, 10s));
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return !listed(*page).isEmpty() && listed(*page).front() == name; }, 10s))
        << listed(*page).join(", ").toStdString();
    EXPECT_TRUE(page->tab(radio::RadioMode::favorites)->selected());
    // The test typed a name and a link, so the id is the program's own and has to be read back.
    // The new station leads the favourites, hence front().
    const QString id = radio.state().favorites.front().id;

    ShownWatch bar;
    // The bar may come and go between two polls of a wait, so its show event is caught instead.
    // The filter must be in place before the click that starts the station.
    page->list()->bufferingIndicator()->installEventFilter(&bar);
    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, rowCentre(*page, id));
    // Half a second of sound has to arrive at the captured device, with up to 60 s for it.
    EXPECT_TRUE(heardInProcess(kRate / 2, 60s)) << "nothing heard";
    EXPECT_TRUE(bar.shown) << "no buffering bar";
    const RadioStationListModel& model = *page->list()->stationModel();
    EXPECT_TRUE(InProcessProgram::waitUntil(
        [&] {
            const RadioRowFacts& facts = model.facts();
            // All the conditions must hold in the same poll: this station is current, its live
            // numbers are there, buffering is over and the row's mark is the playing one.
            return facts.currentStationId == id && facts.liveNumbers && !facts.buffering &&
                   radioRowStateMark(false, facts.pendingStationId == id, true) == RadioRowStateMark::playing;
        },
        20s));
    // The bar was shown earlier, so this checks that it was also taken away once the station
    // played.
    EXPECT_FALSE(page->list()->bufferingIndicator()->isVisible());
    InProcessProgram::waitUntil([] { return false; }, 300ms);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/radio_page_playing.png")));
}

TEST_F(RadioPageEndToEndTest, ATypedQueryChangesTheListOnceAfterTheLastKey) {
    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    RadioPage* page = openRadioPage(program);
    ASSERT_NE(page, nullptr);
    // The first list has to be in place before the connections below are made, or its own reset
    // would be counted as a change.
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return listed(*page).contains(QStringLiteral("Example Hi-Res FLAC")); }, 10s));
    const QStringList before = listed(*page);
    // One entry for each reset of the model: the milliseconds since the last edit of the search
    // field.
    QList<qint64> changes;
    QElapsedTimer sinceLastKey;
    QObject::connect(page->list()->stationModel(), &QAbstractItemModel::modelReset, page,
                     [&] { changes << sinceLastKey.elapsed(); });
    // Timed from the last edit itself: a key click's delay also comes before its release.
    QObject::connect(page->searchField(), &QLineEdit::textEdited, page, [&] { sinceLastKey.start(); });
    // The 60 ms delay comes before each press and each release, so the edits for "j" and "a" are
    // about 120 ms apart.
    QTest::keyClicks(page->searchField(), QStringLiteral("ja"), Qt::NoModifier, 60);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return listed(*page).contains(QStringLiteral("Morning Jazz 0")); }, 10s))
        << listed(*page).join(", ").toStdString();
    // Keeps listening for 2 s after the result is there, so that a second reset would be caught by
    // the count below.
    InProcessProgram::waitUntil([] { return false; }, 2s);
    ASSERT_EQ(changes.size(), 1) << listed(*page).join(", ").toStdString();
    // The wait must start over with each key. Counted from "j", a 500 ms wait would end about 380
    // ms after "a" and fail here.
    EXPECT_GE(changes.front(), 500);
    EXPECT_NE(listed(*page), before);
}

TEST_F(RadioPageEndToEndTest, HoldingTheHeartInMineForThreeSecondsWarmsTheStationForGood) {
    pointThisProcessAtTheHome();
    const QString name = QStringLiteral("Warm Loopback");
    // Declared outside the block because the id is needed again after the first program is gone.
    QString id;
    {
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        RadioPage* page = openRadioPage(program);
        ASSERT_NE(page, nullptr);
        // The station isn't played in this test, so nothing has to answer at its link.
        addStation(program, *page, name, QStringLiteral("http://127.0.0.1:9/warm"));
        const auto& radio = program.container().notifier(radio::radioProvider);
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return listed(*page) == QStringList{name}; }, 10s));
        id = radio.state().favorites.front().id;
        QWidget* viewport = page->list()->viewport();
        // One point serves for the press and the release, so the pointer doesn't move during the
        // hold.
        const QPoint heart = heartOf(*page, id);
        QTest::mousePress(viewport, Qt::LeftButton, {}, heart);
        // 300 ms more than the three seconds needed, so the hold is complete before the button
        // comes up.
        InProcessProgram::waitUntil([] { return false; }, 3300ms);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, heart);
        EXPECT_TRUE(radio.state().warmedIds.contains(id));
        // The release that ends a long hold must not also count as a click on the heart.
        EXPECT_TRUE(radio.isFavorite(radio.state().favorites.front())) << "the release took the favourite away";
        // The provider's state was checked above. This waits until the list's own copy of the
        // facts, from which the row is drawn, has the id too.
        EXPECT_TRUE(InProcessProgram::waitUntil(
            [&] { return page->list()->stationModel()->facts().warmedIds.contains(id); }, 3s))  // the bolt
            << "the row never shows the station as warmed";
        auto* note = program.window().findChild<SnackBar*>();
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->text().contains(name)) << note->text().toStdString();
        InProcessProgram::waitUntil([] { return false; }, 300ms);
        EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/radio_page_warmed.png")));
    }
    // The first program ended with the block above, so what this one knows of the station comes
    // from what was stored.
    InProcessProgram again;
    ASSERT_TRUE(again.start()) << again.startError().toStdString();
    RadioPage* page = openRadioPage(again);
    ASSERT_NE(page, nullptr);
    // Read without a wait: the warmed ids must be loaded by the time the page is open.
    EXPECT_TRUE(again.container().read(radio::radioProvider).warmedIds.contains(id));
    QTest::mouseClick(page->tab(radio::RadioMode::favorites), Qt::LeftButton);
    EXPECT_TRUE(InProcessProgram::waitUntil(
        [&] { return page->list()->stationModel()->facts().warmedIds.contains(id) && listed(*page) == QStringList{name}; },
        10s));
}

}  // namespace
}  // namespace torvelina::e2e
