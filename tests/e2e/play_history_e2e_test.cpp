// What the user played is remembered: a FLAC handed to the program on its command line enters the
// play history, which the next start finds in the preferences; a folder's resume point,
// remembered in one run, is found by the next.

#include "app/core/storage/preference_keys.h"
#include "app/features/library/data/pamyat_papok.h"
#include "app/features/library/presentation/providers/library_view_providers.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/program_run.h"
#include "tests/support/run_task.h"

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;
using testing_support::runTask;

class PlayHistoryTest : public EndToEndTest {};

TEST_F(PlayHistoryTest, AFileFromTheCommandLineIsInTheHistoryOfTheNextStart) {
    const Chirp chirp{.startHz = 400.0, .slopeHzPerSecond = 100.0, .amplitude = 0.25, .seconds = 6.0};
    const QString song = chirpFile(QStringLiteral("remembered.flac"), chirp);
    {
        ProgramRun program(home, device);
        ASSERT_TRUE(program.start({song}));
        ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
        ASSERT_TRUE(device.waitForSound(kRate / 2, 60s)) << program.diagnostics();
        program.requestExit();
        ASSERT_TRUE(program.waitForExit(10s)) << program.diagnostics();
    }
    const auto stored = library::historyFromJson(data.preferences()->getString(prefs::playHistoryV1.key()));
    ASSERT_EQ(stored.size(), 1) << data.preferences()->getString(prefs::playHistoryV1.key())->toStdString();
    EXPECT_EQ(stored[0].id, song);
    EXPECT_EQ(stored[0].path, song);
    EXPECT_GT(stored[0].at, 0);

    pointThisProcessAtTheHome();
    InProcessProgram next;
    ASSERT_TRUE(next.start()) << next.startError().toStdString();
    // The saved queue comes back too; the run ends only once the player has settled on it.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] {
        const player::PlayerState& player = next.container().read(player::playerProvider);
        return player.currentTrack() && player.currentTrack()->id == song && !player.isLoading();
    }));
    const QList<library::HistoryEntry>& history = next.container().read(library::playHistoryProvider);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].id, song);
}

TEST_F(PlayHistoryTest, AFoldersResumePointOutlivesTheRun) {
    pointThisProcessAtTheHome();
    const QString folder = home.musicDir() + "/Album";
    {
        InProcessProgram first;
        ASSERT_TRUE(first.start()) << first.startError().toStdString();
        runTask(library::PamyatPapok::zapomnit(folder, folder + "/03.flac"));
    }
    EXPECT_EQ(data.preferences()->getString(prefs::folderResumeV1.key()),
              QStringLiteral(R"({"%1":"%1/03.flac"})").arg(folder));

    InProcessProgram second;
    ASSERT_TRUE(second.start()) << second.startError().toStdString();
    runTask(library::PamyatPapok::prochitat());
    EXPECT_EQ(
        library::PamyatPapok::nomerDlyaProdolzheniya(folder, {folder + "/01.flac", folder + "/03.flac"}), 1);
}

}  // namespace
}  // namespace torvelina::e2e
