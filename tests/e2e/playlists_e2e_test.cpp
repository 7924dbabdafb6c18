// A playlist box with one damaged record: the program still opens it, lists every other playlist
// and keeps the damaged record in the file rather than setting the whole box aside.

#include "app/core/storage/record_store.h"
#include "app/core/storage/typed_box.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "tests/app/support/box_test_support.h"
#include "tests/app/support/wrong_playlist_record.h"

#include <QDir>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

class PlaylistsTest : public EndToEndTest {
protected:
    void storePlaylists(const QStringList& ids) const {
        QDir().mkpath(home.storageFolder());
        store::RecordStore records(home.storageFolder());
        torvelina::testing::registerApplicationAdapters(records);
        auto opened = records.openBox(QStringLiteral("playlists"));
        ASSERT_TRUE(opened.ok()) << opened.errorMessage();
        store::Box<library::PlaylistModel> box(opened.value());
        for (const QString& id : ids) {
            playback::Playlist p;
            p.id = id;
            p.name = "Playlist " + id;
            p.trackIds = {home.musicDir() + "/a.flac"};
            p.createdAt = QDateTime::fromMSecsSinceEpoch(id.toLongLong());
            p.updatedAt = p.createdAt;
            ASSERT_TRUE(box.put(store::BoxKey(id), std::make_shared<library::PlaylistModel>(
                                                       library::PlaylistModel::fromEntity(p))));
        }
        ASSERT_TRUE(records.closeBox(QStringLiteral("playlists")).ok());
    }
    // The playlist box's files: its data file, and whatever a damaged box is set aside as.
    QStringList playlistFiles() const {
        return QDir(home.storageFolder()).entryList({QStringLiteral("playlists*")}, QDir::Files);
    }
    std::size_t storedRecords() const {
        store::RecordStore records(home.storageFolder());
        torvelina::testing::registerApplicationAdapters(records);
        auto opened = records.openBox(QStringLiteral("playlists"));
        if (!opened.ok()) return 0;
        const std::size_t length = opened.value()->length();
        (void)records.closeBox(QStringLiteral("playlists"));
        return length;
    }
};

TEST_F(PlaylistsTest, OneDamagedRecordStillYieldsTheOtherPlaylists) {
    storePlaylists({"1700000000001", "1700000000003"});
    torvelina::testing::addWrongPlaylistRecord(home.storageFolder(), "1700000000002");
    const QStringList before = playlistFiles();

    pointThisProcessAtTheHome();
    {
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        const auto loaded = [&] {
            const library::PlaylistsState& s = program.container().read(library::playlistsProvider);
            return !s.isLoading && s.playlists.size() == 2;
        };
        ASSERT_TRUE(InProcessProgram::waitUntil(loaded, 10s));
        const library::PlaylistsState& state = program.container().read(library::playlistsProvider);
        EXPECT_EQ(state.playlists[0].name, "Playlist 1700000000001");
        EXPECT_EQ(state.playlists[1].name, "Playlist 1700000000003");
        EXPECT_FALSE(state.errorMessage.has_value());
    }
    // The run lets go of the box once its container is gone, which may take a turn of the loop.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return playlistFiles() == before; }, 10s))
        << "nothing was set aside: " << playlistFiles().join(' ').toStdString();
    EXPECT_EQ(storedRecords(), 3u);
}

}  // namespace
}  // namespace torvelina::e2e
