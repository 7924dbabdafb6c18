/*
 * Checks how files handed to the player from outside become playable tracks. Each test builds a
 * WindowsIncomingAudio over a real track box in a temporary folder and passes it pairs of path and
 * title. Paths that name no regular file are dropped, a path already in the library yields the
 * stored record, and other files get a track made from the given title and placeholder texts. The
 * fixture prepares the files and the box first, because the provider override needs an open box.
 */
#include "app/features/windows/presentation/windows_incoming_audio.h"

#include "app/core/localization/l10n.h"
#include "app/features/library/presentation/providers/library_box_providers.h"
#include "tests/app/support/box_test_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

namespace torvelina {
namespace {

class WindowsIncomingAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The adapters have to be registered before the box is opened, since reading and writing
        // track records depends on them.
        testing::registerApplicationAdapters(records);
        auto opened = records.openBox("tracks");
        ASSERT_TRUE(opened.ok());
        tracks = std::make_shared<store::Box<library::TrackModel>>(opened.value());
        for (const char* name : {"a.flac", "b.mp3"}) {
            QFile file(dir.filePath(name));
            // Empty files are enough: these tests depend on the path existing, not on audio
            // content.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // A folder with an audio extension, to show that the name alone does not make something a
        // file.
        QDir(dir.path()).mkdir("folder.flac");
    }

    // Declared first because the record store's initializer uses it, and so that the folder is
    // removed only after the store is gone.
    QTemporaryDir dir;
    store::RecordStore records{dir.filePath("boxes")};
    library::TrackBox tracks;
    toolkit::BinaryMessenger messenger;
};

TEST_F(WindowsIncomingAudioTest, ExistingFilesBecomeTracksLibraryFilesKeepTheirTags) {
    const QString stored = dir.filePath("b.mp3");
    ASSERT_TRUE(tracks->put(store::BoxKey(stored), testing::sampleTrackModel(stored, "Stored title")).ok());
    ProviderContainer container({library::trackBoxProvider.overrideWithValue(tracks)});
    WindowsIncomingAudio incoming(container, messenger);

    const auto result = incoming.tracksOf({{dir.filePath("a.flac"), "a"},
                                           {dir.filePath("gone.flac"), "gone"},
                                           {dir.filePath("folder.flac"), "folder"},
                                           {stored, "b"},
                                           {dir.filePath("a.flac"), "a"}});
    // Five entries go in and three come out: the missing file and the folder are left out, and the
    // rest keep their order as a, b, a.
    ASSERT_EQ(result.size(), 3);
    EXPECT_EQ(result[0].id, dir.filePath("a.flac"));
    EXPECT_EQ(result[0].filePath, dir.filePath("a.flac"));
    EXPECT_EQ(result[0].title, "a");
    EXPECT_EQ(result[0].artist, L10n::current().unknownArtist());
    EXPECT_EQ(result[0].album, L10n::current().openedFile());
    EXPECT_EQ(result[0].durationInSeconds, 0);
    EXPECT_EQ(result[1].title, "Stored title");
    EXPECT_EQ(result[1].durationInSeconds, 187);
    EXPECT_EQ(result[2].id, result[0].id);  // a file handed over twice plays twice
}

TEST_F(WindowsIncomingAudioTest, ARelativePathIsTakenFromTheWorkingFolderAndAnEmptyOneRefused) {
    ProviderContainer container({library::trackBoxProvider.overrideWithValue(tracks)});
    WindowsIncomingAudio incoming(container, messenger);
    const QString previous = QDir::currentPath();
    // The working folder is shared by the whole process, so it is put back right after the call,
    // before an assertion can leave the test early.
    QDir::setCurrent(dir.path());
    const auto result = incoming.tracksOf({{"a.flac", "a"}});
    QDir::setCurrent(previous);
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].id, dir.filePath("a.flac"));
    EXPECT_FALSE(incoming.queueIncomingAudio({QString(), "nothing"}));
    EXPECT_TRUE(incoming.queueIncomingAudio({dir.filePath("a.flac"), "a"}));
}

}  // namespace
}  // namespace torvelina
