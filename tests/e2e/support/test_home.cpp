/*
 * Lays out a throwaway user home in a temporary folder and derives from it the environment that
 * keeps a program inside it. `environment` is the one place where the variables are decided: child
 * processes receive it whole, while `applyToThisProcess` copies only a part into the test process.
 * The folders live as long as the object, because its temporary folder is removed with it.
 */
#include "e2e/support/test_home.h"

#include "app/core/storage/preferences_store.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace torvelina::e2e {

TestHome::TestHome() : home_(root_.path() + QStringLiteral("/home")) {
    // `mkpath` creates missing parents, so the order of the folders does not matter. The runtime
    // folder then gets mode 0700, as XDG_RUNTIME_DIR must be accessible to its owner alone.
    for (const QString& folder : {home_, configHome(), dataHome(), cacheHome(), runtimeDir(), musicDir(),
                                  documentsDir(), workDir(), tempDir()})
        QDir().mkpath(folder);
    ::chmod(QFile::encodeName(runtimeDir()).constData(), 0700);
    QFile dirs(configHome() + QStringLiteral("/user-dirs.dirs"));
    // `$HOME` is written literally and left for the reader of the file to expand; the names must
    // stay in step with `musicDir` and `documentsDir`.
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
}

QString TestHome::preferencesFile() const {
    return supportDirectory() + QLatin1Char('/') + QLatin1String(PreferencesStore::kFileName);
}

QString TestHome::readySocket() const {
    return runtimeDir() + QStringLiteral("/torvelina-audio/TorvelinaAudioWindowReady.sock");
}

QProcessEnvironment TestHome::environment() const {
    // Starts from the caller's environment so that PATH and the like carry over, then drops the
    // variables that lead to the real desktop, bus and sound servers.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_DIRS",
                             "XDG_DATA_DIRS", "PULSE_SERVER", "PIPEWIRE_REMOTE", "ALSA_CONFIG_PATH"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home_);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("TMPDIR"), tempDir());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No sound server in this home: the players fall back to ALSA's default device.
    env.insert(QStringLiteral("PULSE_SERVER"), runtimeDir() + QStringLiteral("/no-pulse"));
    // The station directory is never the public one: a case that wants one points this at its own
    // loopback mirrors; the others reach a closed loopback port.
    env.insert(QStringLiteral("TORVELINA_RADIO_DIRECTORY"), QStringLiteral("http://127.0.0.1:9"));
    return env;
}

void TestHome::applyToThisProcess() const {
    const QProcessEnvironment env = environment();
    // Removed explicitly, because the loop below only sets variables and would leave these in
    // place.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_DIRS",
                             "XDG_DATA_DIRS", "PIPEWIRE_REMOTE"})
        qunsetenv(name);
    // Of the variables set for child processes, TMPDIR and QT_QPA_PLATFORM are not copied, so this
    // process keeps its own values for them.
    for (const QString& name : env.keys())
        if (name.startsWith(QLatin1String("XDG_")) || name == QLatin1String("HOME") ||
            name == QLatin1String("PULSE_SERVER") || name == QLatin1String("TORVELINA_RADIO_DIRECTORY"))
            qputenv(name.toLatin1().constData(), env.value(name).toLocal8Bit());
}

}  // namespace torvelina::e2e
