#pragma once
// The reverb stage's switch: a power sign and "REVERB", in the accent with a faint fill when on,
// grey with a faded frame when off (fading over 170 ms).

#include <QAbstractButton>

#include <functional>

namespace torvelina {
class LitAnimation;
}

namespace torvelina::smart_eq {

class ReverbPowerButton : public QAbstractButton {
    Q_OBJECT
public:
    ReverbPowerButton(QString label, QColor accent, std::function<void()> onTap, QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return on_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor accent_;
    std::function<void()> onTap_;
    bool on_ = false;
    LitAnimation* lit_;
};

}  // namespace torvelina::smart_eq
