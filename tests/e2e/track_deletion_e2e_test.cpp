// Deleting a song from disk in the running program: the question appears over the window, and
// once confirmed the file lies in the test home's Trash (with its info file), the library, the
// stored box and the favourites no longer hold it, and a snack bar says so.

#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/track_deletion.h"
#include "app/features/library/presentation/widgets/track_deletion_dialog.h"
#include "app/shared/widgets/snack_bar.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// Finds a track by its id, which is its file path here. An empty result means either that the song
// is absent or that a scan is still running, so it proves absence only next to a song that is
// found. The track comes back as a copy, so later state changes do not touch it.
std::optional<playback::Track> listed(InProcessProgram& program, const QString& path) {
    const library::LibraryState& state = program.container().read(library::libraryProvider);
    if (state.isScanning()) return std::nullopt;
    for (const auto& track : state.tracks()) {
        if (track.id == path) return track;
    }
    return std::nullopt;
}

// Asks the repository rather than the provider's state. A failed read falls back to an empty list
// and gives false, the same answer as for a missing song.
bool stored(InProcessProgram& program, const QString& path) {
    for (const auto& track :
         program.container().read(library::libraryRepositoryProvider)->getAllTracks().valueOr({})) {
        if (track.id == path) return true;
    }
    return false;
}

class TrackDeletionEndToEndTest : public EndToEndTest {};

TEST_F(TrackDeletionEndToEndTest, AConfirmedDeletionPutsTheFileInTheTrashAndTakesItOutOfTheLibrary) {
    const Chirp tone{.startHz = 440.0, .slopeHzPerSecond = 0.0, .amplitude = 0.2, .seconds = 1.0};
    const QString song = chirpFile(QStringLiteral("Song.flac"), tone);
    // The second song stays untouched: finding it afterwards shows that the deletion took one song
    // and that the lookups still work.
    const QString kept = chirpFile(QStringLiteral("Kept.flac"), tone);
    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    ASSERT_TRUE(
        InProcessProgram::waitUntil([&] { return listed(program, song) && listed(program, kept); }, 60s));
    auto& library = program.container().notifier(library::libraryProvider);
    // A scan of our own supersedes the start-up scan, whose full pass would otherwise store the
    // song again after it went.
    QCoro::Task<> rescanning = library.scanMusic();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return rescanning.isReady(); }, 60s));
    ASSERT_TRUE(stored(program, song));
    QCoro::Task<bool> marking = library.toggleFavorite(song);
    // Without this wait the last check could pass merely because the song had never been a
    // favourite.
    ASSERT_TRUE(
        InProcessProgram::waitUntil([&] { return library.state().favoriteTrackIds().contains(song); }));

    // The dereference needs a finished scan, as listed() is empty during one. The dialog is looked
    // up straight after without a wait, so the coroutine must run as far as showing it within this
    // call.
    QCoro::Task<> deleting = library::confirmTrackDeletion(QPointer<QWidget>(&program.window()),
                                                           &program.container(), *listed(program, song));
    auto* dialog = program.window().findChild<library::TrackDeletionDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("track-deletion-confirm")),
                      Qt::LeftButton);

    SnackBar* snack = nullptr;
    // The snack bar marks the end of the deletion: the checks below do not wait, so they need
    // file, library and store to be settled once it appears.
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return (snack = program.window().findChild<SnackBar*>()) != nullptr; }));
    EXPECT_EQ(snack->text(), QStringLiteral("“Song” deleted from the device"));
    EXPECT_FALSE(QFile::exists(song));
    const QString trash = home.dataHome() + QStringLiteral("/Trash");
    EXPECT_EQ(QDir(trash + "/files").entryList(QDir::Files), QStringList{"Song.flac"});
    QFile info(trash + "/info/Song.flac.trashinfo");
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    const QByteArray infoText = info.readAll();
    // Slashes stay as they are while other reserved characters are encoded: a path /tmp/a
    // b/Song.flac is expected as /tmp/a%20b/Song.flac. Only the start is compared, since the date
    // differs on each run.
    EXPECT_TRUE(
        infoText.startsWith("[Trash Info]\nPath=" + QUrl::toPercentEncoding(song, "/") + "\nDeletionDate="))
        << infoText.toStdString();
    EXPECT_FALSE(listed(program, song).has_value());
    EXPECT_TRUE(listed(program, kept).has_value());
    EXPECT_FALSE(stored(program, song));
    EXPECT_TRUE(stored(program, kept));
    EXPECT_FALSE(library.state().favoriteTrackIds().contains(song));
}

}  // namespace
}  // namespace torvelina::e2e
