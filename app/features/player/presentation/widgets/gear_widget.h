#pragma once
// A previous or next button drawn inside a decorative ring (a gear or a record) that turns half a
// turn in 600 ms on every press, also when the button has no action. The ring is painted once per
// colour and size; the turn rotates that picture.

#include "app/core/theme/material_icons.h"
#include "app/features/playback/presentation/providers/button_ring_notifier.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include <functional>

class QVariantAnimation;

namespace torvelina::player {

class GearWidget : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSize = 64;
    static constexpr int kTeeth = 8;
    static constexpr int kTurnMs = 600;

    GearWidget(MaterialIcon icon, bool clockwise, QWidget* parent = nullptr);

    void setRing(playback::PlayerButtonRing ring);
    void setColor(const QColor& color);
    // None: the button turns on a press and does nothing else.
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    bool hasAction() const { return static_cast<bool>(action_); }

    // Restarts the half turn from 0.
    void spin();
    // The ring's current turn, in turns (0 at rest, up to +-0.5).
    double turn() const { return turn_; }
    bool turning() const;
    playback::PlayerButtonRing ring() const { return ring_; }

    QSize sizeHint() const override { return {kSize, kSize}; }

    // The ring pictures, `side` logical pixels square.
    static QImage paintedGear(const QColor& color, int side, qreal devicePixelRatio);
    static QImage paintedVinyl(const QColor& color, int side, qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MaterialIcon icon_;
    bool clockwise_;
    playback::PlayerButtonRing ring_ = playback::PlayerButtonRing::gear;
    QColor color_{Qt::white};
    std::function<void()> action_;
    QVariantAnimation* animation_;
    double turn_ = 0;
    QImage ringImage_;
    QRgb ringColor_ = 0;
    qreal ringRatio_ = 0;
    playback::PlayerButtonRing ringPainted_ = playback::PlayerButtonRing::none;
};

}  // namespace torvelina::player
