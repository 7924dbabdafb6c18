#pragma once
// The studio page's live preview: a cover tile, two bars, a play button and, while the skin
// shows its instruments, five level bars, all on the skin's own background.

#include "app/core/skins/player_skin.h"

#include <QWidget>

namespace torvelina::player {

class StudioLivePreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 120;

    explicit StudioLivePreview(QWidget* parent = nullptr);
    void setSkin(const PlayerSkin& skin);
    const PlayerSkin& skin() const { return skin_; }
    bool showsLevelBars() const { return skin_.animatedVisuals; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PlayerSkin skin_;
    QWidget* backdrop_ = nullptr;
    QWidget* drawing_ = nullptr;
};

}  // namespace torvelina::player
