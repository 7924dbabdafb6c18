/*
 * Turns mouse and wheel input on the graph into previews on the parametric controller, and commits
 * once when the gesture ends. A press only remembers a node; it then becomes a drag, a long press
 * that changes the node's type, or a click that selects. Ctrl and the wheel change the selected
 * node's width or slope, with a timer standing for the end of that gesture. Drag and wheel both
 * finish in endGesture, which is also called on focus loss, hiding and destruction so that
 * previewed changes are committed.
 */
#include "app/features/smart_eq/presentation/widgets/parametric_eq_graph.h"

#include "app/features/eq/presentation/widgets/lit_animation.h"
#include "app/features/eq/presentation/widgets/parametric_eq_geometry.h"
#include "app/features/smart_eq/presentation/pages/studio_page_values.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"

#include "platform/state/async_tasks.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace torvelina::smart_eq {

namespace {

using Geometry = ParametricEqGeometry;

// Long presses cycle a node from peak to low shelf to high shelf and back to peak; any other type
// also becomes a peak.
eq::EqFilterType nextType(eq::EqFilterType type) {
    switch (type) {
    case eq::EqFilterType::peak: return eq::EqFilterType::lowShelf;
    case eq::EqFilterType::lowShelf: return eq::EqFilterType::highShelf;
    default: return eq::EqFilterType::peak;
    }
}

// The result points into the model's own list, so it is valid only as long as that list is. Null
// means that the node is no longer there.
const eq::EqParametricNode* nodeWithId(const ParametricEqVisualModel& model, const QString& id) {
    for (const eq::EqParametricNode& node : model.corrections)
        if (node.id == id) return &node;
    return nullptr;
}

}  // namespace

ParametricEqGraph::ParametricEqGraph(ProviderContainer* container, QWidget* parent)
    : QWidget(parent), container_(container), dim_(new LitAnimation(this)) {
    dim_->setDurationMs(kDimFadeMs);
    dim_->fadeTo(0.0);
    setObjectName(QStringLiteral("parametricEqGraph"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 120);
    longPress_.setSingleShot(true);
    longPress_.setInterval(kLongPressMs);
    connect(&longPress_, &QTimer::timeout, this, &ParametricEqGraph::onLongPress);
    wheelEnd_.setSingleShot(true);
    wheelEnd_.setInterval(kWheelGestureEndMs);
    connect(&wheelEnd_, &QTimer::timeout, this, &ParametricEqGraph::endGesture);
}

// A gesture still open is committed here, so the container must outlive the graph.
ParametricEqGraph::~ParametricEqGraph() { endGesture(); }

void ParametricEqGraph::setInputs(ParametricEqGraphInputs inputs) {
    if (inputs == inputs_) return;
    inputs_ = std::move(inputs);
    update();
}

void ParametricEqGraph::setDimmed(bool dimmed) {
    if (dimmed_ == dimmed) return;
    dimmed_ = dimmed;
    dim_->fadeTo(dimmed ? 1.0 : 0.0);
}

// Full opacity at progress 0 and kDimmedOpacity at progress 1; were that constant 0.4, halfway
// through the fade would give 0.7.
double ParametricEqGraph::contentOpacity() const { return 1.0 - (1.0 - kDimmedOpacity) * dim_->progress(); }

void ParametricEqGraph::setSelectedNodeId(std::optional<QString> id) {
    if (selected_ == id) return;
    selected_ = std::move(id);
    emit selectionChanged();
}

std::optional<int> ParametricEqGraph::nodeAt(QPointF at) const {
    const ParametricEqVisualModel& model = container_->read(parametricEqProvider).visualModel();
    return hitNode(model.corrections, model.nodeCurveGainsDb, Geometry::graphRect(size()), at);
}

void ParametricEqGraph::paintEvent(QPaintEvent* /*event*/) {
    ++paints_;
    QPainter painter(this);
    painter.setOpacity(contentOpacity());
    paint(painter, size(), inputs_, pictures_);
}

void ParametricEqGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // A wheel gesture may still be waiting for its timer; it is committed before the press begins
    // a gesture of its own.
    endGesture();
    pressPoint_ = event->position();
    pressedNode_.reset();
    const ParametricEqVisualModel& model = container_->read(parametricEqProvider).visualModel();
    if (const std::optional<int> hit = nodeAt(pressPoint_)) {
        const eq::EqParametricNode& node = model.corrections[*hit];
        // The id is kept rather than the index, since the list can change before the next event.
        pressedNode_ = node.id;
        startFrequencyHz_ = node.frequencyHz;
        startGainDb_ = displayedGainOf(node, model.nodeCurveGainsDb);
        longPress_.start();
    }
}

void ParametricEqGraph::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedNode_) return;
    const QPointF delta = event->position() - pressPoint_;
    if (!dragging_) {
        // Small movements do not count, so a shaky click still selects and a long press can still
        // fire. The distance is straight-line: 3 across and 4 down make 5.
        if (std::hypot(delta.x(), delta.y()) < kDragSlopPx) return;
        longPress_.stop();
        dragging_ = true;
        setSelectedNodeId(pressedNode_);
    }
    const QRectF rect = Geometry::graphRect(size());
    // Measured from the node's own position, not from the press point, so a node gripped
    // off-centre does not jump when the drag begins.
    const double x0 = Geometry::frequencyToX(rect, startFrequencyHz_);
    const double y0 = Geometry::gainY(rect, startGainDb_);
    // From the start values and the whole movement, so the node stays under the pointer.
    container_->notifier(parametricEqProvider)
        .previewGraphNode(*pressedNode_, Geometry::xToFrequency(rect, x0 + delta.x()),
                          Geometry::yToGain(rect, y0 + delta.y()));
}

void ParametricEqGraph::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    longPress_.stop();
    // After a long press no pressed node is left, but the pointer is usually still over one. The
    // hit test in the second branch then keeps the selection instead of clearing it.
    if (dragging_) {
        endGesture();
    } else if (pressedNode_ || !nodeAt(event->position())) {
        // A click: the node pressed, or none on empty graph.
        setSelectedNodeId(pressedNode_);
    }
    pressedNode_.reset();
}

void ParametricEqGraph::onLongPress() {
    if (!pressedNode_ || dragging_) return;
    // Copied because the reset on the next line empties the optional. With no pressed node left,
    // later movement of the held button starts no drag.
    const QString id = *pressedNode_;
    pressedNode_.reset();
    setSelectedNodeId(id);
    const ParametricEqState& state = container_->read(parametricEqProvider);
    if (const eq::EqParametricNode* node = nodeWithId(state.visualModel(), id))
        startDetached(container_->notifier(parametricEqProvider).changeNodeType(id, nextType(node->type)),
                      "changing the node's type");
}

void ParametricEqGraph::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier) || !selected_) return QWidget::wheelEvent(event);
    event->accept();
    const eq::EqParametricNode* node = nodeWithId(container_->read(parametricEqProvider).visualModel(), *selected_);
    if (!node) return;
    // Only the first wheel step of a gesture records the start value, after ending any drag. Later
    // steps scale that same value by the whole factor gathered so far.
    if (!pinching_) {
        endGesture();
        pinching_ = true;
        pinchScale_ = 1.0;
        pinchStartValue_ = node->type == eq::EqFilterType::peak ? node->quality : node->shelfSlope;
    }
    // One ordinary wheel notch is 120 units and multiplies by kWheelStepScale once. Two notches
    // multiply twice, a half step of 60 by its square root, and turning back divides.
    pinchScale_ *= std::pow(kWheelStepScale, event->angleDelta().y() / 120.0);
    const double value = pinchedValue(node->type, pinchStartValue_, pinchScale_);
    auto& controller = container_->notifier(parametricEqProvider);
    if (node->type == eq::EqFilterType::peak)
        controller.previewNode(node->id, {}, {}, value, {});
    else
        controller.previewNode(node->id, {}, {}, {}, value);
    // Each step restarts the timer, so the commit comes only after the wheel has rested for the
    // full interval.
    wheelEnd_.start();
}

void ParametricEqGraph::endGesture() {
    wheelEnd_.stop();
    // Without a drag or wheel gesture nothing is committed, so callers need not check first. The
    // flags are cleared before the commit, so a second call does not commit again.
    if (!dragging_ && !pinching_) return;
    dragging_ = false;
    pinching_ = false;
    pressedNode_.reset();
    ++commits_;
    startDetached(container_->notifier(parametricEqProvider).commit(), "committing the parametric graph");
}

void ParametricEqGraph::focusOutEvent(QFocusEvent* event) {
    // Stopped separately, because endGesture leaves this timer running and a held press would
    // otherwise still change the node's type.
    longPress_.stop();
    endGesture();
    QWidget::focusOutEvent(event);
}

void ParametricEqGraph::hideEvent(QHideEvent* event) {
    longPress_.stop();
    endGesture();
    QWidget::hideEvent(event);
}

}  // namespace torvelina::smart_eq
