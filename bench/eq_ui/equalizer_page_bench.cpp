// The equalizer page's costs against the goals: one step of the visual clock over 192
// points (goal under 20 µs), the frames an idle page processes in 2 s (goal 0), the decoder's
// spectrum of an MP3 320, a 16/44.1 FLAC and a 24/192 FLAC at random positions (p50 and p95,
// goal under 20 ms) and a paint of the whole page at 1920 × 1080 with the backdrop cached (goal
// under 8 ms).

#include "app/core/services/spectrum_service.h"
#include "app/core/storage/preferences_store.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/eq/presentation/equalizer_page.h"
#include "app/features/eq/presentation/pages/equalizer_visuals.h"
#include "app/features/eq/presentation/widgets/frame_ticker.h"
#include "bench/support/bench_goals.h"
#include "bench/support/measure.h"
#include "host/audio_decoder_channel.h"

#include "platform/state/provider_container.h"
#include "platform/toolkit/binary_messenger.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace {

using namespace torvelina;
using namespace std::chrono_literals;
using bench::GoalDirection;

// One temporary folder for the whole process, created on first use and removed with its contents
// at exit. The page containers and the generated audio files share it.
QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    return dir;
}

// A program home for pages: preferences and XDG folders in the scratch folder.
std::shared_ptr<ProviderContainer> pageContainer() {
    // The variables are set before the preferences load and the container exists, so that whatever
    // looks up the XDG folders afterwards lands in the scratch folder. They stay set for the rest
    // of the process.
    qputenv("XDG_DATA_HOME", scratch().filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", scratch().filePath(QStringLiteral("config")).toLocal8Bit());
    auto preferences = PreferencesStore::load(scratch().filePath(QStringLiteral("prefs.json")));
    return std::make_shared<ProviderContainer>(
        std::vector<Override>{sharedPreferencesProvider.overrideWithValue(preferences)});
}

// Runs a nested event loop on the calling thread for the given span, so that timers, animations
// and paints go on as they would in the running program. A plain sleep would stop them and the
// idle page would show no frames whatever it did.
void runEvents(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_VisualClockStep(benchmark::State& state) {
    auto engine = std::make_shared<native_audio::DynamicAudioState>();
    engine->loaded = engine->playing = true;
    engine->spectrumWindowCount = 1;
    engine->crystalEnabled = true;
    engine->spectrum = QList<double>(192);
    // The sources capture this variable by reference, so assigning a new report to it is how the
    // loop hands fresh data to the visuals.
    NativeState report = engine;
    EqPlaybackView player;
    player.hasTrack = player.isPlaying = true;
    player.filePath = QStringLiteral("/music/a.flac");
    EqualizerVisuals::Sources sources;
    sources.engine = [&report] { return report; };
    sources.player = [&player] { return player; };
    sources.visualMode = [] { return EqVisualMode::full; };
    sources.shown = [] { return true; };
    bool running = true;
    // A stand-alone ticker whose three callbacks only read, set and clear a flag. No timer stands
    // behind it; the benchmark calls onTick itself.
    EqualizerVisuals::Ticker ticker{[&] { return running; }, [&] { running = true; },
                                    [&] { running = false; }};
    auto visuals = std::make_shared<EqualizerVisuals>(sources, ticker, Clock::system());
    visuals->adoptDisplayRefreshRate(60);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> level(0.0, 1.0);
    // One frame at 60 Hz is 1/60 s, about 16,667 µs, matching the refresh rate set above.
    std::chrono::microseconds t{16'667};
    // The first tick happens before the measurement, so one-time work on it does not count as a
    // step.
    visuals->onTick(t);
    double cpu = 0;
    long long steps = 0;
    for (auto _ : state) {
        // Filling the 192 random levels is kept out of the library's timing. The reported figure
        // does not depend on this, as it comes from the CPU clock read directly around onTick.
        state.PauseTiming();
        // A new engine report every frame, as on the native path.
        auto next = std::make_shared<native_audio::DynamicAudioState>(*engine);
        for (double& v : next->spectrum) v = level(random);
        report = next;
        // Time moves on by one frame before each step, so no two ticks carry the same timestamp.
        t += 16'667us;
        state.ResumeTiming();
        const double before = bench::threadCpuSeconds();
        benchmark::DoNotOptimize(visuals->onTick(t));
        cpu += bench::threadCpuSeconds() - before;
        ++steps;
    }
    // Seconds per step turned into microseconds: 0.2 s over 20,000 steps is 10 µs. The lower bound
    // of 1 avoids a division by zero when no step ran.
    const double us = cpu / double(std::max<long long>(1, steps)) * 1e6;
    state.counters["us_per_step"] = us;
    bench::reportGoal("visual clock step, 192 points", us, "µs", GoalDirection::atMost, 20);
}
BENCHMARK(BM_VisualClockStep)->Iterations(20000);

void BM_IdlePageFramesIn2Seconds(benchmark::State& state) {
    auto container = pageContainer();
    long long frames = 0;
    for (auto _ : state) {
        // The page holds a raw pointer to the container and is destroyed at the end of the
        // iteration, before the container is disposed of below.
        EqualizerPage page(container.get());
        page.resize(1920, 1080);
        page.show();
        runEvents(500ms);  // the first frames after showing settle
        // Both counters are read after the settling time, so only what happens in the following
        // two seconds is counted.
        const long long ticks = page.visualTicker()->ticks();
        const long long drawn = page.visualFrames();
        runEvents(2s);
        // Ticks and drawn frames are added up: 3 ticks and 2 drawn frames give 5. The goal of 0
        // therefore needs the clock to stand still and nothing to be drawn.
        frames = (page.visualTicker()->ticks() - ticks) + (page.visualFrames() - drawn);
    }
    container->dispose();
    state.counters["frames"] = double(frames);
    bench::reportGoal("frames processed by an idle page in 2 s", double(frames), "frames",
                      GoalDirection::atMost, 0);
}
BENCHMARK(BM_IdlePageFramesIn2Seconds)->Iterations(1)->Unit(benchmark::kMillisecond);

// Returns the path of a generated stereo file, or an empty string when ffmpeg fails, which the
// caller must check. A file that already exists is reused without encoding it again.
QString makeFile(const QString& name, const std::string& encode) {
    const QString path = scratch().filePath(name);
    if (QFile::exists(path)) return path;
    // The encode text is spliced into the middle of the command. It must begin with the sample
    // rate, close the double quote opened here, and end with a space before the quoted path:
    // "44100:d=180" completes s= and sets the length to 180 s, and the codec options follow. The
    // bar separates the channels, 220 and 3300 Hz on the left, 330 and 7000 Hz on the right.
    const std::string command =
        "ffmpeg -loglevel error -y -f lavfi -i \"aevalsrc='0.4*sin(2*PI*220*t)+0.2*sin(2*PI*3300*t)"
        "|0.4*sin(2*PI*330*t)+0.1*sin(2*PI*7000*t)':s=" +
        encode + "'" + path.toStdString() + "'";
    return std::system(command.c_str()) == 0 ? path : QString();
}

void spectrumAt(benchmark::State& state, const QString& path, const char* what) {
    if (path.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the file");
        return;
    }
    toolkit::BinaryMessenger hostSide;
    toolkit::BinaryMessenger appSide;
    // Joins the two messengers within this process, so the service's requests on the app side
    // reach the decoder channel on the host side and the measured time covers the whole round
    // trip.
    toolkit::BinaryMessenger::connect(hostSide, appSide);
    host::AudioDecoderChannel channel(hostSide);
    SpectrumService service(&appSide);
    // The fixed seed gives each file format the same sequence of positions, so their figures can
    // be compared.
    std::mt19937 random(11);
    // Milliseconds: the last position is 170 s, which leaves at least 10 s of the 180 s file after
    // it.
    std::uniform_int_distribution<int> position(0, 170'000);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto at = std::chrono::milliseconds(position(random));
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        QEventLoop loop;
        // The coroutine takes what it needs as parameters and captures nothing. Its flag and loop
        // are references to locals of this iteration, which must outlive it; the wait below sees
        // to that.
        auto ask = [](SpectrumService& s, QString p, std::chrono::milliseconds a, bool& finished,
                      QEventLoop& l) -> QCoro::Task<> {
            auto asking = s.getSpectrum(std::move(p), 128, a);
            const Result<QList<double>> answer = co_await asking;
            // A failed request is only logged; its time still enters the percentiles.
            if (!answer.ok()) qWarning("spectrum: %s", answer.errorMessage().c_str());
            finished = true;
            l.quit();
        };
        auto task = ask(service, path, at, done, loop);
        // The answer may arrive before the call returns. Then quit() has already run on a loop
        // that was not started, which has no lasting effect, and exec() would wait forever; the
        // flag prevents that.
        if (!done) loop.exec();
        // Elapsed time rather than thread CPU time, so it includes the wait for the answer in the
        // event loop.
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double p50 = bench::median(ms);
    const double p95 = bench::percentile95(ms);
    state.counters["p50_ms"] = p50;
    state.counters["p95_ms"] = p95;
    bench::reportGoal(std::string("getSpectrum p50, ") + what, p50, "ms", GoalDirection::atMost, 20);
    bench::reportGoal(std::string("getSpectrum p95, ") + what, p95, "ms", GoalDirection::atMost, 20);
}

void BM_SpectrumMp3At320(benchmark::State& state) {
    spectrumAt(state, makeFile(QStringLiteral("song.mp3"), "44100:d=180\" -c:a libmp3lame -b:a 320k "),
               "MP3 320");
}
BENCHMARK(BM_SpectrumMp3At320)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_SpectrumFlac16At44(benchmark::State& state) {
    spectrumAt(state, makeFile(QStringLiteral("song16.flac"), "44100:d=180\" -sample_fmt s16 "),
               "FLAC 16/44.1");
}
BENCHMARK(BM_SpectrumFlac16At44)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_SpectrumFlac24At192(benchmark::State& state) {
    // The s32 sample format with 24 raw bits per sample is how ffmpeg is told to write a 24-bit
    // FLAC.
    spectrumAt(
        state,
        makeFile(QStringLiteral("song24.flac"), "192000:d=180\" -sample_fmt s32 -bits_per_raw_sample 24 "),
        "FLAC 24/192");
}
BENCHMARK(BM_SpectrumFlac24At192)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_PagePaintFullHd(benchmark::State& state) {
    auto container = pageContainer();
    double cpu = 0;
    long long paints = 0;
    {
        // The inner block destroys the page before the container it points to is disposed of.
        EqualizerPage page(container.get());
        page.resize(1920, 1080);
        page.show();
        // Lets the first layout and paints after showing finish, so they do not fall into the
        // measured calls.
        runEvents(300ms);
        QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        page.render(&target);  // the backdrop is painted once, then cached
        for (auto _ : state) {
            const double before = bench::threadCpuSeconds();
            // render() draws the whole page into the image before it returns, so the clock
            // readings around it enclose the full paint without an event loop.
            page.render(&target);
            cpu += bench::threadCpuSeconds() - before;
            ++paints;
        }
    }
    container->dispose();
    // Mean per paint in milliseconds: 0.3 s over 60 paints is 5 ms, which would meet the goal of
    // 8.
    const double ms = cpu / double(std::max<long long>(1, paints)) * 1e3;
    state.counters["ms_per_paint"] = ms;
    bench::reportGoal("equalizer page paint at 1920 x 1080, backdrop cached", ms, "ms", GoalDirection::atMost,
                      8);
}
BENCHMARK(BM_PagePaintFullHd)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
