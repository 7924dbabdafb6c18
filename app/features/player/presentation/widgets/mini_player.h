#pragma once
// The compact now-playing bar the tabbed main page keeps under its pages: a thin progress line,
// the thumbnail, the title over a second line (the buffering thermometer, the fallback stream's
// note or the artist), and previous, play/pause and next. A click on the bar opens the player
// tab. With nothing playing it takes no space.

#include "app/features/playback/domain/entities/player_state.h"
#include "app/features/player/domain/mini_player_rules.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;

namespace torvelina {
class ElidedLabel;
class IconButton;
}  // namespace torvelina

namespace torvelina::player {

class MiniPlayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;
    static constexpr int kArtSide = 44;

    struct Inputs {
        playback::PlayerState state;
        bool calm = false;
        bool cyclableRadio = false;
        bool hasPrevious = false;
        bool hasNext = false;
        std::function<void(int step)> switchStation;
        std::function<void()> previous;
        std::function<void()> next;
        std::function<void()> playPause;
        std::function<void()> openPlayer;
    };

    // With a container the bar follows its player, skin and quiet-driving setting; without one
    // its owner feeds it through setInputs.
    explicit MiniPlayer(ProviderContainer* container, QWidget* parent = nullptr);
    ~MiniPlayer() override;

    void setInputs(Inputs inputs);

    MiniProgress progress() const { return progress_; }
    MiniSecondLine secondLine() const { return secondLine_; }
    QString title() const;
    QString secondLineText() const;
    IconButton* previousButton() const { return previous_; }
    IconButton* playButton() const { return play_; }
    IconButton* nextButton() const { return next_; }
    QWidget* bufferingIndicator() const { return buffering_; }
    MiniStep previousStep() const { return previousStep_; }
    MiniStep nextStep() const { return nextStep_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    Inputs fromContainer();

    ProviderContainer* container_;
    Inputs inputs_;
    MiniProgress progress_;
    MiniSecondLine secondLine_ = MiniSecondLine::artist;
    MiniStep previousStep_ = MiniStep::disabled;
    MiniStep nextStep_ = MiniStep::disabled;
    QWidget* row_;
    QWidget* art_;
    ElidedLabel* title_;
    QStackedWidget* second_;
    QWidget* buffering_;
    ElidedLabel* fallback_;
    ElidedLabel* artist_;
    IconButton* previous_;
    IconButton* play_;
    IconButton* next_;
    QTimer running_;
    int runningPhase_ = 0;
    Subscription player_;
    Subscription quiet_;
};

}  // namespace torvelina::player
