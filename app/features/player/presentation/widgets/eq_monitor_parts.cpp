/*
 * Shows the format text and turns a treble level into a smoothly fading light. In the light field,
 * setInputs stores the target and wakes the ticker, onTick moves the envelope towards it, and
 * pushToLight hands the result to the child that draws it. syncTicker runs after both inputs and
 * steps, so it alone decides when the ticker starts and stops.
 */
#include "app/features/player/presentation/widgets/eq_monitor_parts.h"

#include "app/features/eq/presentation/widgets/crystal_light_field.h"
#include "app/features/eq/presentation/widgets/frame_ticker.h"
#include "app/features/player/presentation/widgets/eq_monitor_values.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torvelina::player {

EqMonitorFormatChip::EqMonitorFormatChip(QWidget* parent) : QWidget(parent), font_(QStringLiteral("Montserrat")) {
    setObjectName(QStringLiteral("eqMonitorFormatChip"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    font_.setPixelSize(10);
    font_.setWeight(QFont::ExtraBold);
    font_.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    hide();
}

void EqMonitorFormatChip::setFormat(const QString& line, const std::optional<QString>& codecLabel) {
    const QColor colour = eqMonitorFormatColor(codecLabel);
    if (line == text_ && colour == color_) return;
    text_ = line;
    color_ = colour;
    setVisible(!text_.isEmpty());
    // The size hint depends on the text, so the layout has to be told to ask for it again.
    updateGeometry();
    update();
}

QSize EqMonitorFormatChip::sizeHint() const {
    if (text_.isEmpty()) return {0, 0};
    const QFontMetricsF metrics(font_);
    // The 16 pixels are 10 on the left and 6 on the right, and must match the paint code. A text
    // 84.3 wide gives 85 + 16 = 101, which leaves 85 when painting, so nothing is cut.
    return {int(std::ceil(metrics.horizontalAdvance(text_))) + 16, int(std::ceil(metrics.height()))};
}

void EqMonitorFormatChip::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font_);
    p.setPen(color_);
    const QFontMetricsF metrics(font_);
    p.drawText(QPointF(10, metrics.ascent()), metrics.elidedText(text_, Qt::ElideRight, width() - 16));
}

CrystalEnvelopeField::CrystalEnvelopeField(QWidget* parent)
    : QWidget(parent),
      light_(new CrystalLightField(kStepInterval, this)),
      ticker_(new FrameTicker([this](std::chrono::microseconds e) { onTick(e); }, this)) {
    setObjectName(QStringLiteral("eqMonitorCrystalField"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool CrystalEnvelopeField::tickerRunning() const { return ticker_->isActive(); }

void CrystalEnvelopeField::setInputs(double amount, double level, const QList<double>& bandEnergies) {
    // Non-finite values become 0 and count as no input, so they never reach the envelope.
    amount_ = std::isfinite(amount) ? amount : 0.0;
    level_ = std::isfinite(level) ? level : 0.0;
    bands_ = bandEnergies;
    // The new amount and bands show at once, but with the envelope's present level; the new level
    // arrives only through later ticks.
    pushToLight();
    syncTicker();
}

void CrystalEnvelopeField::onTick(std::chrono::microseconds elapsed) {
    // The first tick after a start only sets the time to measure from.
    if (!lastStep_) {
        lastStep_ = elapsed;
        return;
    }
    if (elapsed - *lastStep_ < kStepInterval) return;
    // The step is capped at 0.1 s, so after a stall of half a second the light moves on gently
    // instead of jumping. With ticks every 16.7 ms, every second one makes a step of about 33 ms.
    const double dt = std::clamp(std::chrono::duration<double>(elapsed - *lastStep_).count(), 0.0, 0.1);
    lastStep_ = elapsed;
    const SignalLightEnvelope next = envelope_.next(dt, hasInput() ? level_ : 0.0);
    // Without input the afterglow keeps fading even once its steps are too small to show, so it
    // comes to rest and the ticker stops.
    const bool fading = !hasInput() && !(envelope_ == next);
    if (fading || std::abs(next.level - envelope_.level) > 1e-5 || std::abs(next.flash - envelope_.flash) > 1e-5) {
        envelope_ = next;
        pushToLight();
    }
    syncTicker();
}

void CrystalEnvelopeField::syncTicker() {
    // The light rests only when both input and afterglow are gone; stopping on missing input alone
    // would freeze the fade.
    const bool idle = !hasInput() && envelope_.level <= 1e-5 && envelope_.flash <= 1e-5;
    if (idle && ticker_->isActive()) {
        ticker_->stop();
        lastStep_.reset();
    } else if (!idle && !ticker_->isActive()) {
        // Forgets the last step so the time spent stopped is not counted as elapsed.
        lastStep_.reset();
        ticker_->start();
    }
}

void CrystalEnvelopeField::pushToLight() { light_->setInputs(amount_, envelope_.level, envelope_.flash, bands_); }

void CrystalEnvelopeField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    light_->setGeometry(rect());
}

}  // namespace torvelina::player
