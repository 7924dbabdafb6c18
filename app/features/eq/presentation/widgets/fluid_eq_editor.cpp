/*
 * Runs the free-curve editor: canvas gestures and panel actions become changes to the selection or
 * calls to the callbacks, and rebuild() brings the widgets in line with the result. The nodes are
 * read from inputs_ and never edited here; a change shows once the owner passes new inputs to
 * setInputs. Local state is limited to the selected, hovered and dragged ids and the starting
 * values of the two kinds of drag, on the graph and on the panel's frequency. Ids may outlive
 * their nodes, so they are looked up again before use.
 */
#include "app/features/eq/presentation/widgets/fluid_eq_editor.h"

#include "app/features/eq/presentation/widgets/band_panel_values.h"
#include "app/features/eq/presentation/widgets/crystal_light_field.h"
#include "app/features/eq/presentation/widgets/fluid_eq_band_panel.h"
#include "app/features/eq/presentation/widgets/fluid_eq_canvas.h"
#include "app/features/eq/presentation/widgets/fluid_eq_coordinates.h"
#include "app/features/eq/presentation/widgets/fluid_eq_texts.h"
#include "app/features/eq/presentation/widgets/gravity_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace torvelina {

FluidEqEditor::FluidEqEditor(Callbacks callbacks, QWidget* parent) : QWidget(parent), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("eqFluidEditor"));
    auto* column = new QVBoxLayout(this);
    // One pixel on each side keeps the child widgets off the border that paintEvent draws.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 13, 16, 8);
    title_ = new QLabel(QStringLiteral("REAL EQ RESPONSE"), header);
    title_->setStyleSheet(QStringLiteral("color: #D7DBE2; font-size: 11px; font-weight: bold;"));
    status_ = new QLabel(header);
    status_->setObjectName(QStringLiteral("eqFluidStatus"));
    status_->setStyleSheet(QStringLiteral("color: #42C9D6; font-size: 10px; font-weight: bold;"));
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headerRow->addWidget(title_);
    headerRow->addStretch(1);
    headerRow->addWidget(status_);
    column->addWidget(header);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #292C31;"));
    column->addWidget(divider);

    FluidEqCanvas::Gestures gestures;
    gestures.hover = [this](QPointF at) { hover(at); };
    gestures.leave = [this] { leave(); };
    gestures.click = [this](QPointF at) { click(at); };
    gestures.dragStart = [this](QPointF at) { dragStart(at); };
    gestures.dragUpdate = [this](QPointF at) { dragUpdate(at); };
    gestures.dragEnd = [this] { dragEnd(); };
    gestures.dragCancel = [this] { dragCancel(); };
    gestures.deleteSelected = [this] { deleteSelected(); };
    // Uses the same hit test as hover, click and dragStart, so the open hand appears exactly where
    // a press would take hold of a node.
    gestures.overNode = [this](QPointF at) {
        return fluid_eq::hitTestNode(at, graphSize(), inputs_.graph.corrections, inputs_.graph.nodeCurveGainsDb)
            .has_value();
    };
    canvas_ = new FluidEqCanvas(std::move(gestures), this);
    // The canvas is placed by the layout, but the panel and the light fields are not, so
    // eventFilter has to move them along with it.
    canvas_->installEventFilter(this);
    column->addWidget(canvas_, 1);

    FluidEqBandPanel::Actions actions;
    actions.toggleBypass = [this] {
        if (const auto node = selectedNode(); node && callbacks_.onToggleNodeBypass)
            callbacks_.onToggleNodeBypass(node->id);
    };
    actions.changeType = [this](eq::EqFilterType type) {
        if (const auto node = selectedNode(); node && callbacks_.onChangeNodeType)
            callbacks_.onChangeNodeType(node->id, type);
    };
    actions.selectAdjacent = [this](int delta) { selectAdjacent(delta); };
    // Values the panel leaves empty are passed on empty, so the receiver can tell which ones were
    // touched.
    actions.preview = [this](std::optional<double> hz, std::optional<double> db, std::optional<double> q,
                             std::optional<double> s) {
        if (const auto node = selectedNode(); node && callbacks_.onPreviewNode)
            callbacks_.onPreviewNode({node->id, hz, db, q, s});
    };
    actions.commit = [this] {
        if (callbacks_.onCommitNodes) callbacks_.onCommitNodes();
    };
    actions.frequencyDragStart = [this](double x) { frequencyDragStart(x); };
    actions.frequencyDragUpdate = [this](double x) { frequencyDragUpdate(x); };
    actions.frequencyDragEnd = [this] { frequencyDragEnd(); };
    actions.frequencyDragCancel = [this] { frequencyDragCancel(); };
    actions.deleteNode = [this] { deleteSelected(); };
    actions.close = [this] { closePanel(); };
    // The panel is a child of the canvas, so its geometry is in canvas coordinates, unlike that of
    // the light fields, which are the canvas's siblings.
    panel_ = new FluidEqBandPanel(std::move(actions), canvas_);
    panel_->hide();
    // Must come last: it uses the status label, the canvas and the panel.
    rebuild();
}

FluidEqEditor::~FluidEqEditor() = default;

// The selected and hovered ids survive new inputs. If the selected node is gone, the panel hides,
// and it shows again should a node with that id return.
void FluidEqEditor::setInputs(Inputs inputs) {
    inputs_ = std::move(inputs);
    rebuild();
}

// Returns a copy, so the result stays valid when a callback leads to new inputs. An empty or
// unknown id gives nullopt.
std::optional<eq::EqParametricNode> FluidEqEditor::nodeById(const std::optional<QString>& id) const {
    if (!id) return std::nullopt;
    for (const eq::EqParametricNode& node : inputs_.graph.corrections)
        if (node.id == *id) return node;
    return std::nullopt;
}

std::optional<eq::EqParametricNode> FluidEqEditor::selectedNode() const { return nodeById(selectedId_); }

QSizeF FluidEqEditor::graphSize() const { return QSizeF(canvas_->size()); }

QString FluidEqEditor::statusText() const {
    // Hover wins over selection here, while the highlight in rebuild() prefers the selection. With
    // B selected and A under the pointer, the status names A and the graph highlights B.
    std::optional<eq::EqParametricNode> named = nodeById(hoveredId_);
    if (!named) named = selectedNode();
    return fluid_eq::statusText(named, inputs_.presetName, int(inputs_.graph.corrections.size()));
}

// Hover is set along with the selection so the status line names the chosen node at once. The next
// hover() corrects it if the pointer is elsewhere. Callers must run rebuild() afterwards for the
// change to show.
void FluidEqEditor::select(const std::optional<QString>& id) {
    selectedId_ = id;
    hoveredId_ = id;
}

void FluidEqEditor::hover(QPointF position) {
    const std::optional<QString> hit = fluid_eq::hitTestNode(position, graphSize(), inputs_.graph.corrections,
                                                             inputs_.graph.nodeCurveGainsDb);
    // Moves arrive in quick succession, and most leave the node under the pointer unchanged, so
    // only a change pays for a rebuild.
    if (hit == hoveredId_) return;
    hoveredId_ = hit;
    rebuild();
}

void FluidEqEditor::leave() {
    if (!hoveredId_) return;
    hoveredId_.reset();
    rebuild();
}

void FluidEqEditor::click(QPointF position) {
    const QSizeF size = graphSize();
    if (const auto hit =
            fluid_eq::hitTestNode(position, size, inputs_.graph.corrections, inputs_.graph.nodeCurveGainsDb)) {
        select(hit);
        rebuild();
        return;
    }
    if (!callbacks_.onAddNode) return;
    // The pixel gives frequency and gain, and 1.0 is the quality. The returned id may not be in
    // inputs_ yet; until it is, selectedNode() finds nothing and the panel stays hidden.
    const QString id =
        callbacks_.onAddNode(fluid_eq::frequencyForX(size, position.x()), fluid_eq::gainForY(size, position.y()), 1.0);
    select(id);
    rebuild();
    if (callbacks_.onCommitNodes) callbacks_.onCommitNodes();
}

// Takes hold of the node under the press point or adds one there, records how to undo the drag,
// and sends a first preview. draggingId_ and dragOrigin_ are set and cleared together, and
// dragUpdate, dragEnd and dragCancel depend on them.
void FluidEqEditor::dragStart(QPointF position) {
    const QSizeF size = graphSize();
    // Keeps the list as it was before onAddNode, which may replace inputs_ through setInputs.
    // Checking against the newer list could find the added node and mistake it for an old one.
    const QList<eq::EqParametricNode> before = inputs_.graph.corrections;
    std::optional<QString> target =
        fluid_eq::hitTestNode(position, size, before, inputs_.graph.nodeCurveGainsDb);
    bool dragged = target.has_value();
    DragOrigin origin;
    if (dragged) {
        // The lookup cannot fail: the hit test took this id from the same list.
        const eq::EqParametricNode node = *nodeById(target);
        origin = {false, node.frequencyHz, node.gainDb};
    } else if (callbacks_.onAddNode) {
        target = callbacks_.onAddNode(fluid_eq::frequencyForX(size, position.x()),
                                      fluid_eq::gainForY(size, position.y()), 1.0);
        // At the node limit the controller answers with an existing node: selected, not dragged.
        dragged = std::none_of(before.begin(), before.end(),
                               [&](const eq::EqParametricNode& node) { return node.id == *target; });
        // An added node needs no starting frequency or gain, since cancelling deletes it.
        origin.added = true;
    }
    if (!target) return;
    select(target);
    // When an existing node came back from onAddNode, both stay empty, so later updates do nothing
    // and the end of the drag commits nothing.
    draggingId_ = dragged ? target : std::nullopt;
    dragOrigin_ = dragged ? std::optional<DragOrigin>(origin) : std::nullopt;
    rebuild();
    if (dragged) previewGraphPosition(*target, position);
}

void FluidEqEditor::dragUpdate(QPointF position) {
    if (draggingId_) previewGraphPosition(*draggingId_, position);
}

void FluidEqEditor::dragEnd() {
    // Remembered before the reset, because only a drag that really held a node may commit.
    const bool wasDragging = draggingId_.has_value();
    draggingId_.reset();
    dragOrigin_.reset();
    rebuild();
    if (wasDragging && callbacks_.onCommitNodes) callbacks_.onCommitNodes();
}

void FluidEqEditor::dragCancel() {
    // Copied and cleared before any callback runs, so a rebuild triggered from there already finds
    // the drag over.
    const std::optional<QString> id = draggingId_;
    const std::optional<DragOrigin> origin = dragOrigin_;
    draggingId_.reset();
    dragOrigin_.reset();
    if (id && origin) {
        // Back to where the drag found it, unheard and unsaved as before: a node the drag added
        // goes again (its removal applies the curve the drag started from).
        if (origin->added) {
            select(std::nullopt);
            if (callbacks_.onDeleteNode) callbacks_.onDeleteNode(*id);
        } else if (callbacks_.onPreviewNode) {
            // Restores through onPreviewNode because the origin holds the node's own gain.
            // onPreviewGraphNode takes the height of the whole curve: a node of 3 dB drawn at 5 dB
            // through its neighbours must get 3 back.
            callbacks_.onPreviewNode({*id, origin->frequencyHz, origin->gainDb, {}, {}});
        }
    }
    rebuild();
}

// Positions outside the graph are clamped by the conversions, so dragging past an edge holds the
// node at the end of that axis.
void FluidEqEditor::previewGraphPosition(const QString& id, QPointF position) {
    const QSizeF size = graphSize();
    if (callbacks_.onPreviewGraphNode)
        callbacks_.onPreviewGraphNode(id, fluid_eq::frequencyForX(size, position.x()),
                                      fluid_eq::gainForY(size, position.y()));
}

void FluidEqEditor::deleteSelected() {
    const std::optional<eq::EqParametricNode> node = selectedNode();
    if (!node) return;
    // The selection is cleared and the panel hidden before the callback. The id passed on comes
    // from the local copy, which this does not touch.
    select(std::nullopt);
    rebuild();
    if (callbacks_.onDeleteNode) callbacks_.onDeleteNode(node->id);
}

void FluidEqEditor::selectAdjacent(int delta) {
    const std::optional<QString> target = fluid_eq::adjacentNodeId(inputs_.graph.corrections, selectedId_, delta);
    if (!target) return;
    select(target);
    rebuild();
}

void FluidEqEditor::closePanel() {
    select(std::nullopt);
    rebuild();
}

// Records the pointer and the frequency at the start. Only differences of globalX are used later,
// so its origin does not matter.
void FluidEqEditor::frequencyDragStart(double globalX) {
    const std::optional<eq::EqParametricNode> node = selectedNode();
    if (!node) return;
    frequencyDragStartX_ = globalX;
    frequencyDragStartHz_ = node->frequencyHz;
}

void FluidEqEditor::frequencyDragUpdate(double globalX) {
    const std::optional<eq::EqParametricNode> node = selectedNode();
    if (!node || !frequencyDragStartX_ || !frequencyDragStartHz_) return;
    const QRectF rect = fluid_eq::graphRect(graphSize());
    if (!(rect.width() > 0)) return;
    // Works from the starting values and not from the last preview, so errors do not add up and
    // moving back restores the frequency. In a 600 px graph, 200 Hz (1/3) dragged 200 px right
    // reaches 2/3, or 2000 Hz.
    const double v = std::clamp(
        fluid_eq::frequencyRatio(*frequencyDragStartHz_) + (globalX - *frequencyDragStartX_) / rect.width(), 0.0, 1.0);
    if (callbacks_.onPreviewNode) callbacks_.onPreviewNode({node->id, fluid_eq::frequencyFromRatio(v), {}, {}, {}});
}

void FluidEqEditor::frequencyDragEnd() {
    // Ending without a recorded start commits nothing.
    const bool was = frequencyDragStartX_.has_value();
    frequencyDragStartX_.reset();
    frequencyDragStartHz_.reset();
    if (was && callbacks_.onCommitNodes) callbacks_.onCommitNodes();
}

void FluidEqEditor::frequencyDragCancel() {
    const std::optional<double> startHz = frequencyDragStartHz_;
    frequencyDragStartX_.reset();
    frequencyDragStartHz_.reset();
    // As on the graph: a cancelled drag leaves the node where it was.
    if (const auto node = selectedNode(); node && startHz && callbacks_.onPreviewNode)
        callbacks_.onPreviewNode({node->id, *startHz, {}, {}, {}});
}

// Every change of selection, hover or inputs ends here. It may run often: the canvas ignores equal
// inputs and the label is set only when its text differs.
void FluidEqEditor::rebuild() {
    FluidEqPaintInputs graph = inputs_.graph;
    // Written into a copy, so inputs_ keeps what the owner passed in.
    graph.highlightedNodeId = selectedId_ ? selectedId_ : hoveredId_;
    canvas_->setInputs(graph);
    syncFields();
    const QString status = statusText();
    if (status_->text() != status) status_->setText(status);
    if (const auto node = selectedNode()) {
        panel_->present(*node, inputs_.graph.corrections, inputs_.canPlayShelves);
        placePanel();
        panel_->show();
        panel_->raise();
    } else {
        panel_->hide();
    }
    // Repaints the editor's own box, whose opacity depends on the inputs.
    update();
}

// Creates each light field when its effect starts to show and deletes it when it stops, so an idle
// effect has no widget. The pointers must return to null on deletion, because eventFilter and the
// accessors read them.
void FluidEqEditor::syncFields() {
    const FluidEqPaintInputs& g = inputs_.graph;
    const bool fields = !inputs_.reduceVisuals && !g.visualsOff;
    // A non-finite amount, or one of 1e-6 or less, counts as off.
    const bool gravityShown = fields && g.isBassActive && std::isfinite(g.bassAmount) && g.bassAmount > 1e-6;
    const bool crystalShown = fields && g.isCrystalActive && std::isfinite(g.crystalAmount) && g.crystalAmount > 1e-6;
    constexpr std::chrono::microseconds kEditorFieldInterval{32'000};
    if (gravityShown && !gravity_) {
        gravity_ = new GravityField(kEditorFieldInterval, this);
        gravity_->show();
    } else if (!gravityShown && gravity_) {
        delete gravity_;
        gravity_ = nullptr;
    }
    if (crystalShown && !crystal_) {
        crystal_ = new CrystalLightField(kEditorFieldInterval, this);
        crystal_->show();
    } else if (!crystalShown && crystal_) {
        delete crystal_;
        crystal_ = nullptr;
    }
    // Behind the graph, over the editor's own box.
    if (crystal_) {
        crystal_->setGeometry(canvas_->geometry());
        crystal_->setInputs(g.crystalAmount, inputs_.crystalLevel, g.crystalFlash, inputs_.crystalSpectrum);
        crystal_->stackUnder(canvas_);
    }
    if (gravity_) {
        gravity_->setGeometry(canvas_->geometry());
        gravity_->setInputs(g.bassAmount, g.spectrum.value_or(QList<double>()));
        // Crystal is stacked first because gravity goes beneath it. From back to front the order
        // is gravity, crystal, canvas; without crystal, gravity sits directly under the canvas.
        gravity_->stackUnder(crystal_ ? static_cast<QWidget*>(crystal_) : canvas_);
    }
}

void FluidEqEditor::placePanel() {
    const std::optional<eq::EqParametricNode> node = selectedNode();
    // Leaves before touching the panel when nothing is selected; rebuild() places it again before
    // showing it.
    if (!node) return;
    panel_->setGeometry(fluid_eq::panelRect(graphSize(), node->frequencyHz).toRect());
}

bool FluidEqEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == canvas_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        placePanel();
        if (gravity_) gravity_->setGeometry(canvas_->geometry());
        if (crystal_) crystal_->setGeometry(canvas_->geometry());
    }
    // The event is only observed, so the canvas still handles its own resize or move.
    return QWidget::eventFilter(watched, event);
}

void FluidEqEditor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset centres the 1 px outline on the pixels; on whole coordinates it would
    // blur over two rows and be cut off at the widget's edge.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QColor fill(0x12, 0x14, 0x19);
    // The page's reverb field shows through while the reverb runs.
    fill.setAlphaF(inputs_.graph.isReverbActive ? 0.58f : 0.82f);
    p.fillPath(box, fill);
    p.setPen(QPen(QColor(0x30, 0x34, 0x3B), 1));
    p.drawPath(box);
}

}  // namespace torvelina
