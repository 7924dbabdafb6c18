// Library → Albums and Artists: generated songs tagged into two albums show as two cards; an
// opened album's third row is heard and the library stays; a long press on a row opens the
// track's options: Info copies the path, Edit tags writes a new title that the row then shows;
// the album menu makes a playlist "Road" holding the album in album order; Play album opens the
// player; an opened artist's play-all is heard; removing an album hides it from every tab while
// its files stay.

#include "app/core/navigation/navigation_index.h"
#include "app/features/library/presentation/pages/albums_tab.h"
#include "app/features/library/presentation/pages/artists_tab.h"
#include "app/features/library/data/tags/track_tag_editor.h"
#include "app/features/library/presentation/pages/library_page.h"
#include "app/features/library/presentation/pages/tracks_tab.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/widgets/album_grid.h"
#include "app/features/library/presentation/widgets/opened_list_header.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/shared/widgets/icon_button.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/library_driver.h"
#include "e2e/support/screenshot_dir.h"
#include "platform/state/async_tasks.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <taglib/flacfile.h>
#include <taglib/tag.h>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

void tag(const QString& path, const char* title, const char* album, const char* artist, unsigned number) {
    const QByteArray name = QFile::encodeName(path);
    TagLib::FLAC::File flac(name.constData());
    ASSERT_TRUE(flac.isValid());
    TagLib::Tag* tags = flac.tag();
    tags->setTitle(title);
    tags->setAlbum(album);
    tags->setArtist(artist);
    tags->setTrack(number);
    ASSERT_TRUE(flac.save());
}

class AlbumsArtistsEndToEndTest : public EndToEndTest {
protected:
    // Three songs of "Coast" and one of "Inland". The desktop's tag reading gives no track
    // numbers, so an album is in file-name order: the names follow the numbers.
    void makeLibrary() {
        tag(chirpFile(QStringLiteral("01 Harbour.flac"), coast1), "Harbour", "Coast", "Mira", 1);
        tag(chirpFile(QStringLiteral("02 Dunes.flac"), coast2), "Dunes", "Coast", "Mira", 2);
        tag(chirpFile(QStringLiteral("03 Lighthouse.flac"), coast3), "Lighthouse", "Coast", "Mira", 3);
        tag(chirpFile(QStringLiteral("01 Fields.flac"), inland), "Fields", "Inland", "Oren", 1);
    }
    // Sound comes out after `fromFrame` while the player's current song is `title` (with the player
    // section shown, whose own drawing shares the run, the tone itself is checked on the library's
    // rows only). A frame mark, not a cleared capture: the output may stay open from song to song,
    // and a cleared capture keeps nothing until the next stream opens.
    bool soundOf(ProviderContainer& c, const QString& title, std::size_t fromFrame) {
        if (!heardInProcess(kRate / 2, 30s, -40.0, fromFrame)) return false;
        const auto& current = c.read(playback::playerProvider).currentTrack();
        return current && current->title == title;
    }
    // Presses a row for longer than a long press, then lets go.
    static void longPress(library::TrackListView* list, int row) {
        const QPoint at = list->visualRect(list->rows()->index(row)).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(650);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }
    static QPushButton* waitForButton(InProcessProgram& program, const QString& name) {
        QPushButton* button = nullptr;
        InProcessProgram::waitUntil([&] {
            button = program.window().findChild<QPushButton*>(name);
            return button && button->isVisible();
        });
        return button;
    }
    // Whether the newest sound is `chirp`: the tail of a song that played before may come first.
    bool heard(const Chirp& chirp) {
        if (!heardInProcess(kRate, 30s)) return false;
        const auto samples = device.samples();
        const std::size_t frames = samples.size() / CapturedSoundDevice::kChannels;
        return frames > kRate / 5 && chirp.timeAt(samples, frames - kRate / 5, kRate / 10).has_value();
    }

    const Chirp coast1{.startHz = 300.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 8.0};
    const Chirp coast2{.startHz = 900.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 8.0};
    const Chirp coast3{.startHz = 1800.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 8.0};
    const Chirp inland{.startHz = 3000.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 8.0};
};

TEST_F(AlbumsArtistsEndToEndTest, AlbumsAndArtistsOpenPlayAndMakeAPlaylist) {
    makeLibrary();
    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    program.window().resize(1000, 700);
    ProviderContainer& c = program.container();
    auto* page = openScannedLibrary(program, 4);
    ASSERT_NE(page, nullptr);
    // The library opens on its albums: two cards.
    EXPECT_EQ(page->shownSection(), library::LibrarySection::albums);
    library::AlbumsTab* albums = page->albumsTab();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return albums->isVisible() && albums->grid()->albums()->rowCount() == 2; }));
    QTest::qWait(300);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/library_albums_1000x700.png")));
    program.window().resize(1600, 1000);
    QTest::qWait(300);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/library_albums_1600x1000.png")));
    program.window().resize(1000, 700);
    QTest::qWait(100);

    // Open Coast; its third row (track 3) is heard and the library stays.
    ASSERT_EQ(albums->grid()->albums()->album(0).album, QStringLiteral("Coast"));
    QTest::mouseClick(albums->grid()->viewport(), Qt::LeftButton, {},
                      albums->grid()->visualRect(albums->grid()->albums()->index(0)).center());
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return albums->albumShown(); }));
    library::TrackListView* rows = albums->albumTracks();
    ASSERT_EQ(rows->rows()->tracks().size(), 3);
    EXPECT_EQ(rows->rows()->track(2).title, QStringLiteral("Lighthouse"));
    QTest::qWait(200);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/library_album_open_1000x700.png")));
    device.clear();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->rows()->index(2)).center());
    EXPECT_TRUE(heard(coast3)) << "another song was heard";
    EXPECT_EQ(c.read(navigationIndexProvider), 0) << "the library must stay shown";

    // Long press → Info → a click on the path copies it.
    const QString harbour = rows->rows()->track(0).filePath;
    longPress(rows, 0);
    QPushButton* info = waitForButton(program, QStringLiteral("trackOption_info"));
    ASSERT_NE(info, nullptr);
    QTest::qWait(100);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/library_track_options_1000x700.png")));
    QTest::mouseClick(info, Qt::LeftButton);
    QPushButton* path = waitForButton(program, QStringLiteral("trackInfoPath"));
    ASSERT_NE(path, nullptr);
    QTest::mouseClick(path, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), harbour);

    // Long press → Edit tags → a new title: the file and the row show it.
    const QString dunes = rows->rows()->track(1).filePath;
    longPress(rows, 1);
    QPushButton* edit = waitForButton(program, QStringLiteral("trackOption_editTags"));
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    QLineEdit* title = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        title = program.window().findChild<QLineEdit*>(QStringLiteral("edit-tags-title"));
        return title && title->isVisible();
    }));
    EXPECT_EQ(title->text(), QStringLiteral("Dunes"));
    title->setText(QStringLiteral("Sand"));
    QPushButton* save = waitForButton(program, QStringLiteral("edit-tags-save"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return rows->rows()->tracks().size() == 3 && rows->rows()->track(1).title == QStringLiteral("Sand"); },
        60s));
    const std::optional<library::TrackTags> written = library::TrackTagEditor::read(dunes);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->title, QStringLiteral("Sand"));

    // The album menu makes "Road" of the album, in album order.
    albums->closeAlbum();
    const library::AlbumInfo coast = albums->grid()->albums()->album(0);
    startDetached(library::AlbumsTab::showAlbumMenu(albums, &c, coast, c.read(library::libraryProvider).tracksByAlbum(coast.key),
                                                    albums->grid()->viewport()->mapToGlobal(QPoint(40, 40))),
                  "the album menu");
    QPushButton* create = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        create = program.window().findChild<QPushButton*>(QStringLiteral("__create_playlist_for_album__"));
        return create && create->isVisible();
    }));
    QTest::mouseClick(create, Qt::LeftButton);
    QLineEdit* field = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        QWidget* dialog = program.window().findChild<QWidget*>(QStringLiteral("createPlaylistDialog"));
        field = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
        return field && field->isVisible();
    }));
    EXPECT_EQ(field->text(), QStringLiteral("Coast"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Road"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return c.read(library::playlistsProvider).playlists.size() == 1; }, 10s));
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return c.read(library::playlistsProvider).playlists.constFirst().trackIds.size() == 3; }, 10s));
    const playback::Playlist road = c.read(library::playlistsProvider).playlists.constFirst();
    EXPECT_EQ(road.name, QStringLiteral("Road"));
    QStringList titles;
    for (const QString& id : road.trackIds) {
        for (const playback::Track& t : c.read(library::libraryProvider).tracks()) {
            if (t.id == id) titles << t.title;
        }
    }
    EXPECT_EQ(titles, (QStringList{"Harbour", "Sand", "Lighthouse"}));

    // Open the album again: Play album opens the player.
    albums->openAlbum(coast.key);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return albums->albumShown(); }));
    const std::size_t beforeAlbum = device.frames();
    QTest::mouseClick(albums->albumHeader()->playButton(), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return c.read(navigationIndexProvider) == 1; }, 30s));
    EXPECT_TRUE(soundOf(c, QStringLiteral("Harbour"), beforeAlbum));

    // Artists → Oren → play all is heard.
    c.notifier(navigationIndexProvider).set(0);
    page->showSection(library::LibrarySection::artists);
    library::ArtistsTab* artists = page->artistsTab();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return artists->isVisible() && artists->artistRows()->rowCount() == 2; }));
    ASSERT_EQ(artists->artistRows()->artist(1).name, QStringLiteral("Oren"));
    QTest::mouseClick(artists->artistList()->viewport(), Qt::LeftButton, {},
                      artists->artistList()->visualRect(artists->artistRows()->index(1)).center());
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return artists->artistShown(); }));
    QTest::qWait(200);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/library_artist_open_1000x700.png")));
    const std::size_t beforeArtist = device.frames();
    QTest::mouseClick(artists->artistHeader()->playButton(), Qt::LeftButton);
    EXPECT_TRUE(soundOf(c, QStringLiteral("Fields"), beforeArtist));

    // Album menu → remove "Inland" → confirmed: gone from every tab, its file stays.
    c.notifier(navigationIndexProvider).set(0);
    page->showSection(library::LibrarySection::albums);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return albums->isVisible(); }));
    albums->closeAlbum();
    const library::AlbumInfo inlandAlbum = albums->grid()->albums()->album(1);
    ASSERT_EQ(inlandAlbum.album, QStringLiteral("Inland"));
    const QString fields = c.read(library::libraryProvider).tracksByAlbum(inlandAlbum.key).constFirst().filePath;
    // A right click on the card (QTest sends no context menu event of its own).
    const QPoint card = albums->grid()->visualRect(albums->grid()->albums()->index(1)).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, card, albums->grid()->viewport()->mapToGlobal(card));
    QCoreApplication::sendEvent(albums->grid()->viewport(), &rightClick);
    QPushButton* remove = waitForButton(program, QStringLiteral("__delete_album_from_library__"));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    QPushButton* confirm = nullptr;
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        QWidget* dialog = program.window().findChild<QWidget*>(QStringLiteral("removeAlbumDialog"));
        confirm = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("dialogConfirm")) : nullptr;
        return confirm && confirm->isVisible();
    }));
    QTest::qWait(100);
    EXPECT_TRUE(program.screenshot().save(screenshotDir() + QStringLiteral("/library_remove_album_1000x700.png")));
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return albums->grid()->albums()->rowCount() == 1; }, 30s));
    EXPECT_EQ(c.read(library::libraryProvider).tracks().size(), 3);
    EXPECT_EQ(artists->artistRows()->rowCount(), 1);
    page->showSection(library::LibrarySection::tracks);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return page->tracksTab() && page->tracksTab()->rows().size() == 3; }));
    EXPECT_TRUE(QFile::exists(fields)) << "the files stay on disk";
}

}  // namespace
}  // namespace torvelina::e2e
