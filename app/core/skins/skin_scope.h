#pragma once
// Hands one skin to every widget below it. A widget reads it with SkinScope::of(this) and
// follows changes by handling SkinScope::changedEventType(), which the scope sends to all of
// its descendants when it is given a different skin.

#include "app/core/skins/player_skin.h"

#include <QEvent>
#include <QWidget>

namespace torvelina {

class SkinScope : public QWidget {
    Q_OBJECT
public:
    explicit SkinScope(PlayerSkin skin = PlayerSkin::byId(QStringLiteral("torvelina")),
                       QWidget* parent = nullptr);

    const PlayerSkin& skin() const { return skin_; }
    // Replaces the skin; dependents hear of it only when it differs.
    void setSkin(const PlayerSkin& skin);

    // The skin of the nearest scope above `context` (itself included); the "torvelina" skin
    // when there is none.
    static const PlayerSkin& of(const QWidget* context);
    static QEvent::Type changedEventType();

private:
    PlayerSkin skin_;
};

// Sends a fresh event of `type` to every descendant widget of `root` (not to root itself).
void broadcastToDescendants(QWidget* root, QEvent::Type type);

}  // namespace torvelina
