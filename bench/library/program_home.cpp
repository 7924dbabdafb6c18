/*
 * Builds a throwaway home on disk for the real program and the environment that points the program
 * at it, and reads a process's memory from /proc. The home must be prepared before the program is
 * started with its environment, because the paths set there refer to folders and an ALSA file made
 * during preparation. Both steps derive their paths from the one root, which keeps them in
 * agreement.
 */
#include "bench/library/program_home.h"

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preferences_store.h"
#include "bench/library/synthetic_library.h"
#include "bench/library/track_box_fixture.h"

#include <QDir>
#include <QFile>

namespace torvelina::bench {

QProcessEnvironment ProgramHome::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these the child can't find the desktop's display or session bus through its
    // environment.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"}) env.remove(name);
    env.insert("HOME", home());
    env.insert("XDG_CONFIG_HOME", home() + "/.config");
    env.insert("XDG_DATA_HOME", home() + "/.local/share");
    env.insert("XDG_CACHE_HOME", home() + "/.cache");
    env.insert("XDG_RUNTIME_DIR", runtime());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // ALSA reads the colon-separated files in order, so the home's own file comes last and its
    // "!default" replaces the system's default device.
    env.insert("ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" + root + "/asound.conf");
    return env;
}

ProgramHome prepareProgramHome(const QString& root, int tracks) {
    ProgramHome h{root};
    QDir(h.root).removeRecursively();
    QDir().mkpath(h.runtime());
    QFile::setPermissions(h.runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(h.support() + "/TorvelinaAudio");
    QFile alsa(h.root + "/asound.conf");
    if (alsa.open(QIODevice::WriteOnly)) alsa.write("pcm.!default { type null }\n");
    // With 0 tracks no box is made here.
    if (tracks > 0) TrackBoxFixture::create(h.support() + "/TorvelinaAudio", syntheticLibrary(tracks)).close();
    auto preferences = PreferencesStore::load(h.support() + "/" + PreferencesStore::kFileName);
    preferences->setBool(prefs::desktopMusicSourcesConfiguredV1.key(), true);
    preferences->setStringList(prefs::desktopMusicFoldersV1.key(), {});
    preferences->setString(prefs::libraryFingerprint.key(), "v2:" + h.support() + "/album_art:0:0:0");
    return h;
}

qint64 residentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // "VmRSS:   51200 kB" loses its six-character label, is trimmed and cut at the space,
        // giving 51200.
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

}  // namespace torvelina::bench
