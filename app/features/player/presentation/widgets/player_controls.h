#pragma once
// The player page's transport row: the loop toggle, previous, play/pause, next and the shuffle
// toggle, centred, shrinking to fit a narrow width. It keeps no state: its owner hands it the
// player's flags and the actions whenever they change.

#include "app/features/playback/domain/entities/player_loop_mode.h"
#include "app/features/playback/presentation/providers/button_ring_notifier.h"

#include <QWidget>

#include <functional>

namespace torvelina::player {

class AnimatedPlayButton;
class GearWidget;
class SmallToggle;

class PlayerControls : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        bool isPlaying = false;
        bool isLoopEnabled = false;
        playback::PlayerLoopMode loopMode = playback::PlayerLoopMode::off;
        bool isShuffleEnabled = false;
        bool hasNext = false;
        bool hasPrevious = false;
        playback::PlayerButtonRing ring = playback::PlayerButtonRing::gear;
        std::function<void()> onPlayPause{};
        std::function<void()> onNext{};
        std::function<void()> onPrevious{};
        std::function<void()> onToggleLoop{};
        std::function<void()> onToggleShuffle{};
    };

    // The play button's burst spreads over `burstHost`.
    explicit PlayerControls(QWidget* burstHost, QWidget* parent = nullptr);

    void setInputs(Inputs inputs);

    SmallToggle* loopToggle() const { return loop_; }
    GearWidget* previousButton() const { return previous_; }
    AnimatedPlayButton* playButton() const { return play_; }
    GearWidget* nextButton() const { return next_; }
    SmallToggle* shuffleToggle() const { return shuffle_; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    Inputs inputs_;
    SmallToggle* loop_;
    GearWidget* previous_;
    AnimatedPlayButton* play_;
    GearWidget* next_;
    SmallToggle* shuffle_;
};

}  // namespace torvelina::player
