#pragma once
// The studio's live visuals: a 16 ms precise timer, running only while the page is shown, that
// turns the latest spectrum into an envelope frame (falling bars, the level and crystal lights,
// the crystal light field's samples) for the graph.
// Full mode works on every tick, eco on every second one, off publishes the empty frame once.
// Spectrum polls go out on every second tick while no pointer is down; with no USB DAC to answer,
// the spectrum is the one the equalizer that plays analyses. The meter rail's level readings are
// polled on the same ticks, whatever the visual mode, and likewise come from the equalizer that
// plays while the channel has none; every tick moves the rail's bars towards the latest reading.
// A frame, reading or set of bars is published only when it differs from the last one, so an
// idle page repaints nothing.

#include "app/features/eq/domain/eq_visual_mode.h"
#include "app/features/eq/presentation/widgets/signal_light_envelope.h"
#include "app/features/smart_eq/domain/usb_dac_frames.h"
#include "app/features/smart_eq/presentation/pages/studio_meter_bars.h"

#include "platform/state/clock.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace torvelina::smart_eq {

struct EnvelopeFrame {
    SignalLightEnvelope levelLight;
    SignalLightEnvelope crystalLight;
    std::optional<QList<double>> spectrum;
    // The crystal light field's 21 samples of the spectrum; empty unless crystal is on and there
    // is a spectrum, in full visuals.
    QList<double> crystalSpectrum;
    QList<double> fallingSpectrum;

    bool operator==(const EnvelopeFrame&) const = default;
};

inline constexpr double kBarFallPerSecond = 0.35;

// The bars `dtSeconds` after `previous`: a bin above its falling bar jumps to it, the others fall
// by 0.35 of full scale per second, never below 0; a change of length starts from zero.
QList<double> fallingSpectrum(const QList<double>& previous, const QList<double>& spectrum, double dtSeconds);
// The root mean square of the bins (each within 0..1, 0 when not finite) times the volume, in 0..1.
double spectrumLevel(const QList<double>& spectrum, double volume);

class StudioEnvelopeTicker : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 16;

    struct Sources {
        std::function<EqVisualMode()> mode;
        std::function<double()> volume;
        // Asks the USB DAC channel for the next spectrum; none while no USB DAC answers.
        std::function<std::optional<QList<double>>()> pollSpectrum;
        // The spectrum of what plays from the equalizer that plays it: taken on the same polls
        // whenever the channel has none.
        std::function<std::optional<QList<double>>()> heardSpectrum;
        std::function<int()> pointersDown;
        // Crystal is on: its light follows the treble; none or off keeps it dark.
        std::function<bool()> crystalOn;
        // Asks the USB DAC channel for the meter rail's next level reading; none while no USB DAC
        // answers.
        std::function<std::optional<DspTelemetryFrame>()> pollTelemetry;
        // The levels of what plays from the equalizer that plays it: taken on the same polls
        // whenever the channel has none.
        std::function<std::optional<DspTelemetryFrame>()> heardLevels;
    };

    explicit StudioEnvelopeTicker(Sources sources, Clock& clock = Clock::system());

    void start();
    void stop();
    bool isRunning() const { return timer_.isActive(); }
    const QTimer& timer() const { return timer_; }
    // One tick now (the timer's callback).
    void tick();

    const EnvelopeFrame& frame() const { return frame_; }
    // The meter rail's latest level reading; none while nothing answers.
    const std::optional<DspTelemetryFrame>& telemetry() const { return telemetry_; }
    // The meter rail's bars as of the last tick.
    const MeterBars& meterBars() const { return meterBars_; }
    long long ticks() const { return ticks_; }
    long long polls() const { return polls_; }
    // Frames published: moves on exactly when the frame changes.
    long long frames() const { return frames_; }

signals:
    void frameChanged();
    void telemetryChanged();
    void meterBarsChanged();

private:
    void publish(EnvelopeFrame frame);
    void pollLevels();
    void stepMeterBars();

    Sources sources_;
    Clock& clock_;
    QTimer timer_;
    std::chrono::steady_clock::time_point lastTick_{};
    bool parity_ = false;
    std::optional<QList<double>> spectrum_;
    EnvelopeFrame frame_;
    std::optional<DspTelemetryFrame> telemetry_;
    MeterBars meterBars_;
    std::chrono::steady_clock::time_point lastMeterStep_{};
    long long ticks_ = 0;
    long long polls_ = 0;
    long long frames_ = 0;
};

}  // namespace torvelina::smart_eq
