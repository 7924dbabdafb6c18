#pragma once
// What the three visual fields share as widgets: a frame ticker that runs only while the field's
// motion wants it, no pointer input, and a paint pass that draws the field's picture (with its
// GLSL program or on the CPU, see field_drawing.h) with the screen blend, at the field's opacity,
// when the field is at least 41 x 9 pixels.

#include "app/features/eq/presentation/widgets/field_drawing.h"


#include <QImage>
#include <QWidget>

#include <chrono>
#include <span>
#include <utility>

namespace torvelina {

class FrameTicker;
class FieldShaderHost;
class LitAnimation;

class FieldLayer : public QWidget {
    Q_OBJECT
public:
    // The ticker callbacks run since creation (each step of the motion is at most one of them).
    long long tickerCallbacks() const;
    bool tickerRunning() const;
    // One ticker frame; tests drive it directly.
    void onTick(std::chrono::microseconds elapsed);
    // The picture the next paint lays down; null when the field draws nothing now.
    QImage picture() const;
    // A field this small draws nothing.
    static bool drawsAt(QSizeF size) { return size.width() > 40 && size.height() > 8; }
    // How the picture is drawn; `host` null means the process's shared one. Tests and
    // benchmarks choose; the program keeps the default.
    void setDrawing(FieldDrawing drawing, FieldShaderHost* host = nullptr);
    FieldDrawing drawing() const { return drawing_; }
    // Fades the whole field to `opacity` (0..1) over `durationMs`, as what it lies under fades;
    // the first call, or one while hidden, jumps there. Each step repaints only the field.
    void fadeOpacityTo(double opacity, int durationMs);
    // The opacity the field paints with now.
    double opacity() const;

protected:
    FieldLayer(std::chrono::microseconds frameInterval, QWidget* parent);
    // Starts or stops the ticker after the motion's wish.
    void syncTicker();
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

    virtual bool step(std::chrono::microseconds elapsed) = 0;
    virtual bool wantsTicker() const = 0;
    virtual void restartClock() = 0;
    virtual bool visible() const = 0;
    virtual QImage render(QSizeF size) const = 0;
    // The field's picture from its program's floats, the way this layer draws.
    QImage drawPicture(FieldProgram program, std::span<const float> uniforms) const;

private:
    FrameTicker* ticker_;
    FieldDrawing drawing_ = kDefaultFieldDrawing;
    FieldShaderHost* host_ = nullptr;
    LitAnimation* opacity_;
};

// A field whose picture follows one motion: the ticker steps the motion while it wants.
template <class Motion>
class MotionFieldLayer : public FieldLayer {
public:
    const Motion& motion() const { return motion_; }

protected:
    template <class... MotionArguments>
    MotionFieldLayer(std::chrono::microseconds frameInterval, QWidget* parent, MotionArguments&&... arguments)
        : FieldLayer(frameInterval, parent), motion_(std::forward<MotionArguments>(arguments)...) {}

    bool step(std::chrono::microseconds elapsed) override { return motion_.tick(elapsed); }
    bool wantsTicker() const override { return motion_.wantsTicker(); }
    void restartClock() override { motion_.restartClock(); }

    Motion motion_;
};

}  // namespace torvelina
