#pragma once
// The app bar of the appearance pages (a back arrow that pops the page and a centred title in
// the skin's title font and accent) and the transparent scrolling column under it.

#include "app/core/skins/player_skin.h"

#include <QString>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace torvelina {
class IconButton;
}  // namespace torvelina

namespace torvelina::player {

struct AppearanceAppBar {
    IconButton* back = nullptr;
    QLabel* title = nullptr;
};

// Object names: <prefix>Back, <prefix>Title.
AppearanceAppBar addAppearanceAppBar(QWidget* page, QVBoxLayout* into, const QString& prefix);
// Also paints the page's background in the skin's background colour.
void styleAppearanceAppBar(QWidget* page, const AppearanceAppBar& bar, const QString& title,
                           const PlayerSkin& skin);
QScrollArea* appearanceScrollArea(QWidget* page, const QString& objectName);

}  // namespace torvelina::player
