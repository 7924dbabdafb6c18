#pragma once
// The free-curve editor's graph canvas: paints the graph from its inputs (only when they
// change) and turns the pointer into the editor's gestures: hover, click, and a drag that starts
// once the pointer has travelled the platform's drag distance. Esc or losing the focus cancels
// a drag; Delete removes the selected node.

#include "app/features/eq/presentation/widgets/fluid_eq_paint_inputs.h"
#include "app/features/eq/presentation/widgets/fluid_eq_painter.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

namespace torvelina {

class FluidEqCanvas : public QWidget {
    Q_OBJECT
public:
    struct Gestures {
        std::function<void(QPointF)> hover;
        std::function<void()> leave;
        std::function<void(QPointF)> click;
        std::function<void(QPointF)> dragStart;
        std::function<void(QPointF)> dragUpdate;
        std::function<void()> dragEnd;
        std::function<void()> dragCancel;
        std::function<void()> deleteSelected;
        std::function<bool(QPointF)> overNode;  // for the cursor
    };

    explicit FluidEqCanvas(Gestures gestures, QWidget* parent = nullptr);

    // Repaints only when the inputs differ from the ones shown.
    void setInputs(const FluidEqPaintInputs& inputs);
    const FluidEqPaintInputs& inputs() const { return inputs_; }
    bool dragging() const { return dragging_; }
    int paints() const { return paints_; }
    const fluid_eq::GlowCache& glowCache() const { return glows_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void cancelDrag();

    Gestures gestures_;
    FluidEqPaintInputs inputs_;
    fluid_eq::GlowCache glows_;
    std::optional<QPointF> pressedAt_;
    bool dragging_ = false;
    int paints_ = 0;
};

}  // namespace torvelina
