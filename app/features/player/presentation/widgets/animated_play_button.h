#pragma once
// The round play/pause button: a 76-pixel accent disc with the pause icon while playing and the
// play icon otherwise, and a one-second burst of light each time playback starts (whatever
// started it), painted on a layer over `burstHost` so it may spread over its neighbours.

#include "app/features/player/presentation/widgets/play_burst.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <optional>

class QVariantAnimation;

namespace torvelina::player {

class AnimatedPlayButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSide = 76;
    static constexpr int kBurstMs = 1000;

    explicit AnimatedPlayButton(QWidget* burstHost, QWidget* parent = nullptr);
    ~AnimatedPlayButton() override;

    // A change from not playing to playing starts the burst; stopping shows nothing.
    void setPlaying(bool playing);
    bool playing() const { return playing_; }
    void setColors(const QColor& accent, const QColor& background, const QColor& glow);

    // How many bursts have started, and the running one's progress (none at rest).
    int burstsStarted() const { return burstsStarted_; }
    std::optional<double> burstProgress() const;

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Layer;
    void startBurst();

    bool playing_ = false;
    bool known_ = false;  // the first state given is the starting point, not a change
    QColor accent_{Qt::white};
    QColor background_{Qt::black};
    QColor glow_{Qt::white};
    QVariantAnimation* burst_;
    QPointer<Layer> layer_;
    int burstsStarted_ = 0;
};

}  // namespace torvelina::player
