// The program's own batch: library records from the track box, texts in the language in force.

#include "app/core/localization/l10n.h"
#include "app/features/desktop/presentation/desktop_incoming_audio.h"
#include "app/features/library/presentation/providers/library_box_providers.h"
#include "desktop/support/wav_bytes.h"
#include "tests/app/support/box_test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// The fixture gives each test a fresh temporary folder holding two real silent WAV files, and a
// record store in a "boxes" subfolder beside them. Tests hand the opened track box to a container
// by overriding the track box provider, so the batch sees just the records a test has put there.
// The files are real because the batch leaves out a path that names no file.
class IncomingFromProvidersTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::registerApplicationAdapters(records);
        auto opened = records.openBox(QStringLiteral("tracks"));
        ASSERT_TRUE(opened.ok());
        tracks = std::make_shared<store::Box<library::TrackModel>>(opened.value());
        for (const char* name : {"a.wav", "b.wav"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(testing::silentWavBytes());
        }
    }

    QTemporaryDir dir;
    // The folder must be declared before the store, since this initializer already asks it for a
    // path. Members are destroyed in reverse order, so the box and the store go before the folder
    // is removed.
    store::RecordStore records{dir.filePath(QStringLiteral("boxes"))};
    library::TrackBox tracks;
};

TEST_F(IncomingFromProvidersTest, LibraryFilesKeepTheirStoredTagsOtherFilesPlayAsOpenedFiles) {
    const QString stored = dir.filePath(QStringLiteral("b.wav"));
    // Only b.wav gets a record, keyed by its full path. That is what sends the two existing files
    // different ways below.
    ASSERT_TRUE(
        tracks->put(store::BoxKey(stored), testing::sampleTrackModel(stored, QStringLiteral("Stored title")))
            .ok());
    ProviderContainer container({library::trackBoxProvider.overrideWithValue(tracks)});
    // Each entry is a path and a name. a.wav has no record and takes its title from the name "a";
    // b.wav is found in the box, so "b" gives way to the stored title; B.WAV ends up among the
    // skipped.
    const IncomingBatch batch = DesktopIncomingAudio::batchFromProviders(
        container, {{dir.filePath(QStringLiteral("a.wav")), QStringLiteral("a")},
                    {stored, QStringLiteral("b")},
                    {dir.filePath(QStringLiteral("B.WAV")), QStringLiteral("B")}});
    ASSERT_EQ(batch.tracks.size(), 2);
    EXPECT_EQ(batch.tracks[0].title, QStringLiteral("a"));
    EXPECT_EQ(batch.tracks[0].artist, L10n::current().unknownArtist());
    EXPECT_EQ(batch.tracks[0].album, L10n::current().openedFile());
    EXPECT_EQ(batch.tracks[1].title, QStringLiteral("Stored title"));
    EXPECT_EQ(batch.tracks[1].durationInSeconds, 187);
    // Paths are case-sensitive here: the other spelling names no file at all.
    ASSERT_EQ(batch.skipped.size(), 1);
    // On a file system that ignores case, B.WAV would open b.wav and this expectation would not
    // hold.
    EXPECT_EQ(batch.skipped[0].reason, IncomingSkipReason::notFound);
}

TEST_F(IncomingFromProvidersTest, ARelativePathIsTakenFromTheWorkingFolder) {
    ProviderContainer container({library::trackBoxProvider.overrideWithValue(tracks)});
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const IncomingBatch batch =
        DesktopIncomingAudio::batchFromProviders(container, {{QStringLiteral("a.wav"), QStringLiteral("a")}});
    // The working folder belongs to the whole process. It is put back before the assertions
    // because a failed ASSERT returns at once and would leave later tests in a folder that is
    // about to be deleted.
    QDir::setCurrent(previous);
    ASSERT_EQ(batch.tracks.size(), 1);
    // The id is the full path even though "a.wav" was passed in, so it has the same form as the
    // keys used for library records.
    EXPECT_EQ(batch.tracks[0].id, dir.filePath(QStringLiteral("a.wav")));
}

}  // namespace
}  // namespace torvelina
