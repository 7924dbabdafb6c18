#pragma once
// The radar square of the radio page's radar panel: black with rounded corners, the world map
// covering it and the gold grid, and over them the sweep unless the display is quiet. The map
// and grid are one picture kept per size; a frame of the turning sweep only lays that picture
// down again and draws the sweep over it. Opaque, so the panel below is not repainted.

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <optional>

namespace torvelina {

class EtherRadarGrid;
class EtherRadarSweep;

class EtherRadarScope : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kWorldMapAsset = "assets/branding/ether_radar_world.png";

    // Outside the rounded corners: the skin's surface, or nothing for a scope laid over a
    // picture of its owner's (which then repaints below the sweep's frames).
    enum class Surround { surface, clear };

    explicit EtherRadarScope(QWidget* parent = nullptr);
    ~EtherRadarScope() override;

    void setCorners(double radius, Surround surround);

    // No pace: the sweep fades away. Quiet: no sweep at all.
    void setSweep(std::optional<double> pace, const QColor& colour, bool quiet);
    bool sweepShown() const;
    EtherRadarSweep* sweep() const { return sweep_; }

    // The map and grid under the sweep at this size (drawn on first use per size and colour).
    const QPixmap& backdrop();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    EtherRadarSweep* sweep_;
    std::unique_ptr<EtherRadarGrid> grid_;
    QPixmap backdrop_;
    QColor backdropSurround_;
    double cornerRadius_;
    Surround surround_ = Surround::surface;
    bool quiet_ = false;
};

}  // namespace torvelina
