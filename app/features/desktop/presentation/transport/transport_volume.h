#pragma once
// The transport bar's volume: a mute button (0 from any volume, 0.7 from silence), the slider
// from 0 to 1 whose every move sets the volume, and the volume in percent.

#include <QColor>
#include <QWidget>

#include <functional>

namespace torvelina {

class IconButton;
class TorvelinaSlider;

class TransportVolume : public QWidget {
    Q_OBJECT
public:
    static constexpr int kReadoutWidth = 34;

    explicit TransportVolume(QWidget* parent = nullptr);

    void setVolume(double volume, std::function<void(double)> onVolume);
    double shownVolume() const { return volume_; }
    IconButton* muteButton() const { return mute_; }
    TorvelinaSlider* slider() const { return slider_; }
    QString readoutText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    double volume_ = 1.0;
    QColor themedAccent_;
    std::function<void(double)> onVolume_;
    IconButton* mute_;
    TorvelinaSlider* slider_;
};

}  // namespace torvelina
