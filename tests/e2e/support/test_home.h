#pragma once
// A user's home for one end-to-end test, in a fresh temporary folder: HOME with every XDG folder
// (config, data, cache, a private runtime folder, the music and documents folders named in
// user-dirs.dirs), and where the program keeps its storage, preferences and log under it.

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace torvelina::e2e {

class TestHome {
public:
    TestHome();

    const QString& path() const { return home_; }
    QString configHome() const { return home_ + QStringLiteral("/.config"); }
    QString dataHome() const { return home_ + QStringLiteral("/.local/share"); }
    QString cacheHome() const { return home_ + QStringLiteral("/.cache"); }
    QString runtimeDir() const { return root_.path() + QStringLiteral("/run"); }
    QString musicDir() const { return home_ + QStringLiteral("/Music"); }
    QString documentsDir() const { return home_ + QStringLiteral("/Documents"); }
    // The system's temporary folder as the program sees it (TMPDIR).
    QString tempDir() const { return root_.path() + QStringLiteral("/tmp"); }
    // A folder of the test's own (fixtures, captured sound, program output).
    QString workDir() const { return root_.path() + QStringLiteral("/work"); }

    // Where the program keeps its data.
    QString supportDirectory() const { return dataHome() + QStringLiteral("/torvelina-audio"); }
    QString storageFolder() const { return supportDirectory() + QStringLiteral("/TorvelinaAudio"); }
    QString preferencesFile() const;
    QString logFile() const { return supportDirectory() + QStringLiteral("/torvelina-zhurnal.txt"); }
    // The socket a running instance listens on once its window exists.
    QString readySocket() const;

    // The environment a program started by the user would see, in this home, without a display
    // server (offscreen), a sound server or the user's own session bus.
    QProcessEnvironment environment() const;
    // The same for code started inside this test process; call it before anything reads them.
    void applyToThisProcess() const;

private:
    QTemporaryDir root_;
    QString home_;
};

}  // namespace torvelina::e2e
