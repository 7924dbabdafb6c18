/*
 * Turns polled spectra and level readings into the animated state the studio draws, one step per
 * timer tick. A tick first takes new readings if it is its turn to poll, then moves the meter
 * bars, then builds a frame as the visual mode asks. Bars and lights step on from the last
 * published frame, so that frame doubles as the animation's memory. Steps scale with the time the
 * clock reports rather than the timer's interval, so a late tick does not slow the fall.
 */
#include "app/features/smart_eq/presentation/pages/studio_envelope_ticker.h"

#include "app/features/eq/presentation/widgets/crystal_spectrum.h"

#include <algorithm>
#include <cmath>

namespace torvelina::smart_eq {

namespace {

// A clamp lets NaN through, and one such bin would turn the whole sum in spectrumLevel into NaN.
double bin(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; }

}  // namespace

QList<double> fallingSpectrum(const QList<double>& previous, const QList<double>& spectrum, double dtSeconds) {
    QList<double> next(spectrum.size(), 0.0);
    const bool continues = previous.size() == spectrum.size();
    for (qsizetype i = 0; i < spectrum.size(); ++i) {
        const double v = bin(spectrum[i]);
        const double fall = (continues ? previous[i] : 0.0) - kBarFallPerSecond * dtSeconds;
        // Over 16 ms a bar falls by 0.35 * 0.016 = 0.0056, so one at 0.5 above a bin of 0.2 goes
        // to 0.4944.
        next[i] = v > fall ? v : (fall > 0 ? fall : 0.0);
    }
    return next;
}

double spectrumLevel(const QList<double>& spectrum, double volume) {
    if (spectrum.isEmpty()) return 0.0;
    double sum = 0.0;
    for (const double value : spectrum) sum += bin(value) * bin(value);
    return std::clamp(std::sqrt(sum / double(spectrum.size())) * volume, 0.0, 1.0);
}

StudioEnvelopeTicker::StudioEnvelopeTicker(Sources sources, Clock& clock) : sources_(std::move(sources)), clock_(clock) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &StudioEnvelopeTicker::tick);
}

void StudioEnvelopeTicker::start() {
    // Both timestamps restart so that time spent stopped does not count as elapsed; a three second
    // pause would otherwise drop the bars by more than full scale on the first tick.
    lastTick_ = clock_.now();
    lastMeterStep_ = lastTick_;
    timer_.start();
}

void StudioEnvelopeTicker::stop() { timer_.stop(); }

void StudioEnvelopeTicker::publish(EnvelopeFrame frame) {
    if (frame == frame_) return;
    frame_ = std::move(frame);
    ++frames_;
    emit frameChanged();
}

void StudioEnvelopeTicker::pollLevels() {
    std::optional<DspTelemetryFrame> levels = sources_.pollTelemetry ? sources_.pollTelemetry() : std::nullopt;
    if (!levels && sources_.heardLevels) levels = sources_.heardLevels();
    if (levels == telemetry_) return;
    // An empty result is stored too, which makes stepMeterBars aim for zero.
    telemetry_ = std::move(levels);
    emit telemetryChanged();
}

void StudioEnvelopeTicker::stepMeterBars() {
    const auto now = clock_.now();
    const double dt = std::chrono::duration<double>(now - lastMeterStep_).count();
    // The meter keeps its own timestamp because it steps on every tick, while lastTick_ moves only
    // on ticks that build a frame.
    lastMeterStep_ = now;
    const MeterBars target = meterBarsOf(telemetry_, sources_.volume ? sources_.volume() : 1.0);
    const MeterBars next = fallingMeterBars(meterBars_, target, dt);
    if (next == meterBars_) return;
    meterBars_ = next;
    emit meterBarsChanged();
}

void StudioEnvelopeTicker::tick() {
    ++ticks_;
    parity_ = !parity_;
    const EqVisualMode mode = sources_.mode ? sources_.mode() : EqVisualMode::full;
    const bool pollTurn = parity_ && (!sources_.pointersDown || sources_.pointersDown() == 0);
    if (pollTurn && (sources_.pollTelemetry || sources_.heardLevels)) pollLevels();
    stepMeterBars();
    if (pollTurn && mode != EqVisualMode::off && (sources_.pollSpectrum || sources_.heardSpectrum)) {
        ++polls_;
        spectrum_ = sources_.pollSpectrum ? sources_.pollSpectrum() : std::nullopt;
        if (!spectrum_ && sources_.heardSpectrum) spectrum_ = sources_.heardSpectrum();
    }
    // Dropping the spectrum keeps an old one from showing again when the visuals are switched back
    // on between two polls.
    if (mode == EqVisualMode::off) {
        spectrum_.reset();
        publish({});
        return;
    }
    // Returning before lastTick_ is touched makes the next dt span both intervals, about 32 ms, so
    // eco bars fall as fast as full ones.
    if (mode == EqVisualMode::eco && !parity_) return;
    const auto now = clock_.now();
    const double dt = std::chrono::duration<double>(now - lastTick_).count();
    lastTick_ = now;
    EnvelopeFrame next;
    next.spectrum = spectrum_;
    if (spectrum_) next.fallingSpectrum = fallingSpectrum(frame_.fallingSpectrum, *spectrum_, dt);
    if (mode == EqVisualMode::full) {
        const double volume = sources_.volume ? sources_.volume() : 1.0;
        const double level = !spectrum_ ? 0.0 : spectrumLevel(*spectrum_, volume);
        next.levelLight = frame_.levelLight.next(dt, level);
        // The treble's energy (4..16 kHz), half as much again, lights the crystal curve.
        const bool crystal = spectrum_ && sources_.crystalOn && sources_.crystalOn();
        const double treble =
            crystal ? std::clamp(crystalBandEnergyFromLogSpectrum(*spectrum_) * volume * 1.5, 0.0, 1.0) : 0.0;
        next.crystalLight = frame_.crystalLight.next(dt, treble);
        // The field's samples are lifted as the light is, but never past the spectrum itself. A
        // volume that is no number stays one (the samples then read 0), rather than becoming 1.
        if (crystal) next.crystalSpectrum = crystalDiscoteqSpectrumFromLogSpectrum(*spectrum_, std::min(volume * 1.5, 1.0));
        publish(std::move(next));
        return;
    }
    if (spectrum_ || !next.fallingSpectrum.isEmpty()) {
        publish(std::move(next));
        return;
    }
    publish({});
}

}  // namespace torvelina::smart_eq
