#pragma once
// An effect's intensity on the effects strip: its caption over the application slider, whose
// filled part brightens with the music and whose thumb is a gem in the effect's accent. Faded
// to 0.18 while the engine cannot run the effect and to 0.3 while it is off (160 ms), and deaf
// to the pointer while it may not be changed.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;

namespace torvelina {

class LitAnimation;
class TorvelinaSlider;

class FxIntensitySlider : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString label;
        QString tooltip;
        double value = 0.0;  // 0..1
        bool enabled = false;
        bool available = false;
        bool isOn = false;
        QColor accent;
        QColor highlight;
        double signalLevel = 0.0;
        double signalFlash = 0.0;
        std::function<void(double)> onChanged;
        std::function<void(double)> onChangeEnd;
    };

    explicit FxIntensitySlider(QWidget* parent = nullptr);

    void setParams(Params params);
    const Params& params() const { return params_; }
    TorvelinaSlider* slider() const { return slider_; }
    // The opacity the control fades to.
    double opacity() const;
    static double opacityFor(bool available, bool isOn) { return !available ? 0.18 : isOn ? 1.0 : 0.3; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Params params_;
    TorvelinaSlider* slider_;
    LitAnimation* fade_;
    QGraphicsOpacityEffect* effect_;
};

}  // namespace torvelina
