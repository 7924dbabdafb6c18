/*
 * Turns amount and spectrum into frames for the gravity field. setInputs() only stores the amount
 * and the energy target; tick() moves the smoothed bass, pulse and phase toward the next frame.
 * publish() reports true only for a changed frame, which lets callers skip needless repaints.
 */
#include "app/features/eq/presentation/widgets/gravity_field_motion.h"

#include "app/features/eq/presentation/widgets/log_spectrum.h"

#include <algorithm>
#include <cmath>

namespace torvelina {

double gravityBandEnergyFromLogSpectrum(const QList<double>& s) {
    const double lower = std::clamp(25.0, 20.0, 20000.0);
    return logBandEnergy(s, lower, std::clamp(180.0, lower, 20000.0));
}

std::array<float, 6> GravityVisualFrame::uniforms(double width, double height) const {
    return {float(width), float(height), float(phase), float(amount), float(bass), float(pulse)};
}

GravityFieldMotion::GravityFieldMotion(std::chrono::microseconds frameInterval) : clock_(frameInterval) {}

bool GravityFieldMotion::setInputs(double amount, const QList<double>& spectrum) {
    amount_ = levelUnit(amount);
    target_ = gravityBandEnergyFromLogSpectrum(spectrum);
    const bool first = !started_;
    started_ = true;
    // Only the first inputs publish here; later ones wait for tick(), which keeps the motion at
    // the clock's pace.
    if (amount_ > 1e-6) return first && publish({true, amount_, bass_, pulse_, phase_});
    // Clearing the previous target too makes the first step after a rest see the whole bass level
    // as an onset.
    bass_ = pulse_ = previousTarget_ = 0.0;
    return publish({});
}

bool GravityFieldMotion::tick(std::chrono::microseconds elapsed) {
    const std::optional<double> step = clock_.tick(elapsed);
    if (!step || amount_ <= 1e-6) return false;
    const double dt = *step;
    const double g = target_;
    bass_ = halfLifeStep(bass_, g, dt, g >= bass_ ? 0.045 : 0.22);
    // A rise of 0.1 in the target gives a pulse of 0.48; without a stronger onset it halves every
    // 0.095 s.
    pulse_ = std::clamp(std::max(4.8 * std::max(g - previousTarget_, 0.0), pulse_ * std::exp2(-dt / 0.095)), 0.0, 1.0);
    previousTarget_ = g;
    const double shaped = std::pow(std::clamp(bass_, 0.0, 1.0), 0.78);
    // The phase gains 0.58 per second in silence and up to 2.5 with bass and pulse both at 1.
    phase_ += dt * (0.58 + 1.2 * shaped + 0.72 * pulse_);
    return publish({true, amount_, shaped, pulse_, phase_});
}

bool GravityFieldMotion::publish(const GravityVisualFrame& frame) {
    if (frame == frame_) return false;
    frame_ = frame;
    return true;
}

}  // namespace torvelina
