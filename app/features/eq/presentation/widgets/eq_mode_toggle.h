#pragma once
// An effect's on/off toggle on the equalizer page: a caption and a small display-only switch in
// the effect's accent. It can be switched on only while the engine can run the effect, and
// switched at all only while the equalizer is not busy; an effect that is on can always be
// switched off. Lit (accent border, caption and tint) while on and runnable.

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace torvelina {

class LitAnimation;

class EqModeToggle : public QAbstractButton {
    Q_OBJECT
public:
    struct Params {
        QString label;
        QString tooltip;
        bool value = false;
        QColor accent;
        bool available = false;
        bool busy = false;
        std::function<void(bool)> onChanged;
    };

    explicit EqModeToggle(Params params, QWidget* parent = nullptr);

    void setParams(Params params);
    const Params& params() const { return params_; }
    bool operable() const { return !params_.busy && (params_.available || params_.value); }
    bool lit() const { return params_.value && params_.available; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    Params params_;
    LitAnimation* litFade_;
};

}  // namespace torvelina
