#pragma once
// The free-curve editor at the centre of the equalizer page: a header naming the curve (or the
// node under the pointer), and the graph, where a click on empty space adds a node, a drag moves
// a node (or adds one and moves it), a click on a node opens its band panel, and Delete removes
// the selected node.
//
// It keeps no EQ data: the nodes come in with its inputs and every change goes out through its
// callbacks, which preview (the graph follows at once) or commit (heard and saved). A click or a
// drag commits once; a drag cancelled by Esc or by losing the focus commits nothing and puts the
// node back where the drag found it, so what is shown is what is heard.

#include "app/features/eq/domain/eq_document.h"
#include "app/features/eq/presentation/providers/eq_controller.h"
#include "app/features/eq/presentation/widgets/fluid_eq_paint_inputs.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace torvelina {

class CrystalLightField;
class FluidEqBandPanel;
class FluidEqCanvas;
class GravityField;

class FluidEqEditor : public QWidget {
    Q_OBJECT
public:
    using NodePreview = EqController::NodePreview;
    struct Callbacks {
        // A bell at that frequency through which the whole curve passes at that gain; its id.
        std::function<QString(double frequencyHz, double gainDb, double quality)> onAddNode;
        std::function<void(const NodePreview&)> onPreviewNode;
        std::function<void(const QString& id, double frequencyHz, double targetGainDb)> onPreviewGraphNode;
        std::function<void(const QString& id, eq::EqFilterType type)> onChangeNodeType;
        std::function<void(const QString& id)> onToggleNodeBypass;
        std::function<void(const QString& id)> onDeleteNode;
        std::function<void()> onCommitNodes;
    };
    struct Inputs {
        FluidEqPaintInputs graph;  // its highlighted node is the editor's own
        QString presetName;
        bool canPlayShelves = false;
        // The gravity and crystal light fields behind the graph stay away while visuals are reduced.
        bool reduceVisuals = false;
        double crystalLevel = 0.0;        // the crystal light's envelope
        QList<double> crystalSpectrum;  // 21 treble samples; empty while crystal is off
    };

    explicit FluidEqEditor(Callbacks callbacks, QWidget* parent = nullptr);
    ~FluidEqEditor() override;

    void setInputs(Inputs inputs);
    const Inputs& inputs() const { return inputs_; }

    const std::optional<QString>& selectedNodeId() const { return selectedId_; }
    const std::optional<QString>& hoveredNodeId() const { return hoveredId_; }
    const std::optional<QString>& draggingNodeId() const { return draggingId_; }
    FluidEqCanvas* canvas() const { return canvas_; }
    // Shown while the selected id names a correction.
    FluidEqBandPanel* bandPanel() const { return panel_; }
    QString statusText() const;
    QLabel* statusLabel() const { return status_; }
    // The fields behind the graph while their effects run; none otherwise.
    GravityField* gravityField() const { return gravity_; }
    CrystalLightField* crystalField() const { return crystal_; }

    // The gestures, as the canvas reports them (positions in the canvas).
    void hover(QPointF position);
    void leave();
    void click(QPointF position);
    void dragStart(QPointF position);
    void dragUpdate(QPointF position);
    void dragEnd();
    void dragCancel();
    void deleteSelected();
    void selectAdjacent(int delta);
    void closePanel();
    void frequencyDragStart(double globalX);
    void frequencyDragUpdate(double globalX);
    void frequencyDragEnd();
    void frequencyDragCancel();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The drag's target as it was when the drag began.
    struct DragOrigin {
        bool added = false;
        double frequencyHz = 0.0;
        double gainDb = 0.0;
    };

    std::optional<eq::EqParametricNode> nodeById(const std::optional<QString>& id) const;
    std::optional<eq::EqParametricNode> selectedNode() const;
    QSizeF graphSize() const;
    void previewGraphPosition(const QString& id, QPointF position);
    void select(const std::optional<QString>& id);
    void rebuild();
    void placePanel();
    void syncFields();

    Callbacks callbacks_;
    Inputs inputs_;
    QLabel* title_;
    QLabel* status_;
    FluidEqCanvas* canvas_;
    FluidEqBandPanel* panel_;
    GravityField* gravity_ = nullptr;
    CrystalLightField* crystal_ = nullptr;
    std::optional<QString> selectedId_;
    std::optional<QString> hoveredId_;
    std::optional<QString> draggingId_;
    std::optional<DragOrigin> dragOrigin_;
    std::optional<double> frequencyDragStartX_;
    std::optional<double> frequencyDragStartHz_;
};

}  // namespace torvelina
