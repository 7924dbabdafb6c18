#pragma once
// The app bar of the appearance pages and of pages built like them (a back arrow that pops the
// page and a centred title in the skin's title font and accent) and the scrolling column under it.

#include "app/core/skins/player_skin.h"

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace torvelina {

class IconButton;

struct AppearanceAppBar {
    IconButton* back = nullptr;
    QLabel* title = nullptr;
};

struct AppearancePageFrame {
    AppearanceAppBar bar;
    QWidget* content = nullptr;     // inside the scrolling area
    QVBoxLayout* column = nullptr;  // the content's layout
};

// Lays out `page` as an appearance page: the app bar over a scrolling column. Object names:
// <prefix>Page, <prefix>Back, <prefix>Title, <prefix>List.
AppearancePageFrame buildAppearancePage(QWidget* page, const QString& prefix);
// Also paints the page's background in the skin's background colour.
void styleAppearanceAppBar(QWidget* page, const AppearanceAppBar& bar, const QString& title,
                           const PlayerSkin& skin);

}  // namespace torvelina
