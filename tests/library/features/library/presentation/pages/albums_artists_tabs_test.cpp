// The albums and artists tabs: the grid's columns, what the album menu offers and what it reports
// when the playlist store refuses, artists' initials, and the tabs offscreen with a library of
// their own: an opened album or artist stays open, goes back to the list when it leaves the
// library and opens again when it comes back.

#include "app/core/localization/localization_scope.h"
#include "app/features/library/data/playlist_repository_impl.h"
#include "app/features/library/presentation/pages/albums_tab.h"
#include "app/features/library/presentation/pages/artists_tab.h"
#include "app/features/library/presentation/widgets/album_grid.h"
#include "app/features/library/presentation/widgets/opened_list_header.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"
#include "tests/library/support/playlist_box_fixture.h"
#include "tests/library/support/refusing_playlist_writes.h"
#include "tests/support/run_task.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using playback::Playlist;
using playback::Track;

// The title is the last part of the path, and the id equals the path. A fixed 60 seconds keeps
// durations out of the tests' way.
Track albumTrack(const QString& path, const QString& album, const QString& artist, int number = 0) {
    Track t;
    t.id = t.filePath = path;
    t.title = path.section(QLatin1Char('/'), -1);
    t.album = album;
    t.artist = artist;
    t.trackNumber = number;
    t.durationInSeconds = 60;
    return t;
}

TEST(AlbumsTabRulesTest, GridColumnsFollowTheWidth) {
    // The cases fit one column per 220 pixels, rounded down and held between 2 and 8: 1000 / 220
    // gives 4, 439 would give 1 but is raised to 2, and 2000 would give 9 but is lowered to 8. The
    // pair 439 and 440 sits on either side of a whole step, and a width of 0 still gives two
    // columns.
    const std::pair<int, int> cases[] = {{300, 2}, {439, 2}, {440, 2}, {660, 3}, {1000, 4}, {1760, 8}, {2000, 8}, {0, 2}};
    for (const auto& [width, columns] : cases) EXPECT_EQ(albumGridColumns(width), columns) << width;
    const QSize card = albumCardSize(1000);
    // Four columns of 250 pixels less 12 leave a card 238 wide. The height is cut to a whole
    // number in the same way as in the expectation.
    EXPECT_EQ(card.width(), 1000 / 4 - 12);
    EXPECT_EQ(card.height(), int(card.width() / 0.85));
}

TEST(AlbumsTabRulesTest, ThePlaylistEntryCountsTheAlbumsTracksItLacks) {
    QList<Track> album;
    QStringList held;
    for (int i = 0; i < 10; ++i) {
        album << albumTrack(QStringLiteral("/m/a/%1.flac").arg(i), "A", "X", i + 1);
        if (i < 3) held << album.last().id;
    }
    Playlist some;
    // The foreign track must not count as one of the album's: 10 - 3 is 7, where comparing the two
    // sizes would give 6.
    some.trackIds = held + QStringList{"/m/other.flac"};
    EXPECT_EQ(tracksMissingFrom(album, some), 7);
    Playlist all;
    for (const Track& t : album) all.trackIds << t.id;
    EXPECT_EQ(tracksMissingFrom(album, all), 0);
    EXPECT_EQ(tracksMissingFrom(album, Playlist{}), 10);
}

TEST(ArtistsTabRulesTest, TheInitialIsTheFirstWholeCharacter) {
    // An empty name has no first character and gets a question mark; a digit stays as it is. The
    // last two cases fail if the code takes a single UTF-16 unit, as that is half a character, and
    // the final one also needs the upper case found for the whole code point.
    const std::pair<QString, QString> cases[] = {
        {"", "?"}, {"abba", "A"}, {"élan", "É"}, {"1975", "1"},
        // A character outside the basic plane is one code point of two UTF-16 units.
        {QString::fromUtf8("\xF0\x9D\x84\x9E band"), QString::fromUtf8("\xF0\x9D\x84\x9E")},
        {QString::fromUtf8("\xF0\x90\x90\xA8x"), QString::fromUtf8("\xF0\x90\x90\x80")},  // Deseret small → capital
    };
    for (const auto& [name, initial] : cases) EXPECT_EQ(artistInitial(name), initial) << name.toStdString();
}

class AlbumsArtistsTabTest : public ::testing::Test {
protected:
    // The scope is shown because a child widget counts as visible only when its parents are, and
    // the tests click into such children.
    void SetUp() override {
        scope_.setTable(lookupAppLocalizations(u"en").value());
        scope_.resize(1000, 700);
        scope_.show();
    }
    // Starts from a default state and replaces just the tracks, so albums and artists follow from
    // the tracks given.
    static LibraryState libraryOf(QList<Track> tracks) { return LibraryState().copyWith({.tracks = std::move(tracks)}); }

    LocalizationScope scope_;
    const QList<Track> blue_{albumTrack("/m/blue/1.flac", "Blue", "Joni", 1), albumTrack("/m/blue/2.flac", "Blue", "Joni", 2),
                             albumTrack("/m/blue/3.flac", "Blue", "Joni", 3)};
    // The lower-case "joni" is deliberate: it differs from the artist of blue_ by case alone,
    // which the artists test relies on.
    const QList<Track> red_{albumTrack("/m/red/1.flac", "Red", "joni", 1), albumTrack("/m/red/2.flac", "Red", "Ana", 2)};
};

TEST_F(AlbumsArtistsTabTest, AnOpenedAlbumStaysOpenLeavesWithItsTracksAndComesBack) {
    auto* tab = new AlbumsTab(nullptr, {}, &scope_);
    tab->resize(1000, 600);
    tab->show();
    tab->setLibraryState(libraryOf(blue_ + red_));
    ASSERT_EQ(tab->grid()->albums()->rowCount(), 2);
    EXPECT_EQ(tab->currentWidget(), tab->grid());
    // The tab is 1000 wide, which is the four-column case of the width table.
    EXPECT_EQ(tab->grid()->columns(), 4);

    // Held by value, because its key is still needed after later libraries have replaced the
    // grid's albums.
    const AlbumInfo blue = tab->grid()->albums()->album(0);
    ASSERT_EQ(blue.album, QStringLiteral("Blue"));
    // The click goes to the viewport, as that is where an item view takes mouse events and what
    // visualRect() is measured in.
    QTest::mouseClick(tab->grid()->viewport(), Qt::LeftButton, {},
                      tab->grid()->visualRect(tab->grid()->albums()->index(0)).center());
    ASSERT_TRUE(tab->albumShown());
    // Compares order as well as content: the album's tracks come in the order of their numbers.
    EXPECT_EQ(tab->albumTracks()->rows()->tracks(), blue_);
    EXPECT_EQ(tab->albumHeader()->detailLabel()->text(), QStringLiteral("Joni · 3 tracks"));
    EXPECT_TRUE(tab->albumHeader()->playButton()->isEnabled());

    // The library changes around it: still open.
    tab->setLibraryState(libraryOf(blue_ + red_.mid(0, 1)));
    EXPECT_TRUE(tab->albumShown());
    // The album leaves: the grid shows, the key stays; it comes back: open again.
    tab->setLibraryState(libraryOf(red_));
    EXPECT_FALSE(tab->albumShown());
    EXPECT_EQ(tab->currentWidget(), tab->grid());
    EXPECT_EQ(tab->openAlbumKey(), std::optional(blue.key));
    tab->setLibraryState(libraryOf(blue_ + red_));
    EXPECT_TRUE(tab->albumShown());

    // Going back forgets the key, unlike the album leaving the library, so a later library would
    // not open it again.
    QTest::mouseClick(tab->albumHeader()->backButton(), Qt::LeftButton);
    EXPECT_FALSE(tab->openAlbumKey().has_value());
    EXPECT_EQ(tab->currentWidget(), tab->grid());

    tab->setLibraryState(libraryOf({}));
    EXPECT_EQ(tab->currentWidget()->objectName(), QStringLiteral("albumsNotFound"));
}

TEST_F(AlbumsArtistsTabTest, ArtistsAreExactTextsAndAnOpenedArtistFollowsItsName) {
    auto* tab = new ArtistsTab(nullptr, {}, &scope_);
    tab->resize(1000, 600);
    tab->show();
    tab->setLibraryState(libraryOf(blue_ + red_));
    QStringList names;
    for (const ArtistInfo& a : tab->artistRows()->artists()) names << a.name;
    // Case-sensitive and in plain text order: upper case first.
    EXPECT_EQ(names, (QStringList{"Ana", "Joni", "joni"}));

    // Row 1 is "Joni", between "Ana" and "joni" in the order checked above.
    QTest::mouseClick(tab->artistList()->viewport(), Qt::LeftButton, {},
                      tab->artistList()->visualRect(tab->artistRows()->index(1)).center());
    ASSERT_TRUE(tab->artistShown());
    EXPECT_EQ(tab->openArtistName(), std::optional(QStringLiteral("Joni")));
    // The track by "joni" on the other album is left out, so the match is by exact text here too.
    EXPECT_EQ(tab->artistTracks()->rows()->tracks(), blue_);
    EXPECT_EQ(tab->artistHeader()->detailLabel()->text(), QStringLiteral("3 tracks • 1 albums"));

    // Only "joni" and "Ana" are left. A match that ignored case would keep the artist open here.
    tab->setLibraryState(libraryOf(red_));
    EXPECT_FALSE(tab->artistShown());
    EXPECT_EQ(tab->currentWidget(), tab->artistList());
    // One track under the name is enough to open the artist again, and the list shows just what
    // the library holds now.
    tab->setLibraryState(libraryOf(blue_.mid(0, 1) + red_));
    ASSERT_TRUE(tab->artistShown());
    EXPECT_EQ(tab->artistTracks()->rows()->tracks().size(), 1);

    QTest::mouseClick(tab->artistHeader()->backButton(), Qt::LeftButton);
    EXPECT_FALSE(tab->artistShown());
    tab->setLibraryState(libraryOf({}));
    EXPECT_EQ(tab->currentWidget()->objectName(), QStringLiteral("artistsNotFound"));
}

// The album menu over a real playlists box, in a window of its own.
class AlbumMenuTest : public testing::PlaylistBoxFixture {
protected:
    void SetUp() override {
        // The base fixture goes first: box_ comes from it, and the repository made below is built
        // over that box.
        PlaylistBoxFixture::SetUp();
        scope_.setTable(lookupAppLocalizations(u"en").value());
        scope_.resize(1000, 700);
        scope_.show();
        useStore(std::make_shared<PlaylistRepositoryImpl>(box_));
        for (int i = 1; i <= 10; ++i) album_ << albumTrack(QStringLiteral("/m/a/%1.flac").arg(i), "A", "X", i);
        info_.key = info_.album = QStringLiteral("A");
    }
    // Builds a notifier over the given store and a container that hands out this same notifier.
    // The test keeps its own pointer to it, so it can read the state that the menu changes. The
    // old container is released before the notifier it shares is replaced. Call this before
    // openMenu(), which uses both.
    void useStore(std::shared_ptr<playback::PlaylistRepository> store) {
        container_.reset();
        notifier_ = std::make_shared<PlaylistsNotifier>(std::move(store));
        container_ = std::make_unique<ProviderContainer>(std::vector<Override>{
            playlistsProvider.overrideWith([notifier = notifier_](Ref&) { return notifier; })});
    }
    void TearDown() override { container_.reset(); }

    // Loads the playlists to the end first, since the menu's entries are made from them. The menu
    // itself is started without waiting for its result, because the test has to click an entry
    // while that task is still pending. The entry for a new playlist serves as the sign that the
    // menu is up.
    void openMenu() {
        testing_support::runTask(notifier_->loadPlaylists());
        startDetached(AlbumsTab::showAlbumMenu(&scope_, container_.get(), info_, album_, scope_.mapToGlobal(QPoint(40, 40))),
                      "the album menu");
        ASSERT_TRUE(QTest::qWaitFor([&] { return entry(QStringLiteral("__create_playlist_for_album__")) != nullptr; }));
    }
    // Entries are found by object name, which is the playlist's id or the fixed value of the entry
    // for a new playlist. The result is null while no such entry exists.
    QPushButton* entry(const QString& value) { return scope_.findChild<QPushButton*>(value); }
    // Texts of the bars on screen; hidden ones that still exist are skipped, so an old message is
    // not taken for a new one.
    QStringList snacks() {
        QStringList texts;
        for (const SnackBar* bar : scope_.findChildren<SnackBar*>()) {
            if (bar->isVisible()) texts << bar->text();
        }
        return texts;
    }

    LocalizationScope scope_;
    std::shared_ptr<PlaylistsNotifier> notifier_;
    std::unique_ptr<ProviderContainer> container_;
    // Ten tracks, filled in by SetUp() and matching info_, so the counts in the tests are out of
    // ten.
    QList<Track> album_;
    AlbumInfo info_;
};

TEST_F(AlbumMenuTest, EachPlaylistOffersWhatItLacks) {
    // The first playlist holds three of the ten tracks and so lacks seven. The second holds them
    // all, which leaves nothing to add and disables its entry.
    QStringList three;
    for (int i = 0; i < 3; ++i) three << album_[i].id;
    put(testing::samplePlaylist("1", three));
    QStringList all;
    for (const Track& t : album_) all << t.id;
    put(testing::samplePlaylist("2", all));
    openMenu();
    ASSERT_NE(entry("1"), nullptr);
    // Only the end of the text is compared, so whatever the entry shows before it is left open.
    EXPECT_TRUE(entry("1")->text().endsWith(QStringLiteral("Add 7 tracks"))) << entry("1")->text().toStdString();
    EXPECT_TRUE(entry("1")->isEnabled());
    EXPECT_TRUE(entry("2")->text().endsWith(QStringLiteral("Album already added")));
    EXPECT_FALSE(entry("2")->isEnabled());

    QTest::mouseClick(entry("1"), Qt::LeftButton);
    // Adding runs asynchronously; the message is the sign that it has finished and that the state
    // can be read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snacks().isEmpty(); }));
    EXPECT_EQ(snacks().constLast(), QStringLiteral("Album “A”: 7 tracks added to “List 1”"));
    // The seven new tracks go after the three already held, and together they give the album's own
    // order with no duplicates.
    EXPECT_EQ(notifier_->state().playlists[0].trackIds, all);
}

TEST_F(AlbumMenuTest, ARefusingStoreIsReportedAndNothingLandsInAnotherPlaylist) {
    put(testing::samplePlaylist("1"));
    // Wraps a real repository over the same box: loading still works, so the menu can list the
    // playlist, and it is the adding that fails.
    useStore(std::make_shared<testing::RefusingPlaylistWrites>(std::make_shared<PlaylistRepositoryImpl>(box_)));
    openMenu();

    QTest::mouseClick(entry("1"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snacks().isEmpty(); }));
    // The message on screen must be the very text the notifier holds, so the menu passes the
    // store's refusal on and does not word its own.
    ASSERT_TRUE(notifier_->state().errorMessage.has_value());
    EXPECT_EQ(snacks().constLast(), *notifier_->state().errorMessage) << "not \"already in\"";

    // A new playlist of the album: refused, so the album goes nowhere and no success shows.
    startDetached(AlbumsTab::showAlbumMenu(&scope_, container_.get(), info_, album_, scope_.mapToGlobal(QPoint(40, 40))),
                  "the album menu");
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry(QStringLiteral("__create_playlist_for_album__")) != nullptr; }));
    QTest::mouseClick(entry(QStringLiteral("__create_playlist_for_album__")), Qt::LeftButton);
    QLineEdit* field = nullptr;
    // The dialog appears some time after the click. Each poll looks it up afresh and sets the
    // field, which stays null until both the dialog and its line edit exist.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget* dialog = scope_.findChild<QWidget*>(QStringLiteral("createPlaylistDialog"));
        field = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
        return field != nullptr;
    }));
    EXPECT_EQ(field->text(), QStringLiteral("A")) << "the field starts with the album's name";
    // The message of the first refusal may still be showing. Waiting for any message would then
    // end at once, so the wait below looks for a text that differs from this one.
    const QString before = snacks().constLast();
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snacks().isEmpty() && snacks().constLast() != before; }));
    for (const QString& text : snacks()) EXPECT_FALSE(text.contains(QStringLiteral("created"))) << text.toStdString();
    // The playlist put in at the start is the only one. It must stay empty: if the album were
    // added to the last playlist without checking that a new one was made, the tracks would land
    // here.
    ASSERT_EQ(notifier_->state().playlists.size(), 1);
    EXPECT_TRUE(notifier_->state().playlists[0].trackIds.isEmpty()) << "nothing lands in the older playlist";
}

}  // namespace
}  // namespace torvelina::library
