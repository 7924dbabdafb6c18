// The desktop home's costs against the goals: the waveform of a 5-minute and a 60-minute
// FLAC (times real time on one core; goal at least 300×), painting the seek bar at 1920 pixels
// (goal under 2 ms a frame) and the running program's first frame with 50,000 tracks in the
// library (goal under 300 ms from process start).

#include "app/core/storage/record_store.h"
#include "app/core/storage/typed_box.h"
#include "app/features/desktop/domain/waveform_shaping.h"
#include "app/features/desktop/presentation/waveform_painter.h"
#include "app/features/library/data/models/track_model.h"
#include "bench/support/bench_goals.h"
#include "host/engine/analysis/ffmpeg_loudness_source.h"
#include "host/engine/analysis/waveform_reader.h"
#include "tests/support/build_folders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace {

using namespace torvelina;
using bench::GoalDirection;

// A FLAC of `seconds` (16-bit stereo, 44.1 kHz) with a changing level, made once per length.
QString flacOf(int seconds) {
    // The folder is static, so it lasts until the program ends and both lengths share it. A file
    // already made for a length is found there by name and not encoded again.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("piece_%1.flac").arg(seconds));
    if (QFile::exists(path)) return path;
    const std::string command =
        "ffmpeg -loglevel error -y -f lavfi -i \"aevalsrc='0.6*sin(2*PI*330*t)*(0.2+0.8*abs(sin(0.3*t)))"
        "|0.5*sin(2*PI*440*t)*(0.3+0.7*abs(sin(0.2*t)))':s=44100:d=" +
        std::to_string(seconds) + "\" -sample_fmt s16 '" + path.toStdString() + "'";
    // Any non-zero exit of the command gives a null path, which waveformOf turns into a skipped
    // benchmark. The command needs ffmpeg on the PATH and its lavfi input.
    if (std::system(command.c_str()) != 0) return {};
    return path;
}

// Reads the whole file once per iteration with its own timer and averages the seconds over the
// iterations. The speed is the track's length divided by that average: a 300-second track read in
// 0.5 s on average counts as 600 times real time, twice the goal.
void waveformOf(benchmark::State& state, int seconds, const char* goal) {
    const QString path = flacOf(seconds);
    if (path.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the file");
        return;
    }
    // The flag is const and false, so the reader is never asked to stop and each pass covers the
    // full length.
    const std::atomic<bool> stop{false};
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto waveform =
            engine::readWaveform(path.toStdString(), kWaveformPoints, engine::openFfmpegLoudnessSource, stop);
        // The time is added before the result is looked at, so the error check below adds nothing
        // to the figure. Nanoseconds over 1e9 give seconds, the unit that `seconds / perRun`
        // needs.
        total += double(timer.nsecsElapsed()) / 1e9;
        if (!waveform) state.SkipWithError(waveform.errorMessage().c_str());
        // Keeps the compiler from dropping a result that nothing else uses.
        benchmark::DoNotOptimize(waveform);
    }
    const double perRun = total / double(state.iterations());
    const double timesRealTime = seconds / perRun;
    state.counters["x_real_time"] = timesRealTime;
    bench::reportGoal(goal, timesRealTime, "x real time", GoalDirection::atLeast, 300);
}

void BM_WaveformOf5MinuteFlac(benchmark::State& state) {
    waveformOf(state, 5 * 60, "waveform of a 5-minute FLAC, one core");
}
// The count is fixed, so the library doesn't search for one and the average rests on exactly three
// reads.
BENCHMARK(BM_WaveformOf5MinuteFlac)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WaveformOf60MinuteFlac(benchmark::State& state) {
    waveformOf(state, 60 * 60, "waveform of a 60-minute FLAC, one core");
}
BENCHMARK(BM_WaveformOf60MinuteFlac)->Unit(benchmark::kMillisecond)->Iterations(1);

// Gives the same envelope on each call, because the generator starts from a fixed seed. A value is
// 0.35 plus a swell of up to 0.4 plus a jitter below 0.25, so it stays between 0.35 and about 1.0,
// and the clamp guards the upper edge. The values are sanitized first and their detail enhanced
// after that, and the finished list is shared as const.
Waveform musicLikeWaveform() {
    std::vector<double> values(kWaveformPoints);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> jitter(0.0, 0.25);
    for (int i = 0; i < kWaveformPoints; ++i)
        values[std::size_t(i)] =
            std::clamp(0.35 + 0.4 * std::abs(std::sin(i / 170.0)) + jitter(random), 0.0, 1.0);
    return std::make_shared<const std::vector<double>>(enhanceWaveformDetail(sanitizeWaveform(values)));
}

// One frame of the seek bar at 1920 pixels while a track plays: the envelope's pictures exist,
// the playhead moves.
void BM_SeekBarFrameAt1920(benchmark::State& state) {
    const Waveform samples = musicLikeWaveform();
    WaveformPainter painter;
    QImage frame(1920, 38, QImage::Format_ARGB32_Premultiplied);
    {
        // This untimed paint lets the painter make its pictures before the loop, which must go on
        // using the same painter and samples for that to count. The block ends the QPainter here,
        // since an image can have only one active painter at a time.
        QPainter p(&frame);
        painter.paint(p, QSizeF(1920, 38), 1.0, {samples, 0.1});
    }
    double progress = 0.1;
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QPainter p(&frame);
        painter.paint(p, QSizeF(1920, 38), 1.0, {samples, progress});
        // Ending the painter by hand puts its finishing work inside the measured time; the
        // destructor would run only after the timer had been read.
        p.end();
        total += double(timer.nsecsElapsed()) / 1e6;
        // Each frame gets a playhead position other than the last one. It climbs from 0.1 in steps
        // of 0.001 and returns to 0.1 once it has passed 0.9, so a long run repeats the same sweep
        // of about 800 positions.
        progress = progress > 0.9 ? 0.1 : progress + 0.001;
    }
    bench::reportGoal("painting the seek bar at 1920 px, a frame", total / double(state.iterations()), "ms",
                      GoalDirection::atMost, 2.0);
}
// No iteration count is given, so the library chooses one and may call the function several times
// while looking for it. That is why the total is divided by state.iterations() and not by a
// constant.
BENCHMARK(BM_SeekBarFrameAt1920)->Unit(benchmark::kMicrosecond);

// The first frame of a new waveform (its pictures rendered, the glow blurred once).
void BM_SeekBarNewWaveformAt1920(benchmark::State& state) {
    QImage frame(1920, 38, QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    for (auto _ : state) {
        // A fresh waveform and a fresh painter on each pass leave nothing to reuse from the pass
        // before. Both are made before the timer starts, so only the painting is measured.
        const Waveform samples = musicLikeWaveform();
        WaveformPainter painter;
        QElapsedTimer timer;
        timer.start();
        QPainter p(&frame);
        painter.paint(p, QSizeF(1920, 38), 1.0, {samples, 0.4});
        p.end();
        total += double(timer.nsecsElapsed()) / 1e6;
    }
    // Reported as a plain figure, with no limit to meet.
    bench::reportFigure("the seek bar's first frame of a new waveform at 1920 px",
                        total / double(state.iterations()), "ms");
}
BENCHMARK(BM_SeekBarNewWaveformAt1920)->Unit(benchmark::kMillisecond);

// A home whose library holds `count` tracks, in the program's own storage folder.
struct LibraryHome {
    // `root` must stay declared before `home`, whose initializer asks it for a path. The folder is
    // removed along with this object, so the object must outlive each process started with its
    // environment().
    QTemporaryDir root;
    QString home = root.filePath(QStringLiteral("home"));

    explicit LibraryHome(int count) {
        // This path has to lie under the XDG_DATA_HOME that environment() sets, or the started
        // program would look for its library elsewhere.
        const QString storage = home + QStringLiteral("/.local/share/torvelina-audio/TorvelinaAudio");
        QDir().mkpath(storage);
        QDir().mkpath(home + QStringLiteral("/.config"));
        QDir().mkpath(home + QStringLiteral("/.cache"));
        QDir().mkpath(root.filePath(QStringLiteral("run")));
        // The XDG rules require a runtime folder that its owner alone can read, write and enter,
        // which is what these three flags give.
        QFile::setPermissions(root.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Sends the default ALSA output to the null device, so the started program needs no sound
        // card for it. The file takes effect through ALSA_CONFIG_PATH in environment().
        QFile alsa(root.filePath(QStringLiteral("asound.conf")));
        if (alsa.open(QIODevice::WriteOnly))
            alsa.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n");
        store::RecordStore records(storage);
        records.registerAdapter(std::make_shared<library::TrackModelAdapter>());
        auto opened = records.openBox(QStringLiteral("tracks"));
        if (!opened) return;
        store::Box<library::TrackModel> tracks(opened.value());
        std::vector<std::pair<store::BoxKey, std::shared_ptr<const library::TrackModel>>> all;
        all.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            auto model = std::make_shared<library::TrackModel>();
            // Twelve tracks make an album and 120 an artist, so 50,000 tracks give 4,167 albums
            // and 417 artists. Track 125 becomes "/music/Artist 1/Album 10/6 Track.flac". The path
            // serves as the record's key and is different for each track, so no record replaces
            // another. No audio file is created there.
            const QString album = QStringLiteral("Album %1").arg(i / 12);
            model->id =
                QStringLiteral("/music/Artist %1/%2/%3 Track.flac").arg(i / 120).arg(album).arg(i % 12 + 1);
            model->title = QStringLiteral("Track %1").arg(i);
            model->artist = QStringLiteral("Artist %1").arg(i / 120);
            model->album = album;
            model->filePath = model->id;
            model->durationInSeconds = 180 + i % 120;
            all.emplace_back(store::BoxKey(model->id), model);
        }
        (void)tracks.putAll(all);
    }

    // Starts from the caller's environment so that things such as PATH survive, then points the
    // folders at the generated home.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("ALSA_CONFIG_PATH"), root.filePath(QStringLiteral("asound.conf")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TORVELINA_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
        // The started program must not inherit the address of the session bus that the benchmark
        // itself runs under.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return env;
    }
};

void BM_FirstFrameWith50000Tracks(benchmark::State& state) {
    // The library is written once, before any timing, and each launch uses the same home.
    LibraryHome library(50000);
    const QString program = QString::fromStdString(testing_support::programPath());
    double total = 0;
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(library.environment());
        QElapsedTimer timer;
        timer.start();
        process.start(program, {});
        // A negative value means that the line hasn't been seen yet; it is also how a failed
        // launch is told apart after the loop.
        double firstFrameMs = -1;
        // Goes on after the process has ended while output is still unread, so a line printed just
        // before the exit is not lost.
        while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
            process.waitForReadyRead(20);
            // The read stands first in the condition on purpose: it empties the output on each
            // turn, even after the line was found. With the order reversed, unread bytes would
            // keep the loop running after the process had ended, up to the time limit. The second
            // test keeps the time of the first sighting.
            if (process.readAllStandardOutput().contains("first frame") && firstFrameMs < 0)
                firstFrameMs = double(timer.nsecsElapsed()) / 1e6;
            // Gives up after a minute, so a program that hangs can't hold up the whole run.
            if (timer.elapsed() > 60000) break;
        }
        process.waitForFinished(10000);
        if (firstFrameMs < 0) {
            state.SkipWithError("the program showed no first frame");
            // Leaves before the total is reported, so a launch without a frame never enters the
            // average or the table of goals.
            return;
        }
        total += firstFrameMs;
    }
    bench::reportGoal("first frame of the home, 50,000 tracks, from process start",
                      total / double(state.iterations()), "ms", GoalDirection::atMost, 300);
}
BENCHMARK(BM_FirstFrameWith50000Tracks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
