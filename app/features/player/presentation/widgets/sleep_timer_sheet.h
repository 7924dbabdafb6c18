#pragma once
// The player page's sleep timer sheet: its title (with "Turn off" while a timer runs), what the
// timer does or how long is left when it opened, and six tiles from 15 minutes to 2 hours. It
// shows the time left as it was when it opened; a choice is handed to the opener.

#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class AppLocalizations;
class QLabel;

namespace torvelina {
class LabelledButton;
struct PlayerSkin;
}

namespace torvelina::player {

class SleepTimerSheet : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        std::optional<std::chrono::milliseconds> remaining{};
        std::function<void(std::int64_t minutes)> onChoose{};
        std::function<void()> onTurnOff{};
    };

    // Texts and colours are the opener's: a sheet lies outside the page's scopes.
    SleepTimerSheet(Setup setup, const PlayerSkin& skin, const AppLocalizations& texts, QWidget* parent = nullptr);

    QString description() const;
    // The tile of a choice in minutes, or null.
    LabelledButton* option(std::int64_t minutes) const;
    // Null when no timer runs.
    LabelledButton* turnOffButton() const { return turnOff_; }

private:
    Setup setup_;
    QLabel* description_;
    LabelledButton* turnOff_ = nullptr;
    QList<LabelledButton*> options_;
};

}  // namespace torvelina::player
