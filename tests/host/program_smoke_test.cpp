// The program starts offscreen, loads the application library, shows its window after the
// first frame and exits cleanly.

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

TEST(ProgramSmoke, StartsLoadsAppAndExitsAfterFirstFrame) {
    QProcess program;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TORVELINA_EXIT_AFTER_FIRST_FRAME", "1");
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TORVELINA_BINARY_DIR "/bin/torvelina_audio"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(program.waitForFinished(60000)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}
