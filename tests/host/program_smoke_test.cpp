// The program starts offscreen, loads the application library, shows its window after the
// first frame and exits cleanly.

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include "tests/support/build_folders.h"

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
    program.start(QString::fromStdString(testing_support::programPath()), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(program.waitForFinished(60000)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    // The application's start-up ran inside the window: its boxes and its log exist.
    EXPECT_TRUE(QFile::exists(home.path() + "/data/torvelina-audio/TorvelinaAudio/tracks.tvbox"));
    EXPECT_TRUE(QFile::exists(home.path() + "/data/torvelina-audio/torvelina-zhurnal.txt"));
}

TEST(ProgramSmoke, ASecondStartHandsItsFilesOverAndExitsAtOnce) {
    // With the session's runtime folder, and without one (the private folder under the cache).
    for (const bool sessionFolder : {true, false}) {
        QTemporaryDir runtime;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("XDG_RUNTIME_DIR");
        if (sessionFolder) env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("XDG_CACHE_HOME", runtime.path() + "/cache");
        env.insert("XDG_DATA_HOME", runtime.path() + "/data");
        env.insert("XDG_CONFIG_HOME", runtime.path() + "/config");
        env.insert("HOME", runtime.path());
        const QString program = QString::fromStdString(testing_support::programPath());

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(program, {});
        ASSERT_TRUE(first.waitForStarted(10000));
        // The first instance listens once its window exists.
        const QString folder = sessionFolder ? runtime.path() + "/torvelina-audio"
                                             : runtime.path() + "/cache/torvelina-audio/runtime";
        const QString socket = folder + "/TorvelinaAudioWindowReady.sock";
        QElapsedTimer timer;
        timer.start();
        while (!QFileInfo::exists(socket) && timer.elapsed() < 30000) QThread::msleep(50);
        ASSERT_TRUE(QFileInfo::exists(socket)) << socket.toStdString();

        // The second start also names a file whose name is not UTF-8 (Latin-1 "é"): it is refused
        // by name, never handed over mangled.
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral("/bin/sh"),
                     {"-c", "exec \"$0\" \"$(printf '/music/caf\\351.flac')\" /music/other.flac", program});
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_EQ(second.exitCode(), 0);
        const QByteArray errors = second.readAllStandardError();
        EXPECT_TRUE(errors.contains("Cannot open \"/music/caf\\xE9.flac\": its name is not UTF-8 text"));
        EXPECT_EQ(errors.contains("runtime folder " + folder.toUtf8()), !sessionFolder)
            << errors.toStdString();
        EXPECT_EQ(first.state(), QProcess::Running) << "the first instance keeps running";

        first.terminate();
        first.waitForFinished(10000);
    }
}
