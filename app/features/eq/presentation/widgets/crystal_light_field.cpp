/*
 * Keeps the animation state of the crystal light field and hands it to the field program as
 * numbers. New inputs go into a target and a band list, and the drawn frame changes only when
 * publish copies them over: at once for the changes setInputs singles out, otherwise at the next
 * clock step. wantsTicker judges the waiting inputs and draws judges the published frame, so the
 * two can disagree until the next publish.
 */
#include "app/features/eq/presentation/widgets/crystal_light_field.h"

#include "app/features/eq/presentation/widgets/crystal_spectrum.h"

namespace torvelina {

namespace {

// Exactly 21 values, each finite and in 0..1; any other length gives 21 zeros.
QList<double> crystalLightBands(const QList<double>& values) {
    QList<double> out(kCrystalBandCount, 0.0);
    if (values.size() != kCrystalBandCount) return out;
    for (int i = 0; i < kCrystalBandCount; ++i) out[i] = CrystalFlowVisualState::unit(values[i]);
    return out;
}

}  // namespace

// Gives the frame the same 21 zeros as bands_; with an empty list, publish would see a difference
// where nothing has changed.
CrystalLightMotion::CrystalLightMotion(std::chrono::microseconds frameInterval) : clock_(frameInterval) {
    frame_.bandEnergies = bands_;
}

bool CrystalLightMotion::wantsTicker() const { return target_.active && crystalDiscoteqHasSignal(bands_); }

bool CrystalLightMotion::draws() const {
    return frame_.visual.active && frame_.visual.amount > 1e-6 && crystalDiscoteqHasSignal(frame_.bandEnergies);
}

bool CrystalLightMotion::setInputs(double amount, double level, double flash, const QList<double>& bandEnergies) {
    // Read before the target and the bands are replaced, as wantsTicker depends on both.
    const bool wasAnimating = wantsTicker();
    target_ = CrystalFlowVisualState::resolve(true, true, amount, level, flash);
    bands_ = crystalLightBands(bandEnergies);
    const bool isAnimating = wantsTicker();
    if (frame_.visual.active == target_.active && frame_.visual.amount == target_.amount && wasAnimating == isAnimating)
        return false;
    return publish(target_, time_);
}

bool CrystalLightMotion::tick(std::chrono::microseconds elapsed) {
    const std::optional<double> dt = clock_.tick(elapsed);
    // No step is due yet, so time_ stays as it is and new inputs go on waiting.
    if (!dt) return false;
    time_ += *dt;
    return publish(target_, time_);
}

bool CrystalLightMotion::publish(const CrystalFlowVisualState& visual, double time) {
    if (frame_.time == time && frame_.visual == visual && frame_.bandEnergies == bands_) return false;
    frame_ = {visual, time, bands_};
    return true;
}

// The bands fill slots 4 to 24, the last one; a slot without a band stays 0.
std::array<float, 25> CrystalLightMotion::uniforms(double width, double height) const {
    std::array<float, 25> u{};
    u[0] = float(width);
    u[1] = float(height);
    u[2] = float(frame_.time);
    u[3] = float(frame_.visual.amount);
    for (int i = 0; i < kCrystalBandCount && i < frame_.bandEnergies.size(); ++i)
        u[std::size_t(4 + i)] = float(frame_.bandEnergies[i]);
    return u;
}

CrystalLightField::CrystalLightField(std::chrono::microseconds frameInterval, QWidget* parent)
    : MotionFieldLayer(frameInterval, parent, frameInterval) {
    setObjectName(QStringLiteral("windows-crystal-hero-canvas"));
}

void CrystalLightField::setInputs(double amount, double level, double flash, const QList<double>& bandEnergies) {
    if (motion_.setInputs(amount, level, flash, bandEnergies)) update();
    syncTicker();
}

QImage CrystalLightField::render(QSizeF size) const {
    return drawPicture(FieldProgram::crystalLight, motion_.uniforms(size.width(), size.height()));
}

}  // namespace torvelina
