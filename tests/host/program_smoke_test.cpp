// The program starts offscreen, loads the application library, shows its window after the
// first frame and exits cleanly.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ProgramSmoke, StartsLoadsAppAndExitsAfterFirstFrame) {
    // The application writes its storage and log under the user's data folder: keep it in a
    // temporary home.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TORVELINA_EXIT_AFTER_FIRST_FRAME", "1");
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TORVELINA_BINARY_DIR "/bin/torvelina_audio"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(program.waitForFinished(60000)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    // The application's start-up ran inside the window: its boxes and its log exist.
    EXPECT_TRUE(QFile::exists(home.path() + "/data/torvelina-audio/TorvelinaAudio/tracks.tvbox"));
    EXPECT_TRUE(QFile::exists(home.path() + "/data/torvelina-audio/torvelina-zhurnal.txt"));
}
