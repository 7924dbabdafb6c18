#pragma once
// The play queue, pushed over the window from the bottom by the player header's queue button: a
// top bar with the down arrow that closes it, the title with the queue's totals, and the
// stop-after and shuffle toggles; under it the queue with the current track marked and kept in
// view, or the empty state. A click starts the queue from that entry.

#include "app/features/playback/domain/entities/track.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;

namespace torvelina {
class IconButton;
}

namespace torvelina::library {
class ListTotals;
}

namespace torvelina::player {

class PlayerIcon;
class QueueList;

class QueuePage : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QList<playback::Track> queue;
        int currentIndex = -1;
        bool shuffle = false;
        bool stopAfter = false;
        std::function<void(int entry)> play;
        std::function<void()> toggleShuffle;
        std::function<void()> toggleStopAfter;
        std::function<void()> close;
    };

    // With a container the page follows its player and calls its notifier; without one its
    // owner feeds it through setInputs.
    explicit QueuePage(ProviderContainer* container, QWidget* parent = nullptr);
    ~QueuePage() override;

    void setInputs(Inputs inputs);

    QueueList* list() const { return list_; }
    QWidget* emptyState() const { return empty_; }
    IconButton* closeButton() const { return close_; }
    IconButton* stopAfterButton() const { return stopAfter_; }
    IconButton* shuffleButton() const { return shuffle_; }
    library::ListTotals* totals() const { return totals_; }
    QString title() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void refreshLook();
    Inputs fromContainer();

    ProviderContainer* container_;
    Inputs inputs_;
    IconButton* close_;
    QLabel* title_;
    library::ListTotals* totals_;
    IconButton* stopAfter_;
    IconButton* shuffle_;
    QStackedWidget* body_;
    QWidget* empty_;
    PlayerIcon* emptyIcon_;
    QLabel* emptyTitle_;
    QLabel* emptyHint_;
    QueueList* list_;
    Subscription player_;
    Subscription stopAfterSetting_;
};

// Pushes the queue page over the window's pages, sliding in from the bottom.
void openQueuePage(QWidget* context, ProviderContainer* container);

}  // namespace torvelina::player
