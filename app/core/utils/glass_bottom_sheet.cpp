/*
 * Paints and drives a modal bottom panel whose outcome is delivered through a promise. Showing or
 * resizing it lays out the content and takes a blurred snapshot of what lies below; painting then
 * stacks the dimming, that snapshot, a tint and an edge line. Taps outside, long drags and Escape
 * go through dismiss() to close(), and the destructor completes the promise if close() never ran.
 * Layout, painting and hit tests take their geometry from panelRect(), so they agree during a drag
 * too.
 */
#include "app/core/utils/glass_bottom_sheet.h"

#include "app/core/utils/gaussian_blur.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace torvelina {

namespace {

// The dimmed page around a modal sheet.
constexpr QRgb kScrim = 0x8A000000;

QPainterPath topRoundedPath(const QRectF& r, double radius) {
    // Limited so that both corner arcs fit side by side and are no taller than the panel.
    const double rr = std::min({radius, r.width() / 2, r.height()});
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + rr);
    // Qt counts angles counter-clockwise from three o'clock, so 180 with a sweep of -90 runs
    // clockwise from the left side to the top.
    path.arcTo(QRectF(r.left(), r.top(), 2 * rr, 2 * rr), 180, -90);
    path.lineTo(r.right() - rr, r.top());
    path.arcTo(QRectF(r.right() - 2 * rr, r.top(), 2 * rr, 2 * rr), 90, -90);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    return path;
}

}  // namespace

GlassBottomSheet::GlassBottomSheet(PlayerSkin skin, Options options, QWidget* parent)
    : OverlayEntry(parent),
      skin_(std::move(skin)),
      options_(options),
      promise_(std::make_shared<QPromise<QVariant>>()) {
    setObjectName(QStringLiteral("glassBottomSheet"));
    setFocusPolicy(Qt::StrongFocus);
    // Started here so that result() hands out a running future before the sheet is shown.
    promise_->start();
    future_ = promise_->future();
}

GlassBottomSheet::~GlassBottomSheet() {
    // A sheet torn down with its window still completes its future.
    if (!closed_) {
        promise_->addResult(QVariant());
        promise_->finish();
    }
}

void GlassBottomSheet::setContent(QWidget* content) {
    // Deletion is deferred, so content can be replaced from within one of its own handlers.
    if (content_) content_->deleteLater();
    content_ = content;
    if (content_) {
        content_->setParent(this);
        content_->show();
    }
    layoutContent();
}

void GlassBottomSheet::close(const QVariant& result) {
    if (closed_) return;
    // Set before anything else, so that a call to close() from hide() or from a slot of closed()
    // returns at once. The promise is finished before the signal, so slots find the result ready,
    // and deleteLater() keeps the sheet alive until the event handler that called this has
    // returned.
    closed_ = true;
    promise_->addResult(result);
    promise_->finish();
    hide();
    emit closed(result);
    deleteLater();
}

QRect GlassBottomSheet::panelRect() const {
    const int w = std::min(width(), kMaxWidth);
    // A sheet 1280 pixels high allows a panel of 720 unless it is scroll controlled.
    const int maxHeight = options_.isScrollControlled ? height() : height() * 9 / 16;
    int wanted = 0;
    if (content_)
        wanted = content_->hasHeightForWidth() ? content_->heightForWidth(w) : content_->sizeHint().height();
    const int h = std::clamp(wanted, 0, std::max(0, maxHeight));
    // The drag offset moves the panel down without changing its size.
    return QRect((width() - w) / 2, height() - h + dragOffset_, w, h);
}

void GlassBottomSheet::layoutContent() {
    if (content_) content_->setGeometry(panelRect());
    update();
}

void GlassBottomSheet::refreshBackdrop() {
    // Uses the resting place without the drag offset: the snapshot is painted at the panel's
    // corner and so travels with it, and dragging needs no new blur.
    const QRect panel = panelRect().translated(0, -dragOffset_);
    auto* layer = qobject_cast<OverlayLayer*>(parentWidget());
    if (!layer || panel.isEmpty()) {
        backdrop_ = {};
        return;
    }
    // Adding pos() turns the sheet's coordinates into those of the layer, its parent.
    QImage below = layer->snapshotBelow(panel.translated(pos()));
    const double dpr = below.devicePixelRatio();
    // The blur counts image pixels, so at a pixel ratio of 2 the sigma of 15 becomes 30. The ratio
    // is then set on the result so that it draws at its logical size.
    below = gaussianBlurReduced(below, kBackdropSigma * dpr, BlurEdges::clamp);
    below.setDevicePixelRatio(dpr);
    backdrop_ = below;
}

bool GlassBottomSheet::event(QEvent* event) {
    // Content whose height changed (an error line appeared) asks for a new layout.
    if (event->type() == QEvent::LayoutRequest) layoutContent();
    return OverlayEntry::event(event);
}

void GlassBottomSheet::showEvent(QShowEvent* event) {
    OverlayEntry::showEvent(event);
    layoutContent();
    refreshBackdrop();
}

void GlassBottomSheet::resizeEvent(QResizeEvent* event) {
    OverlayEntry::resizeEvent(event);
    layoutContent();
    // While hidden no snapshot is needed, since showEvent() takes one.
    if (isVisible()) refreshBackdrop();
}

void GlassBottomSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor::fromRgba(kScrim));
    const QRectF panel = panelRect();
    if (panel.isEmpty()) return;
    const QPainterPath shape = topRoundedPath(panel, options_.borderRadius);
    p.save();
    p.setClipPath(shape);
    if (!backdrop_.isNull()) p.drawImage(panel.topLeft(), backdrop_);
    // The snapshot was drawn over the page-wide dimming, so the panel's area is dimmed again.
    p.fillRect(panel, QColor::fromRgba(kScrim));
    QColor fill = skin_.background;
    fill.setAlphaF(0.85f);
    p.fillRect(panel, fill);
    p.restore();
    // The top edge, corners included.
    QColor line = skin_.accent;
    line.setAlphaF(0.2f);
    // The same limit as in topRoundedPath(), so that the line follows the clipped edge.
    const double rr = std::min({options_.borderRadius, panel.width() / 2, panel.height()});
    QPainterPath top;
    top.moveTo(panel.left(), panel.top() + rr);
    top.arcTo(QRectF(panel.left(), panel.top(), 2 * rr, 2 * rr), 180, -90);
    top.lineTo(panel.right() - rr, panel.top());
    top.arcTo(QRectF(panel.right() - 2 * rr, panel.top(), 2 * rr, 2 * rr), 90, -90);
    p.setPen(QPen(line, 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(top);
}

void GlassBottomSheet::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (!panelRect().contains(event->position().toPoint())) {
        dismiss();  // a tap on the dimmed page
        return;
    }
    dragging_ = true;
    pressY_ = event->position().y();
    event->accept();
}

void GlassBottomSheet::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    // Measured from the press point in the sheet, which itself stays put while the panel moves. An
    // upward drag counts as 0.
    dragOffset_ = std::max(0, int(event->position().y() - pressY_));
    layoutContent();
}

void GlassBottomSheet::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    const int height = panelRect().height();
    // On a panel 400 pixels high, a drag of more than 120 closes the sheet; a shorter one snaps
    // back.
    if (dragOffset_ > height * 0.3) {
        dismiss();
        return;
    }
    dragOffset_ = 0;
    layoutContent();
}

void GlassBottomSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    OverlayEntry::keyPressEvent(event);
}

QFuture<QVariant> showGlassBottomSheet(QWidget* context, const PlayerSkin& skin,
                                       const GlassBottomSheet::Builder& builder,
                                       GlassBottomSheet::Options options) {
    OverlayLayer* layer = OverlayLayer::of(context);
    auto* sheet = new GlassBottomSheet(skin, options);
    if (builder) sheet->setContent(builder(*sheet));
    if (!layer) {
        // With no layer to show it, the sheet closes at once and the caller gets a finished future
        // with an empty value. The sheet can still be read on the next line because close() only
        // schedules its deletion.
        sheet->close();
        return sheet->result();
    }
    QFuture<QVariant> future = sheet->result();
    layer->open(sheet);
    return future;
}

}  // namespace torvelina
