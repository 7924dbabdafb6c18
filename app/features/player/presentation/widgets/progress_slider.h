#pragma once
// The player page's seek bar: the elapsed (or remaining) time, the slider and the total time.
// Moving the thumb changes only what is shown; the release seeks, and the released position
// stays on screen until the player reports one within 1.2 s of it or 2 s have passed.

#include "app/features/player/domain/slider_hold.h"

#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;

namespace torvelina {
class TorvelinaSlider;
}

namespace torvelina::player {

class ProgressSlider : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<HoldClock::time_point()>;

    struct Inputs {
        std::chrono::milliseconds position{0};
        std::chrono::milliseconds duration{0};  // zero while not known
        bool showRemaining = false;
        std::function<void(std::chrono::milliseconds)> seek{};
        std::function<void()> toggleRemaining{};
    };

    explicit ProgressSlider(QWidget* parent = nullptr);
    void setInputs(Inputs inputs);
    void setClock(Clock clock) { clock_ = std::move(clock); }

    QString elapsedText() const;
    QString totalText() const;
    TorvelinaSlider* slider() const { return slider_; }
    // The position shown now, in milliseconds.
    std::int64_t shownMs() const { return shownMs_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void restyle();
    std::int64_t maximumMs() const;

    Inputs inputs_;
    Clock clock_;
    ProgressHold hold_;
    std::int64_t shownMs_ = 0;
    QLabel* elapsed_;
    TorvelinaSlider* slider_;
    QLabel* total_;
};

}  // namespace torvelina::player
