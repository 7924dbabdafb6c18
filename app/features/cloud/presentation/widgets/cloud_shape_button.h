#pragma once
// The way into cloud music: a 232 × 82 button painted as a cloud, with a cloud icon and a short
// label on it. The outline is built from short clockwise circular arcs.

#include <QAbstractButton>
#include <QPainterPath>
#include <QPointF>

namespace torvelina::cloud {

// The short circular arc from `from` to `to` with `radius`, drawn clockwise on screen: its centre,
// radius (never below half the chord) and its angles as QPainterPath::arcTo takes them (degrees,
// counter-clockwise positive, so a clockwise sweep is negative).
struct ClockwiseArc {
    QPointF centre;
    double radius = 0;
    double startDegrees = 0;
    double sweepDegrees = 0;
};
ClockwiseArc clockwiseShortArc(QPointF from, QPointF to, double radius);
// Continues `path` from its current point to `to` along that arc.
void addClockwiseShortArc(QPainterPath& path, QPointF to, double radius);
// The cloud outline for an area of `width` × `height`.
QPainterPath cloudOutline(double width, double height);

class CloudShapeButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 232;
    static constexpr int kHeight = 82;

    explicit CloudShapeButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    bool hovered_ = false;
};

}  // namespace torvelina::cloud
