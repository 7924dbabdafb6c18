// The desktop entry and the default-player tile: the entry's text and quoting, the entry that
// `desktop-file-validate` accepts, the registration in a temporary home that `xdg-mime` then
// answers with, and the message shown when `xdg-mime` fails.

#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/settings/data/default_player_registration.h"
#include "app/features/settings/data/desktop_entry.h"
#include "app/features/settings/presentation/widgets/loudness_section.h"
#include "app/features/settings/presentation/widgets/settings_tile.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/snack_bar.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "support/run_task.h"
#include "tests/support/build_folders.h"

namespace {

using namespace torvelina;
using testing_support::runTask;

// A file that cannot be opened gives the same empty text as an empty file, so callers check the
// content rather than a separate error.
QString readWholeText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns the path so that it can be assigned straight to a program field, or an empty string if
// the file cannot be created.
QString writeScript(const QString& path, const QByteArray& body) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write("#!/bin/sh\n" + body);
    // Closed before anyone runs it: the buffered text has to be on disk, and Linux refuses to
    // execute a file that is still open for writing.
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Runs a command with the environment of this process; its standard output, trimmed.
QString runAndRead(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    // A crashed process has no meaningful exit code, so it is reported as -1, which cannot be
    // mistaken for a normal exit with 0.
    if (exitCode) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Looks on the PATH in force at the moment of the call, so a test that changes PATH would change
// the answer.
bool haveTool(const char* name) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

// A home of its own, with no desktop named, so `xdg-mime` works on the plain XDG files.
class TemporaryDesktopHome {
public:
    // The old values are recorded before the first change. The environment belongs to the whole
    // process, so only one of these should be alive at a time, and it has to be created before the
    // code that reads these variables.
    TemporaryDesktopHome() {
        // PATH is saved here although the constructor leaves it alone: a test may then replace it
        // and rely on the destructor to put it back.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP",
                                 "DESKTOP_SESSION", "PATH", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv("HOME", dir.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        for (const char* name :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            qunsetenv(name);
    }
    // Runs before the members are destroyed, so the environment no longer points into the
    // temporary folder when that folder is removed.
    ~TemporaryDesktopHome() {
        for (const Saved& s : saved_) {
            // An unset variable and an empty one both read as an empty value, so the flag is what
            // lets an unset one be unset again.
            if (s.set)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    QTemporaryDir dir;

private:
    struct Saved {
        // Points at the string literals of the constructor's list, which live as long as the
        // program, so no copy is needed.
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<Saved> saved_;
};

// Compares the shipped file with the generated text in full, so a change to either one has to be
// made in the other too.
TEST(DesktopEntry, TheInstalledEntryIsTheOneTheProgramWrites) {
    const QString installed = readWholeText(
        QString::fromStdString(testing_support::sourceFolder() + "/share/torvelina-audio.desktop"));
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_EQ(installed, desktopEntryText(QStringLiteral("torvelina_audio")));
    EXPECT_TRUE(installed.contains(QStringLiteral("\nExec=torvelina_audio %F\n")));
    EXPECT_TRUE(installed.contains(QStringLiteral("audio/flac;")));
}

// Two layers of escaping add up here. Inside quotes a backslash, dollar, backtick or double quote
// gets a backslash in front, and then every backslash is doubled for the entry file's string
// format. So one backslash in the path becomes two and then four, and a dollar becomes two
// backslashes and a dollar. A percent sign is only doubled, and by itself does not call for
// quotes.
TEST(DesktopEntry, ProgramPathsAreTakenLiterallyInTheExecLine) {
    struct Case {
        const char* path;
        const char* argument;
    };
    const Case cases[] = {
        {"/usr/bin/torvelina_audio", "/usr/bin/torvelina_audio"},
        {"/opt/My Player/torvelina_audio", "\"/opt/My Player/torvelina_audio\""},
        {"/opt/100%/torvelina_audio", "/opt/100%%/torvelina_audio"},
        {"/opt/$HOME`x`/a\"b", "\"/opt/\\\\$HOME\\\\`x\\\\`/a\\\\\"b\""},
        {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktopExecArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.argument)) << c.path;
}

TEST(DesktopEntry, DesktopFileValidateAcceptsTheEntries) {
    if (!haveTool("desktop-file-validate")) GTEST_SKIP() << "desktop-file-validate is not installed";
    QTemporaryDir dir;
    // A bare name, a path with a space, and a path with characters that need escaping. All three
    // are written to the same file name, each opening replacing the text before it.
    for (const QString& program :
         {QStringLiteral("torvelina_audio"), QStringLiteral("/opt/My Player/torvelina_audio"),
          QStringLiteral("/opt/$odd`/100%/t")}) {
        const QString path = dir.filePath(QString::fromLatin1(kDesktopEntryFileName));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(desktopEntryText(program).toUtf8());
        file.close();
        int code = 0;
        QProcess process;
        // The validator's complaints may arrive on either channel; merging them puts all of its
        // output into the failure message.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("desktop-file-validate"), {path});
        process.waitForFinished(30000);
        code = process.exitCode();
        EXPECT_EQ(code, 0) << program.toStdString() << ": " << process.readAll().toStdString();
    }
}

// Runs the real xdg-mime inside the temporary home, then asks it for the default of three audio
// types, so the whole path from entry file to answer is covered.
TEST(DefaultPlayerRegistration, TheEntryBecomesTheDefaultForAudioFiles) {
    if (!haveTool("xdg-mime")) GTEST_SKIP() << "xdg-mime is not installed";
    TemporaryDesktopHome home;
    // xdg-mime answers only with an entry whose program exists.
    ASSERT_TRUE(QDir().mkpath(home.dir.filePath("opt")));
    const QString program = writeScript(home.dir.filePath("opt/torvelina_audio"), "exit 0\n");
    // Taken after the home has been replaced, because the folders it fills in come from the
    // environment.
    DefaultPlayerRegistration registration = DefaultPlayerRegistration::forThisProgram();
    EXPECT_EQ(registration.applicationsDir, home.dir.filePath("data/applications"));
    // Points the entry at the script instead of the running test program.
    registration.programPath = program;
    const Result<void> made = runTask(registration.makeDefault());
    ASSERT_TRUE(made.ok()) << made.errorMessage();

    const QString entry = readWholeText(home.dir.filePath("data/applications/torvelina-audio.desktop"));
    // Expects the path without quotes, which holds as long as the temporary folder's own path has
    // no character that needs them.
    EXPECT_TRUE(entry.contains("\nExec=" + program + " %F\n")) << entry.toStdString();
    EXPECT_TRUE(QFile::exists(home.dir.filePath("data/icons/hicolor/scalable/apps/torvelina-audio.svg")));
    for (const char* type : {"audio/flac", "audio/mpeg", "audio/ogg"})
        EXPECT_EQ(runAndRead("xdg-mime", {"query", "default", type}),
                  QStringLiteral("torvelina-audio.desktop"))
            << type;
}

// Covers two ways to fail: a command that runs and exits with 3, whose code must appear in the
// message, and a command that does not exist and so cannot start.
TEST(DefaultPlayerRegistration, AFailingXdgMimeIsReported) {
    TemporaryDesktopHome home;
    DefaultPlayerRegistration registration = DefaultPlayerRegistration::forThisProgram();
    registration.xdgMime = writeScript(home.dir.filePath("xdg-mime"), "exit 3\n");
    const Result<void> failed = runTask(registration.makeDefault());
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.errorMessage().find("code 3"), std::string::npos) << failed.errorMessage();
    registration.xdgMime = home.dir.filePath("missing/xdg-mime");
    EXPECT_FALSE(runTask(registration.makeDefault()).ok());
}

// Goes through the real tile: a click starts the registration, the fake xdg-mime fails, and the
// message appears as a snack bar somewhere under the window.
TEST(DefaultPlayerSection, AFailureShowsHowToDoItByHandForEightSeconds) {
    TemporaryDesktopHome home;
    // The tile runs the xdg-mime it finds on PATH: here one that fails.
    ASSERT_TRUE(QDir().mkpath(home.dir.filePath("bin")));
    writeScript(home.dir.filePath("bin/xdg-mime"), "exit 1\n");
    // The script's folder comes first, so it hides an installed xdg-mime, while the system folders
    // stay reachable for the shell. The home's destructor restores the old PATH.
    qputenv("PATH", home.dir.filePath("bin").toLocal8Bit() + ":/usr/bin:/bin");
    auto preferences = PreferencesStore::load(home.dir.filePath("prefs.json"));
    // Declared before the window, so it is destroyed after the window and after the section that
    // was given a reference to it.
    ProviderContainer container({sharedPreferencesProvider.overrideWithValue(preferences)});
    QWidget window;
    window.resize(800, 600);
    auto* section = new DefaultPlayerSection(container, &window);
    window.show();
    auto* tile = section->findChild<SettingsTile*>(QStringLiteral("defaultPlayerTile"));
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    SnackBar* snack = nullptr;
    // The registration finishes some time after the click, so the event loop has to run until the
    // message shows up. The condition stores what it finds; on a timeout the pointer stays null
    // and the assertion below ends the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (snack = window.findChild<SnackBar*>()) != nullptr; }, 20000));
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), AppLocalizations::of(section).wOpenSettingsFailed());
    EXPECT_EQ(snack->duration(), std::chrono::milliseconds(8000));
}

}  // namespace
