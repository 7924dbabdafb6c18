#pragma once
// The radar's rotating sweep: a wedge of light trailing a soft beam around the centre, turning
// at the pace its embedder gives (turns per 5 s; none stops it and it fades away). Its frame
// ticker runs only while the sweep is shown and has something to move or fade, so a resting
// or hidden sweep costs nothing. Drawn additively over what lies below; takes no pointer input.

#include "app/features/radio/presentation/widgets/ether_radar_sweep_motion.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <chrono>
#include <optional>

namespace torvelina {

class FrameTicker;

// Draws the sweep into an area. The wedge and the blurred beam are rendered once per radius,
// device pixel ratio and colour; a frame only turns them into place, so the costly parts (the
// sweep gradient and the blur) stay out of the frame.
class EtherRadarSweepPainter {
public:
    static constexpr double kRadiusFactor = 0.4;

    void paint(QPainter& painter, const QSizeF& size, double angle, double visibility, const QColor& colour);
    // What the sweep can draw on in `size`: the disc and the beam's blur around it.
    static QRectF reach(const QSizeF& size);

private:
    void prepare(double side, qreal ratio, const QColor& colour);

    QImage wedge_;
    QImage beam_;
    double beamPad_ = 0;  // logical pixels before the beam's start in its image
    double side_ = -1;
    qreal ratio_ = 0;
    QColor colour_;
};

class EtherRadarSweep : public QWidget {
    Q_OBJECT
public:
    explicit EtherRadarSweep(QWidget* parent = nullptr);

    void setPace(std::optional<double> pace);
    const std::optional<double>& pace() const { return pace_; }
    void setColour(const QColor& colour);
    const QColor& colour() const { return colour_; }

    // One frame at `elapsed` since the ticker started (the ticker calls it; tests may, too).
    void tick(std::chrono::microseconds elapsed);
    const EtherRadarSweepMotion& motion() const { return motion_; }
    bool ticking() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool restless() const;
    void wake();

    FrameTicker* ticker_;
    EtherRadarSweepMotion motion_;
    std::optional<double> pace_;
    QColor colour_{0x44, 0xFF, 0x7A};
    std::chrono::microseconds previous_{0};
    EtherRadarSweepPainter painter_;
};

}  // namespace torvelina
