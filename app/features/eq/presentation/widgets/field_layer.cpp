/*
 * Runs the frame loop of a visual field and paints its result. Each tick lets the subclass step
 * its motion, repaints when the step reports a change and then asks whether ticking should go on.
 * A paint renders the picture for the current size and lays it down at the faded opacity. A
 * subclass has to call syncTicker when the answer of wantsTicker changes, since otherwise it is
 * asked only on a tick or a show.
 */
#include "app/features/eq/presentation/widgets/field_layer.h"

#include "app/features/eq/presentation/widgets/field_pictures.h"
#include "app/features/eq/presentation/widgets/frame_ticker.h"
#include "app/features/eq/presentation/widgets/lit_animation.h"

#include <QPainter>

#include <algorithm>

namespace torvelina {

FieldLayer::FieldLayer(std::chrono::microseconds frameInterval, QWidget* parent)
    : QWidget(parent),
      ticker_(new FrameTicker([this](std::chrono::microseconds e) { onTick(e); }, this)),
      opacity_(new LitAnimation(this, 1.0)) {
    ticker_->setInterval(frameInterval);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

long long FieldLayer::tickerCallbacks() const { return ticker_->ticks(); }
bool FieldLayer::tickerRunning() const { return ticker_->isActive(); }

void FieldLayer::fadeOpacityTo(double opacity, int durationMs) {
    opacity_->setDurationMs(durationMs);
    opacity_->fadeTo(std::clamp(opacity, 0.0, 1.0));
}

double FieldLayer::opacity() const { return opacity_->progress(); }

void FieldLayer::onTick(std::chrono::microseconds elapsed) {
    if (step(elapsed)) update();
    // Asked after the step, because the step may have brought the motion to rest.
    syncTicker();
}

void FieldLayer::syncTicker() {
    const bool wanted = wantsTicker();
    if (wanted && !ticker_->isActive()) {
        // The motion's clock is restarted at both ends of a run, so a new run does not go on from
        // the last one's clock.
        restartClock();
        ticker_->start();
    } else if (!wanted && ticker_->isActive()) {
        ticker_->stop();
        restartClock();
    }
}

void FieldLayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncTicker();
}

void FieldLayer::setDrawing(FieldDrawing drawing, FieldShaderHost* host) {
    drawing_ = drawing;
    host_ = host;
    update();
}

QImage FieldLayer::drawPicture(FieldProgram program, std::span<const float> uniforms) const {
    return drawFieldPicture(program, uniforms, drawing_, host_, devicePixelRatioF());
}

QImage FieldLayer::picture() const {
    // Checked before render, so a field that shows nothing costs no drawing.
    if (!visible() || !drawsAt(size())) return {};
    return render(size());
}

void FieldLayer::paintEvent(QPaintEvent*) {
    const QImage image = picture();
    if (image.isNull()) return;
    QPainter p(this);
    p.setOpacity(opacity_->progress());
    screenFieldPicture(p, rect(), image);
}

}  // namespace torvelina
