/*
 * Turns audio inputs into the smoothed values that the reverb picture is drawn from. setInputs
 * stores the targets; tick moves the followed values towards them by the clock's step, advances
 * the phase and builds a frame. Both end in publish, which reports whether the frame differs from
 * the last one. When live goes false the targets become zero, and the values decay at the room's
 * pace until tick publishes the inactive frame.
 */
#include "app/features/eq/presentation/widgets/reverb_field_motion.h"

#include "app/features/eq/domain/reverb_profile.h"
#include "app/features/eq/presentation/widgets/log_spectrum.h"

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

// The exponent below 1 lifts quiet bands: 0.1 becomes about 0.18.
double shapedReverbBand(double v) { return std::pow(std::clamp(v, 0.0, 1.0), 0.74); }

}  // namespace

double ReverbVisualBands::combined() const { return std::clamp(0.24 * low + 0.52 * mid + 0.24 * high, 0.0, 1.0); }

ReverbVisualBands reverbVisualBandsFromLogSpectrum(const QList<double>& s) {
    if (s.isEmpty()) return {};
    return {logBandEnergy(s, 70, 320), logBandEnergy(s, 320, 2600), logBandEnergy(s, 2600, 11000)};
}

double reverbFollow(double value, double target, double dt, double releaseSeconds) {
    return std::clamp(halfLifeStep(value, target, dt, target >= value ? 0.045 : releaseSeconds), 0.0, 1.0);
}

std::array<float, 13> ReverbVisualFrame::uniforms(double w, double h) const {
    return {float(w),    float(h),        float(phase),    float(amount),   float(energy),
            float(transient), float(low), float(mid),      float(high),     float(roomSize),
            float(damping), float(this->width), live ? 1.0f : 0.0f};
}

bool ReverbFieldMotion::setInputs(bool live, double amount, ReverbPreset preset, const QList<double>& spectrum) {
    live_ = live;
    amount_ = levelUnit(amount);
    preset_ = preset;
    bands_ = live ? reverbVisualBandsFromLogSpectrum(spectrum) : ReverbVisualBands{};
    const bool first = !started_;
    started_ = true;
    if (amount_ <= 1e-6) {
        // With previousCombined_ cleared too, sound present when the amount rises again counts as
        // a fresh onset. The phase is kept, so the drift resumes where it stopped.
        energy_ = transient_ = low_ = mid_ = high_ = previousCombined_ = 0.0;
        return publishImmediate();
    }
    return first && publishImmediate();
}

bool ReverbFieldMotion::wantsTicker() const {
    // The energy drops under 0.001 while its shaped value still shows; a frame still on screen keeps
    // the field stepping until the inactive frame replaces it, so no faint frame stays frozen.
    return amount_ > 1e-6 && (live_ || energy_ > 0.001 || transient_ > 0.001 || frame_.active);
}

bool ReverbFieldMotion::tick(std::chrono::microseconds elapsed) {
    const std::optional<double> step = clock_.tick(elapsed);
    if (!step || amount_ <= 1e-6) return false;
    const double dt = *step;
    const native_audio::ReverbSettings room = native_audio::ReverbProfile::settingsFor(true, preset_, amount_);
    const double R = room.roomSize;
    const double c = bands_.combined();
    // A room size and damping of 0.5 each give 0.55 + 0.24 + 0.24 = 1.03 s.
    const double release = 1.1 * R + 0.24 + 0.48 * (1.0 - room.damping);
    low_ = reverbFollow(low_, bands_.low, dt, release);
    mid_ = reverbFollow(mid_, bands_.mid, dt, release);
    high_ = reverbFollow(high_, bands_.high, dt, 0.72 * release);
    energy_ = reverbFollow(energy_, c, dt, release);
    // A rise of 0.1 in the combined level gives 0.52, and one of about 0.19 reaches full. Without
    // a larger rise the old value halves every 0.12 + 0.16 R seconds.
    transient_ = std::clamp(
        std::max(5.2 * std::max(c - previousCombined_, 0.0), transient_ * std::exp2(-dt / (0.12 + 0.16 * R))), 0.0,
        1.0);
    previousCombined_ = c;
    const double e = std::pow(std::clamp(energy_, 0.0, 1.0), 0.72);
    phase_ += dt * (0.15 + 0.52 * e + 0.34 * transient_) * (1.18 - 0.34 * R);
    // The test uses the shaped energy: 0.002 there is a raw energy of about 0.00018.
    if (live_ || e > 0.002 || transient_ > 0.002)
        return publish({true, live_, amount_, phase_, e, transient_, shapedReverbBand(low_), shapedReverbBand(mid_),
                        shapedReverbBand(high_), R, room.damping, room.width});
    return publish({});
}

// A live first call publishes an active frame whose followed values are still 0; they grow from
// the next tick on.
bool ReverbFieldMotion::publishImmediate() {
    if (amount_ <= 1e-6 || !(live_ || energy_ > 0.001)) return publish({});
    const native_audio::ReverbSettings room = native_audio::ReverbProfile::settingsFor(true, preset_, amount_);
    return publish({true, live_, amount_, phase_, energy_, transient_, low_, mid_, high_, room.roomSize, room.damping,
                    room.width});
}

bool ReverbFieldMotion::publish(const ReverbVisualFrame& frame) {
    if (frame == frame_) return false;
    frame_ = frame;
    return true;
}

}  // namespace torvelina
