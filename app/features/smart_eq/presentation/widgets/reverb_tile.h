#pragma once
// One choice on the reverb stage: a title and a subtitle, side by side (inline) or stacked with
// the subtitle shown only where the tile has room for it. Selected tiles take a bold title in the
// accent and a thicker accent frame (fading over 170 ms); dimmed tiles are drawn at 55 % and can
// still be chosen.

#include <QAbstractButton>

#include <functional>

namespace torvelina {
class LitAnimation;
}

namespace torvelina::smart_eq {

class ReverbTile : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QString title;
        QString subtitle;
        int subtitleLines = 1;
        bool inlineLayout = false;
        bool selected = false;
        bool dimmed = false;
        QColor accent;
    };

    ReverbTile(std::function<void()> onTap, QWidget* parent = nullptr);
    void setLook(Look look);
    const Look& look() const { return look_; }
    // Whether the last paint had room for the stacked subtitle.
    bool showsSubtitle() const;

    QSize sizeHint() const override { return {96, 56}; }
    QSize minimumSizeHint() const override { return {40, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> onTap_;
    Look look_;
    LitAnimation* pick_;
};

}  // namespace torvelina::smart_eq
