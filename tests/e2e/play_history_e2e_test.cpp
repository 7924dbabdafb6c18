// What the user played is remembered: a FLAC handed to the program on its command line enters the
// play history, which the next start reads back and keeps behind its own file; a folder's resume
// point, remembered in one run, is found by the next.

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
    const QString first = chirpFile(QStringLiteral("first.flac"), chirp);
    const QString second = chirpFile(QStringLiteral("second.flac"), chirp);
    const auto playThenExit = [&](const QString& song) {
        const std::size_t before = device.frames();
        ProgramRun program(home, device);
        ASSERT_TRUE(program.start({song}));
        ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
        ASSERT_TRUE(device.waitForSound(kRate / 2, 60s, -40.0, before)) << program.diagnostics();
        program.requestExit();
        ASSERT_TRUE(program.waitForExit(10s)) << program.diagnostics();
    };
    const auto stored = [&] {
        return library::historyFromJson(data.preferences()->getString(prefs::playHistoryV1.key()));
    };

    ASSERT_NO_FATAL_FAILURE(playThenExit(first));
    const auto afterFirst = stored();
    ASSERT_EQ(afterFirst.size(), 1);
    EXPECT_EQ(afterFirst[0].id, first);
    EXPECT_EQ(afterFirst[0].path, first);
    EXPECT_GT(afterFirst[0].at, 0);

    // The next start read the first file back: its own file goes in front of it.
    ASSERT_NO_FATAL_FAILURE(playThenExit(second));
    const auto afterSecond = stored();
    ASSERT_EQ(afterSecond.size(), 2);
    EXPECT_EQ(afterSecond[0].id, second);
    EXPECT_EQ(afterSecond[1], afterFirst[0]);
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
