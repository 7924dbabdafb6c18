#pragma once
// Everything that moves on the equalizer page, without widgets: the 200 ms spectrum poll (the
// engine's own spectrum on the native path, the decoder's spectrum of the playing file on the
// media player's), the frame-by-frame smoothing and peak hold, the signal and crystal lights,
// and the visual clock that processes at most one frame per display frame (two in the calm
// mode), sleeps when nothing moves and is woken by the poll. The page hands in where its
// inputs come from, a ticker to start and stop, and a clock; tests hand in their own.
//
// The spectrum and peak lists are replaced only as a whole; `version` moves on with every frame
// that changed either, so painters compare the version instead of the lists.

#include "app/features/eq/domain/eq_visual_mode.h"
#include "app/features/eq/presentation/providers/eq_playback_link.h"
#include "app/features/eq/presentation/providers/eq_state.h"
#include "app/features/eq/presentation/widgets/signal_light_envelope.h"

#include "platform/base/result.h"
#include "platform/state/clock.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace torvelina {

// The engine's spectrum is live: a loaded item plays and at least one window has been analysed.
bool hasLiveEngineSpectrum(const NativeState& engine);

class EqualizerVisuals : public std::enable_shared_from_this<EqualizerVisuals> {
public:
    using SpectrumRequest = std::function<QCoro::Task<Result<QList<double>>>(QString path, int bands,
                                                                             std::chrono::milliseconds at)>;

    struct Sources {
        std::function<NativeState()> engine;  // the equalizer's latest engine report
        std::function<EqPlaybackView()> player;
        std::function<EqVisualMode()> visualMode;
        std::function<bool()> shown;  // the page is on screen: hidden, the poll does nothing
        SpectrumRequest spectrum;     // the decoder's spectrum of a file
    };
    struct Ticker {
        std::function<bool()> running;
        std::function<void()> start;
        std::function<void()> stop;
    };

    static constexpr int kDecoderBands = 128;
    static constexpr std::chrono::milliseconds kPollInterval{200};

    EqualizerVisuals(Sources sources, Ticker ticker, Clock& clock);

    // The display's refresh rate; not finite or outside 20..480 Hz counts as 60 Hz.
    void adoptDisplayRefreshRate(double refreshRateHz);
    std::chrono::microseconds frameInterval() const { return frameInterval_; }
    // The least time between two processed frames in a mode.
    std::chrono::microseconds wantedInterval(EqVisualMode mode) const;

    // One frame of the ticker, `elapsed` since it started. True when the spectrum or a light
    // moved: the page repaints.
    bool onTick(std::chrono::microseconds elapsed);
    // One poll; a decoder request it starts answers later (dropped when the visuals are gone).
    // Wakes the visuals when it ends.
    void pollSpectrum();
    // Restarts a sleeping clock while the player plays or the target still holds energy.
    void wake();

    const QList<double>& targetSpectrum() const { return target_; }
    const QList<double>& smoothedSpectrum() const { return smoothed_; }
    const QList<double>& peakHold() const { return peaks_; }
    std::uint64_t version() const { return version_; }
    const SignalLightEnvelope& signalLight() const { return signalLight_; }
    const SignalLightEnvelope& crystalLight() const { return crystalLight_; }

    // The engine reports a loaded, playing item with at least one analysed window.
    bool nativeLive() const;
    bool hasLiveInputFor(const EqPlaybackView& player) const;
    // Live input now, or the player plays and live input was seen less than 500 ms ago.
    bool hasSignal() const;
    // With a signal while playing: the spectrum's RMS times the volume, clamped; else 0.
    double meterLevel() const;

    int spectrumFailures() const { return failures_; }
    std::optional<std::chrono::steady_clock::time_point> retryAt() const { return retryAt_; }
    bool pollInFlight() const { return pollInFlight_; }
    std::chrono::microseconds lastTickElapsed() const { return lastTickElapsed_; }

private:
    static QCoro::Task<> askDecoder(std::weak_ptr<EqualizerVisuals> self, SpectrumRequest request,
                                    QString path, std::chrono::milliseconds position);
    void takeDecoderAnswer(const Result<QList<double>>& answer);
    void sleep();

    Sources sources_;
    Ticker ticker_;
    Clock& clock_;
    std::chrono::microseconds frameInterval_{32'000};
    std::chrono::microseconds lastTickElapsed_{0};
    QList<double> target_;
    QList<double> smoothed_;
    QList<double> peaks_;
    std::uint64_t version_ = 0;
    std::optional<std::chrono::steady_clock::time_point> lastLiveInputAt_;
    bool pollInFlight_ = false;
    int failures_ = 0;
    std::optional<std::chrono::steady_clock::time_point> retryAt_;
    std::optional<QString> spectrumPath_;
    SignalLightEnvelope signalLight_;
    SignalLightEnvelope crystalLight_;
};

}  // namespace torvelina
