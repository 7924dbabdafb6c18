/*
 * Animates the spectrum and two light envelopes from the engine's live spectrum or, without one,
 * from an analysis of the playing file. pollSpectrum supplies target_ and wakes the frame clock;
 * onTick moves the smoothed curve, the peaks and the lights, and returns whether a redraw is
 * worthwhile. Once input has ended and everything has decayed, the tick stops the clock until a
 * later poll or answer wakes it. pollInFlight_ keeps file requests from overlapping.
 */
#include "app/features/eq/presentation/pages/equalizer_visuals.h"

#include "app/features/eq/presentation/widgets/crystal_spectrum.h"
#include "app/features/eq/presentation/widgets/frame_ticker.h"
#include "app/features/eq/presentation/widgets/log_spectrum.h"

#include "platform/state/async_tasks.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

using namespace std::chrono_literals;

// Smaller changes per frame do not count as movement and cause no redraw.
constexpr double kMoved = 0.0001;
constexpr double kNativeHalfLifeSeconds = 0.035;
constexpr double kDecoderHalfLifeSeconds = 0.09;
constexpr double kPeakFallPerSecond = 0.35;
// The calm mode halves the frame rate unless frames would come further apart than 24 Hz's.
constexpr std::chrono::microseconds kCalmLongestInterval{41'667};

}  // namespace

bool hasLiveEngineSpectrum(const NativeState& engine) {
    // A playing engine with a window count of zero is not live yet, so the file analysis serves
    // meanwhile.
    return engine && engine->loaded && engine->playing && engine->spectrumWindowCount > 0;
}

EqualizerVisuals::EqualizerVisuals(Sources sources, Ticker ticker, Clock& clock)
    : sources_(std::move(sources)),
      ticker_(std::move(ticker)),
      clock_(clock),
      target_(restingLogSpectrum()),
      smoothed_(restingLogSpectrum()),
      peaks_(restingLogSpectrum()) {}

void EqualizerVisuals::adoptDisplayRefreshRate(double refreshRateHz) {
    frameInterval_ = FrameTicker::frameIntervalFor(refreshRateHz);
}

std::chrono::microseconds EqualizerVisuals::wantedInterval(EqVisualMode mode) const {
    // An interval of 16,667 microseconds doubles to 33,334 and is taken; 33,333 would double to
    // 66,666, past the limit, so it stays undoubled.
    if (mode == EqVisualMode::eco && frameInterval_ * 2 <= kCalmLongestInterval) return frameInterval_ * 2;
    return frameInterval_;
}

bool EqualizerVisuals::nativeLive() const { return hasLiveEngineSpectrum(sources_.engine()); }

bool EqualizerVisuals::hasLiveInputFor(const EqPlaybackView& player) const {
    if (nativeLive()) return true;
    if (!player.isPlaying || player.isStation()) return false;
    return player.hasTrack && !player.filePath.isEmpty();
}

bool EqualizerVisuals::hasSignal() const {
    const EqPlaybackView player = sources_.player();
    if (hasLiveInputFor(player)) return true;
    // While playing, a gap in live input shorter than half a second still counts as signal, so the
    // meter does not drop at once. onTick records the time used here.
    return player.isPlaying && lastLiveInputAt_ && clock_.now() - *lastLiveInputAt_ < 500ms;
}

double EqualizerVisuals::meterLevel() const {
    const EqPlaybackView player = sources_.player();
    if (!player.isPlaying || !hasSignal()) return 0.0;
    return levelUnit(spectrumAggregateLevel(smoothed_) * player.volume);
}

bool EqualizerVisuals::onTick(std::chrono::microseconds elapsed) {
    if (lastTickElapsed_ == 0us) {
        lastTickElapsed_ = elapsed;  // the first frame after a start only takes the time
        return false;
    }
    const EqVisualMode mode = sources_.visualMode();
    if (mode == EqVisualMode::off) {
        sleep();
        return false;
    }
    // lastTickElapsed_ is left alone, so the time of skipped ticks adds up until the interval is
    // reached.
    if (elapsed - lastTickElapsed_ < wantedInterval(mode)) return false;
    const double dt = std::chrono::duration<double>(elapsed - lastTickElapsed_).count();
    lastTickElapsed_ = elapsed;
    if (!(dt > 0.0) || dt > 0.1) return false;  // after a long pause only the clock is re-based

    const NativeState engine = sources_.engine();
    const bool live = hasLiveEngineSpectrum(engine);
    if (live && hasSpectrumEnergy(engine->spectrum)) target_ = resampleLogSpectrum(engine->spectrum);

    const double halfLife = live ? kNativeHalfLifeSeconds : kDecoderHalfLifeSeconds;
    // The share of the remaining distance to close in this frame, independent of the frame rate: a
    // dt of one half-life gives 1 - 0.5 = 0.5, and two frames of half that time leave the same
    // half.
    const double follow = 1.0 - std::exp2(-dt / halfLife);
    bool spectrumMoved = false;
    for (int i = 0; i < kLogSpectrumPoints; ++i) {
        const double old = smoothed_[i];
        const double wanted = target_[i];
        // Rises are taken at once and falls are eased: from 0.8 towards 0.4 with a follow of 0.25
        // the next value is 0.7.
        const double next = wanted >= old ? wanted : old + (wanted - old) * follow;
        if (std::abs(next - old) > kMoved) spectrumMoved = true;
        if (next != old) smoothed_[i] = next;
        const double v = levelUnit(next);
        // Peaks fall at a constant speed, 0.007 in a frame of 0.02 seconds, until the curve pushes
        // them up again.
        const double fallen = peaks_[i] - kPeakFallPerSecond * dt;
        const double peak = std::max(0.0, v > fallen ? v : fallen);
        if (std::abs(peak - peaks_[i]) > kMoved) spectrumMoved = true;
        if (peak != peaks_[i]) peaks_[i] = peak;
    }

    const EqPlaybackView player = sources_.player();
    const bool liveInput = hasLiveInputFor(player);
    if (liveInput) lastLiveInputAt_ = clock_.now();
    const double signalTarget =
        liveInput && player.isPlaying ? levelUnit(spectrumAggregateLevel(smoothed_) * player.volume) : 0.0;
    const double crystalTarget =
        live && engine->crystalEnabled && player.isPlaying
            ? levelUnit(crystalBandEnergyFromLogSpectrum(engine->spectrum) * player.volume)
            : 0.0;
    const SignalLightEnvelope signal = signalLight_.next(dt, signalTarget);
    const SignalLightEnvelope crystal = crystalLight_.next(dt, crystalTarget);
    const auto lightMoved = [](const SignalLightEnvelope& a, const SignalLightEnvelope& b) {
        return std::abs(a.level - b.level) > kMoved || std::abs(a.flash - b.flash) > kMoved;
    };
    // Compares with the stored envelopes, so it must run before they are overwritten below.
    const bool lightsMoved = lightMoved(signal, signalLight_) || lightMoved(crystal, crystalLight_);
    signalLight_ = signal;
    crystalLight_ = crystal;
    // Counts movement of the curve or peaks only; a change in the lights alone asks for a redraw
    // but keeps the version.
    if (spectrumMoved) ++version_;
    if (spectrumMoved || lightsMoved) return true;

    const auto lit = [](const SignalLightEnvelope& e) {
        return e.level > kSpectrumEnergyFloor || e.flash > kSpectrumEnergyFloor;
    };
    // A frame without visible change is not the end: the clock runs on while input is live or a
    // light, the curve or a peak still holds energy.
    const bool stillMoving = liveInput || lit(signalLight_) || lit(crystalLight_) ||
                             hasSpectrumEnergy(smoothed_) || hasSpectrumEnergy(peaks_);
    if (!stillMoving) sleep();
    return false;
}

void EqualizerVisuals::sleep() {
    if (ticker_.stop) ticker_.stop();
    // Zero makes onTick treat the next tick as a first frame; an old time would give a wrong dt
    // after a restart.
    lastTickElapsed_ = 0us;
}

void EqualizerVisuals::wake() {
    // Returning when the clock already runs lets callers wake it after each poll without resetting
    // its time.
    if (!ticker_.running || ticker_.running()) return;
    // Off: nothing moves, so nothing wakes the clock.
    if (sources_.visualMode() == EqVisualMode::off) return;
    if (!sources_.player().isPlaying && !hasSpectrumEnergy(target_)) return;
    lastTickElapsed_ = 0us;
    ticker_.start();
}

void EqualizerVisuals::pollSpectrum() {
    if (pollInFlight_ || !sources_.shown()) return;
    if (const NativeState engine = sources_.engine(); hasLiveEngineSpectrum(engine)) {
        // A report without energy keeps the last target: silence comes through the engine's
        // own falling values.
        if (hasSpectrumEnergy(engine->spectrum)) target_ = resampleLogSpectrum(engine->spectrum);
        wake();
        return;
    }
    const EqPlaybackView player = sources_.player();
    const std::optional<QString> path =
        player.hasTrack ? std::optional<QString>(player.filePath) : std::nullopt;
    // A new track clears the failure count and the wait, so one unreadable file does not delay the
    // next.
    if (path != spectrumPath_) {
        spectrumPath_ = path;
        failures_ = 0;
        retryAt_.reset();
    }
    if (!player.isPlaying || player.isStation() || !path || path->isEmpty()) {
        // Only the target goes to rest; the curve then sinks to it in onTick instead of jumping.
        target_ = restingLogSpectrum();
        wake();
        return;
    }
    if (retryAt_ && clock_.now() < *retryAt_) {
        wake();
        return;
    }
    // takeDecoderAnswer clears this flag, also for the unavailable file just below, so each path
    // from here has to end there.
    pollInFlight_ = true;
    const QString local = path->startsWith(QLatin1String("file:")) ? QUrl(*path).toLocalFile() : *path;
    if (local.isEmpty() || !QFileInfo(local).isFile()) {
        takeDecoderAnswer(
            Result<QList<double>>::failure("Audio source is unavailable: " + path->toStdString()));
        return;
    }
    const auto position = std::chrono::duration_cast<std::chrono::milliseconds>(player.position);
    // weak_from_this needs the object to be owned by a shared_ptr; otherwise the answer finds no
    // owner and the flag stays set.
    startDetached(askDecoder(weak_from_this(), sources_.spectrum, local, position),
                  "polling the file spectrum");
}

// The parameters are taken by value because the object may be gone while the request is awaited.
// An empty request function leaves the prepared failure as the answer.
QCoro::Task<> EqualizerVisuals::askDecoder(std::weak_ptr<EqualizerVisuals> self, SpectrumRequest request,
                                           QString path, std::chrono::milliseconds position) {
    Result<QList<double>> answer = Result<QList<double>>::failure("Unknown spectrum analysis error");
    if (request) {
        auto asked = request(std::move(path), kDecoderBands, position);
        answer = co_await asked;
    }
    // An answer for a page that has gone is dropped.
    if (auto alive = self.lock()) alive->takeDecoderAnswer(answer);
}

void EqualizerVisuals::takeDecoderAnswer(const Result<QList<double>>& answer) {
    pollInFlight_ = false;
    if (answer.ok()) {
        // Another length is not the decoder's layout: ignored.
        if (answer.value().size() == kDecoderBands) {
            target_ = resampleLogSpectrum(answer.value());
            failures_ = 0;
            retryAt_.reset();
        }
    } else {
        // Failures never reach the user: the display rests and the next request waits 1, 2, 4,
        // then 8 seconds.
        ++failures_;
        // The cap on the exponent holds the wait at 1 << 3 = 8 seconds from the fourth failure on
        // and keeps the shift small however long the failures last.
        retryAt_ = clock_.now() + std::chrono::seconds(std::min(10, 1 << std::min(failures_ - 1, 3)));
        target_ = restingLogSpectrum();
    }
    wake();
}

}  // namespace torvelina
