// The resident memory of the running program with 50,000 tracks in its library: the real program
// started in a home of its own, its track box filled beforehand, the library unchanged since its
// last scan (so what is measured is the library loaded and shown, not a scan at work).

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preferences_store.h"
#include "bench/library/generated_library.h"
#include "bench/library/synthetic_library.h"
#include "bench/library/track_box_fixture.h"
#include "bench/support/bench_goals.h"
#include "tests/support/build_folders.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace {

using torvelina::bench::GoalDirection;
using torvelina::bench::reportFigure;
using torvelina::bench::reportGoal;

struct ProgramHome {
    QString root;
    QString home() const { return root + "/home"; }
    QString support() const { return home() + "/.local/share/torvelina-audio"; }
    QString runtime() const { return root + "/run"; }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"}) env.remove(name);
        env.insert("HOME", home());
        env.insert("XDG_CONFIG_HOME", home() + "/.config");
        env.insert("XDG_DATA_HOME", home() + "/.local/share");
        env.insert("XDG_CACHE_HOME", home() + "/.cache");
        env.insert("XDG_RUNTIME_DIR", runtime());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ALSA_CONFIG_PATH", "/usr/share/alsa/alsa.conf:" + root + "/asound.conf");
        return env;
    }
};

// A home whose library holds `tracks` and whose sources are configured empty, with the
// fingerprint of that stored, so start-up loads the box and skips the scan.
ProgramHome prepareHome(const QString& name, int tracks) {
    ProgramHome h{torvelina::bench::benchDataFolder() + "/" + name};
    QDir(h.root).removeRecursively();
    QDir().mkpath(h.runtime());
    QFile::setPermissions(h.runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(h.support() + "/TorvelinaAudio");
    QFile alsa(h.root + "/asound.conf");
    if (alsa.open(QIODevice::WriteOnly)) alsa.write("pcm.!default { type null }\n");
    if (tracks > 0) {
        torvelina::bench::TrackBoxFixture::create(h.support() + "/TorvelinaAudio",
                                                  torvelina::bench::syntheticLibrary(tracks))
            .close();
    }
    auto preferences =
        torvelina::PreferencesStore::load(h.support() + "/" + torvelina::PreferencesStore::kFileName);
    preferences->setBool(torvelina::prefs::desktopMusicSourcesConfiguredV1.key(), true);
    preferences->setStringList(torvelina::prefs::desktopMusicFoldersV1.key(), {});
    preferences->setString(torvelina::prefs::libraryFingerprint.key(),
                           "v2:" + h.support() + "/album_art:0:0:0");
    return h;
}

qint64 residentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

// The program's resident memory once the window is up and the memory has settled.
double programResidentMb(const ProgramHome& h, QString& error) {
    QProcess program;
    program.setProcessEnvironment(h.environment());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QString::fromStdString(testing_support::programPath()), {});
    if (!program.waitForStarted(10000)) {
        error = "the program did not start";
        return -1;
    }
    const QString ready = h.runtime() + "/torvelina-audio/TorvelinaAudioWindowReady.sock";
    QElapsedTimer waiting;
    waiting.start();
    while (!QFile::exists(ready) && waiting.elapsed() < 60000) QThread::msleep(100);
    qint64 last = residentKb(program.processId());
    int steady = 0;
    while (waiting.elapsed() < 90000 && steady < 8) {
        QThread::msleep(250);
        const qint64 now = residentKb(program.processId());
        steady = std::abs(now - last) * 100 <= last ? steady + 1 : 0;
        last = now;
    }
    program.terminate();
    if (!program.waitForFinished(10000)) program.kill();
    if (!QFile::exists(ready) && waiting.elapsed() >= 60000) error = "the window never came up";
    return double(last) / 1024.0;
}

void BM_ProgramResidentMemory(benchmark::State& state) {
    const int tracks = int(state.range(0));
    const ProgramHome h = prepareHome(QStringLiteral("rss-home-%1").arg(tracks), tracks);
    double mb = 0;
    for (auto _ : state) {
        QString error;
        mb = programResidentMb(h, error);
        if (!error.isEmpty()) return state.SkipWithError(qPrintable(error));
    }
    state.counters["resident_mb"] = mb;
    if (tracks == 0) {
        reportFigure("running program, empty library, resident memory", mb, "MB");
    } else {
        reportGoal("running program with 50,000 tracks, resident memory", mb, "MB", GoalDirection::atMost,
                   200);
    }
}
BENCHMARK(BM_ProgramResidentMemory)->Arg(0)->Arg(50'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
