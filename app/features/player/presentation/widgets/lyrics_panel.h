#pragma once
// The lyrics of one track in a tall sheet: timed lines when the track has them (an .lrc beside
// it, or timed tag lyrics), following playback with the current line highlighted and kept fourth
// from the top; else the plain lyrics as one text; else where lyrics come from. The lyrics are
// read once, off the UI thread, for the track the panel opened for, even if playback moves on.

#include "app/features/library/domain/lyric_line.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;
class QScrollArea;

namespace torvelina {
class BusySpinner;
}

namespace torvelina::library {
class LyricsService;
}

namespace torvelina::player {

class LyricLinesView;
class PlayerIcon;

class LyricsPanel : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        std::optional<QString> path;
        QString title;
        std::shared_ptr<library::LyricsService> service;
    };
    enum class Showing { loading, timed, plain, empty };

    // With a container the panel follows its player's position once timed lines show; without
    // one its owner hands it positions.
    LyricsPanel(Setup setup, ProviderContainer* container, QWidget* parent = nullptr);
    ~LyricsPanel() override;

    void setPosition(std::chrono::microseconds position);

    Showing showing() const { return showing_; }
    bool badgeShown() const;
    QString title() const;
    QString plainText() const;
    LyricLinesView* timedList() const { return timed_; }
    // Whether the panel follows the player now.
    bool following() const { return player_.active(); }
    // The line the list last scrolled for.
    int lastScrolledLine() const { return lastScrolled_; }

    // The loaded lyrics (the loader's answer): timed lines win, then the plain text.
    void showLyrics(std::optional<std::vector<library::LyricLine>> timed, std::optional<QString> plain);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refreshLook();

    Setup setup_;
    ProviderContainer* container_;
    Showing showing_ = Showing::loading;
    int lastScrolled_ = -1;
    PlayerIcon* icon_;
    QLabel* title_;
    QLabel* badge_;
    QWidget* divider_;
    QStackedWidget* content_;
    BusySpinner* spinner_;
    LyricLinesView* timed_;
    QScrollArea* plainArea_;
    QLabel* plain_;
    QString plainLyrics_;
    QWidget* empty_;
    PlayerIcon* emptyIcon_;
    QLabel* emptyTitle_;
    QLabel* emptyAdd_;
    QLabel* emptyEmbed_;
    Subscription player_;
};

}  // namespace torvelina::player
