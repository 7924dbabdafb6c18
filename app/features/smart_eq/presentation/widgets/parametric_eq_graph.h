#pragma once
// The studio's parametric graph with its gestures. A click selects the node under the pointer (or
// clears the selection on empty graph); a long press cycles the node's type; a drag moves the
// node along the curve with previews; Ctrl + wheel stands in for a pinch and changes the selected
// node's Q (a peak) or slope (a shelf). Each drag and each wheel gesture commits the document once
// when it ends; a gesture cut short (focus lost, the graph hidden or gone) commits what it would
// have committed. Repaints only when its paint inputs change.

#include "app/features/smart_eq/presentation/widgets/parametric_eq_graph_painter.h"

#include "platform/state/provider_container.h"

#include <QTimer>
#include <QWidget>

#include <optional>

namespace torvelina {
class LitAnimation;
}

namespace torvelina::smart_eq {

class ParametricEqGraph : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;
    static constexpr int kWheelGestureEndMs = 300;
    static constexpr double kDragSlopPx = 4.0;
    static constexpr double kWheelStepScale = 1.1;  // per notch, spreading outward
    // A switched-off document's graph, and what lies under it, fades to this over this long.
    static constexpr double kDimmedOpacity = 0.3;
    static constexpr int kDimFadeMs = 170;

    explicit ParametricEqGraph(ProviderContainer* container, QWidget* parent = nullptr);
    ~ParametricEqGraph() override;

    // Repaints when `inputs` differ from the last ones.
    void setInputs(ParametricEqGraphInputs inputs);
    const ParametricEqGraphInputs& inputs() const { return inputs_; }
    long long paints() const { return paints_; }
    const ParametricEqGraphPictures& pictures() const { return pictures_; }
    // Fades to 30 % over 170 ms (the document is off) and back; the gestures stay.
    void setDimmed(bool dimmed);
    // The opacity the graph paints with now (1 lit, 0.3 dimmed, between while it fades).
    double contentOpacity() const;
    bool dimmed() const { return dimmed_; }

    const std::optional<QString>& selectedNodeId() const { return selected_; }
    void setSelectedNodeId(std::optional<QString> id);
    bool gestureUnderWay() const { return dragging_ || pinching_; }
    // Commits the gestures made (for the page and its tests).
    long long gestureCommits() const { return commits_; }

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<int> nodeAt(QPointF at) const;
    void onLongPress();
    // Ends a drag or a pinch with its one commit; nothing when none is under way.
    void endGesture();

    ProviderContainer* container_;
    ParametricEqGraphInputs inputs_;
    ParametricEqGraphPictures pictures_;
    long long paints_ = 0;
    bool dimmed_ = false;
    LitAnimation* dim_;
    std::optional<QString> selected_;
    // A press on a node: it becomes a drag past the slop, or a type change on a long press.
    std::optional<QString> pressedNode_;
    QPointF pressPoint_;
    double startFrequencyHz_ = 0.0;
    double startGainDb_ = 0.0;
    bool dragging_ = false;
    bool pinching_ = false;
    double pinchStartValue_ = 1.0;
    double pinchScale_ = 1.0;
    QTimer longPress_;
    QTimer wheelEnd_;
    long long commits_ = 0;
};

}  // namespace torvelina::smart_eq
