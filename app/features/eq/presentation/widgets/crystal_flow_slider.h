#pragma once
// The crystal effect's intensity control: a caption that brightens with the treble over a thin
// slider, behind which eight flow lines move while the effect runs and the treble sounds. Faded
// to 0.18 while the engine cannot run the effect and to 0.3 while it does not run (160 ms); it
// animates only while there is motion to show, at most one step per 32 ms.

#include "app/features/eq/presentation/widgets/crystal_flow_motion.h"

#include <QString>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;

namespace torvelina {

class FrameTicker;
class LitAnimation;
class TorvelinaSlider;

class CrystalFlowSlider : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString label;
        QString tooltip;
        double value = 0.0;
        bool enabled = false;
        bool available = false;
        bool running = false;
        double level = 0.0;
        double flash = 0.0;
        std::function<void(double)> onChanged;
        std::function<void(double)> onChangeEnd;
    };

    static constexpr int kFlowHeight = 30;

    explicit CrystalFlowSlider(QWidget* parent = nullptr);

    void setParams(Params params);
    const Params& params() const { return params_; }
    TorvelinaSlider* slider() const { return slider_; }
    QWidget* canvas() const { return canvas_; }
    FrameTicker* ticker() const { return ticker_; }
    const CrystalFlowMotion& motion() const { return motion_; }
    double opacity() const;
    static double opacityFor(bool available, bool running) { return !available ? 0.18 : running ? 1.0 : 0.3; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void syncTicker();

    Params params_;
    CrystalFlowMotion motion_;
    QWidget* canvas_;
    TorvelinaSlider* slider_;
    FrameTicker* ticker_;
    LitAnimation* fade_;
    QGraphicsOpacityEffect* effect_;
};

}  // namespace torvelina
