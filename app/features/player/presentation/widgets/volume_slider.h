#pragma once
// The player page's volume bar: a mute button (0 when something sounds, 0.7 when silent), the
// slider and the volume in per cent. The released volume stays on screen until the player reports
// one within 1/63 of it or 2 s have passed.

#include "app/core/theme/material_icons.h"
#include "app/features/player/domain/slider_hold.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace torvelina {
class IconButton;
class TorvelinaSlider;
}  // namespace torvelina

namespace torvelina::player {

// The volume icon: muted at exactly 0, low below 0.5, high from 0.5.
MaterialIcon volumeIconFor(double volume);

class VolumeSlider : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<HoldClock::time_point()>;

    struct Inputs {
        double volume = 0;
        std::function<void(double)> onChanged{};
        bool commitOnRelease = false;  // the change action only on release
    };

    explicit VolumeSlider(QWidget* parent = nullptr);
    void setInputs(Inputs inputs);
    void setClock(Clock clock) { clock_ = std::move(clock); }

    double shownVolume() const { return shown_; }
    QString percentText() const;
    IconButton* muteButton() const { return mute_; }
    TorvelinaSlider* slider() const { return slider_; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void restyle();

    Inputs inputs_;
    Clock clock_;
    VolumeHold hold_;
    double shown_ = 0;
    IconButton* mute_;
    TorvelinaSlider* slider_;
    QLabel* percent_;
};

}  // namespace torvelina::player
