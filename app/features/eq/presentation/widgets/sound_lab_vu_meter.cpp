/*
 * Animates level meters from the levels a caller sets and paints them with paintVuMeter. Setting a
 * positive level starts a ticker; its frames advance the envelopes, ask for repaints when
 * something moved, and stop the ticker once levels and envelopes are near zero. The labelled meter
 * computes its own falling peak, while the stereo one paints the peaks it is given. Both ticking
 * classes rely on lastTick_ being zero at a start, which frameStep takes as having no earlier
 * frame.
 */
#include "app/features/eq/presentation/widgets/sound_lab_vu_meter.h"

#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/features/eq/presentation/widgets/frame_ticker.h"
#include "app/features/eq/presentation/widgets/log_spectrum.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace torvelina {

namespace {

using namespace std::chrono_literals;

// Values up to this count as dark. Waiting for an exact zero could keep a ticker running through a
// long fading tail.
constexpr double kQuiet = 0.0005;

// The frame's time step, or none when the frame is only taken (the first after a start, or
// one after a stall of more than 0.1 s).
std::optional<double> frameStep(std::chrono::microseconds& last, std::chrono::microseconds elapsed) {
    // Zero stands for no earlier frame, so this one only sets the reference.
    if (last == 0us) {
        last = elapsed;
        return std::nullopt;
    }
    const double dt = std::chrono::duration<double>(elapsed - last).count();
    // Stored even when the step is rejected: after a stall of 0.25 s this frame is dropped, and
    // the next is measured from here instead of from before the stall.
    last = elapsed;
    if (dt <= 0 || dt > 0.1) return std::nullopt;
    return dt;
}

bool quiet(const SignalLightEnvelope& e) { return e.level <= kQuiet && e.flash <= kQuiet; }

}  // namespace

SingleVuMeter::SingleVuMeter(QString label, QWidget* parent) : QWidget(parent), label_(std::move(label)) {
    // The parameter was moved into label_, so the name has to be built from the member.
    setObjectName(QStringLiteral("soundLabVuMeter") + label_);
    setMinimumSize(8, 40);
    ticker_ = new FrameTicker([this](std::chrono::microseconds elapsed) { onTick(elapsed); }, this);
}

bool SingleVuMeter::animating() const { return ticker_->isActive(); }

void SingleVuMeter::setLevel(double level) {
    level_ = levelUnit(level);
    // A level of zero starts nothing, but leaves a running ticker going so that peak and flash can
    // fade out.
    if (level_ > 0 && !ticker_->isActive()) {
        // The first frame after a restart then only sets the reference, so the idle time is not
        // counted as a step.
        lastTick_ = 0us;
        ticker_->setInterval(FrameTicker::displayFrameInterval(this));
        ticker_->start();
    }
}

void SingleVuMeter::onTick(std::chrono::microseconds elapsed) {
    const std::optional<double> dt = frameStep(lastTick_, elapsed);
    if (!dt) return;
    // The peak jumps up to a higher level at once and falls only while above it: with peak 0.8,
    // level 0.2 and a step of 0.02 s it becomes 0.8 - 0.007 = 0.793.
    const double peak = std::clamp(std::max(peak_, level_) - (peak_ > level_ ? 0.35 * *dt : 0.0), 0.0, 1.0);
    const SignalLightEnvelope envelope = envelope_.next(*dt, level_);
    if (std::abs(peak - peak_) > 0.0001 || std::abs(envelope.level - envelope_.level) > 0.0001 ||
        std::abs(envelope.flash - envelope_.flash) > 0.0001) {
        peak_ = peak;
        envelope_ = envelope;
        const VuMeterLook look{level_, peak_, envelope_.flash};
        // The envelope's own level is not part of the look, so a frame that moves only that needs
        // no repaint.
        if (look != painted_) update();
        return;
    }
    // Reached only on a frame without movement. A steady positive level keeps the ticker running
    // but asks for no repaints.
    if (level_ <= kQuiet && peak_ <= kQuiet && quiet(envelope_)) {
        ticker_->stop();
        lastTick_ = 0us;
    }
}

void SingleVuMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFont face = sound_lab::font(9, QFont::Bold);
    const double labelHeight = QFontMetricsF(face).height();
    // Leaves room for the label and a gap of 6: a height of 40 with a label of 14 gives a meter of
    // 20. Clamped because a large font could use up the whole height.
    const double meterHeight = std::max(0.0, height() - 6 - labelHeight);
    // Recorded as it is painted, since onTick compares the next look with this one to skip
    // needless repaints.
    painted_ = VuMeterLook{level_, peak_, envelope_.flash};
    paintVuMeter(p, QSizeF(width(), meterHeight), painted_);
    p.setFont(face);
    p.setPen(QColor(0x73, 0x79, 0x84));
    p.drawText(QRectF(0, meterHeight + 6, width(), labelHeight), Qt::AlignHCenter | Qt::AlignTop, label_);
}

SoundLabVuMeterPair::SoundLabVuMeterPair(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("soundLabVuMeterPair"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    left_ = new SingleVuMeter(QStringLiteral("L"), this);
    right_ = new SingleVuMeter(QStringLiteral("R"), this);
    // Both meters stretch equally, while the legend between them keeps its fixed width.
    row->addWidget(left_, 1);
    row->addWidget(new SoundLabDbScale(this));
    row->addWidget(right_, 1);
}

void SoundLabVuMeterPair::setLevels(double level, std::optional<double> leftLevel,
                                    std::optional<double> rightLevel) {
    // Each side falls back by itself: setLevels(0.4, 0.7) shows 0.7 on the left and 0.4 on the
    // right.
    left_->setLevel(levelUnit(leftLevel.value_or(level)));
    right_->setLevel(levelUnit(rightLevel.value_or(level)));
}

SoundLabStereoVuMeter::SoundLabStereoVuMeter(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("soundLabStereoVuMeter"));
    ticker_ = new FrameTicker([this](std::chrono::microseconds elapsed) { onTick(elapsed); }, this);
}

bool SoundLabStereoVuMeter::animating() const { return ticker_->isActive(); }

void SoundLabStereoVuMeter::setLevels(double leftLevel, double rightLevel, double leftPeak,
                                      double rightPeak) {
    leftLevel_ = levelUnit(leftLevel);
    rightLevel_ = levelUnit(rightLevel);
    // Compared before the new peaks overwrite the old ones.
    const bool peaksMoved = levelUnit(leftPeak) != leftPeak_ || levelUnit(rightPeak) != rightPeak_;
    leftPeak_ = levelUnit(leftPeak);
    rightPeak_ = levelUnit(rightPeak);
    // Peaks come from the caller and are not animated here, so a change has to ask for its own
    // repaint, even with the ticker stopped.
    if (peaksMoved) update();
    if ((leftLevel_ > 0 || rightLevel_ > 0) && !ticker_->isActive()) {
        lastTick_ = 0us;
        ticker_->setInterval(FrameTicker::displayFrameInterval(this));
        ticker_->start();
    }
}

void SoundLabStereoVuMeter::onTick(std::chrono::microseconds elapsed) {
    const std::optional<double> dt = frameStep(lastTick_, elapsed);
    if (!dt) return;
    const SignalLightEnvelope left = leftEnvelope_.next(*dt, leftLevel_);
    const SignalLightEnvelope right = rightEnvelope_.next(*dt, rightLevel_);
    // The envelope's level counts although only its flash is painted: setLevels asks for no
    // repaint when just a level changes, so this movement brings the new level to the screen.
    const auto moved = [](const SignalLightEnvelope& a, const SignalLightEnvelope& b) {
        return std::abs(a.level - b.level) > 0.004 || std::abs(a.flash - b.flash) > 0.004;
    };
    if (moved(left, leftEnvelope_) || moved(right, rightEnvelope_)) {
        leftEnvelope_ = left;
        rightEnvelope_ = right;
        update();
        return;
    }
    // One ticker serves both sides, so it may stop only when both are at rest.
    if (leftLevel_ <= kQuiet && rightLevel_ <= kQuiet && quiet(leftEnvelope_) && quiet(rightEnvelope_)) {
        ticker_->stop();
        lastTick_ = 0us;
    }
}

void SoundLabStereoVuMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A gap of 4 separates the halves: a width of 104 gives two meters of 50, the right one
    // starting at 54.
    const double half = std::max(0.0, (width() - 4) / 2.0);
    paintVuMeter(p, QSizeF(half, height()), {leftLevel_, leftPeak_, leftEnvelope_.flash});
    p.translate(half + 4, 0);
    paintVuMeter(p, QSizeF(half, height()), {rightLevel_, rightPeak_, rightEnvelope_.flash});
}

SoundLabDbScale::SoundLabDbScale(QWidget* parent) : QWidget(parent) {
    setFixedWidth(22);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SoundLabDbScale::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr int kMarks[] = {0, -6, -12, -18, -24, -30, -36};
    QFont face = sound_lab::font(8, QFont::Bold);
    const QFontMetricsF metrics(face);
    const double rowHeight = metrics.height();
    // One row less than the height, so the last label still fits: height 134 with rows of 14
    // leaves 120, and the seven rows start at 0, 20 and so on to 120.
    const double span = std::max(0.0, height() - rowHeight);
    for (int i = 0; i < 7; ++i) {
        const int db = kMarks[i];
        const QColor colour = db == 0     ? QColor(0xFF, 0x4D, 0x4D)
                              : db >= -12 ? QColor(0xDA, 0xE8, 0x4A)
                                          : QColor(0x40, 0xC9, 0x80);
        const double top = span * i / 6.0;
        const double mid = top + rowHeight / 2;
        const QString text = QString::number(db);
        QFont fitted = face;
        const double textWidth = metrics.horizontalAdvance(text);
        // Shrinks a wide number to the 14 pixels kept for it: a text 20 wide is set at 14 / 20 =
        // 0.7 of the size.
        if (textWidth > 14) fitted.setPointSizeF(face.pointSizeF() * 14 / textWidth);
        // At the fixed width of 22 this leaves a dash of 2 on each side, with a gap of 2 before
        // the text.
        const double lineWidth = (width() - 14 - 4) / 2.0;
        p.fillRect(QRectF(0, mid - 0.5, lineWidth, 1), sound_lab::withAlpha(colour, 0.5));
        p.fillRect(QRectF(width() - lineWidth, mid - 0.5, lineWidth, 1), sound_lab::withAlpha(colour, 0.5));
        p.setFont(fitted);
        p.setPen(sound_lab::withAlpha(colour, 0.85));
        p.drawText(QRectF(lineWidth + 2, top, 14, rowHeight), Qt::AlignCenter, text);
    }
}

}  // namespace torvelina
