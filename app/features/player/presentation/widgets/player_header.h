#pragma once
// The player page's top row: a down arrow back to the library, the caption with the line
// "HI-FI MUSIC PLAYER" under it, the queue button with the queue position, and the menu button.
// It holds no state: the page hands it the caption and the position text.

#include <QWidget>

#include <functional>

class QLabel;

namespace torvelina {
class IconButton;
struct PlayerSkin;
}  // namespace torvelina

namespace torvelina::player {

class PlayerHeader : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString caption;
        QString queuePosition;  // "": nothing under the queue button
        std::function<void()> onBack;
        std::function<void()> onQueue;
        std::function<void()> onMenu;
    };

    explicit PlayerHeader(QWidget* parent = nullptr);

    void setInputs(Inputs inputs, const PlayerSkin& skin);

    IconButton* backButton() const { return back_; }
    IconButton* queueButton() const { return queue_; }
    IconButton* menuButton() const { return menu_; }
    QString caption() const;
    QString queuePositionText() const;

private:
    Inputs inputs_;
    IconButton* back_;
    QLabel* caption_;
    QLabel* subtitle_;
    IconButton* queue_;
    QLabel* position_;
    IconButton* menu_;
};

}  // namespace torvelina::player
