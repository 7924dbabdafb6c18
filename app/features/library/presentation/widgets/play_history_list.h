#pragma once
// The play history: the summary row the playlists tab shows above its cards ("Recently played"
// with the number of history tracks) and the list that replaces the tab while it is open. A
// click on a history row makes the whole history the queue from that row and keeps the library
// on screen. History rows have no heart, no options and no context menu.

#include "app/features/playback/domain/entities/track.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;

namespace torvelina {
class IconButton;
}

namespace torvelina::library {

class TrackListView;

class PlayHistoryRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlayHistoryRow(ProviderContainer* container, QWidget* parent = nullptr);
    void setCount(qsizetype count);
    QString subtitle() const;
    QSize sizeHint() const override { return {320, 72}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    qsizetype count_ = 0;
    Subscription history_;
};

class PlayHistoryList : public QWidget {
    Q_OBJECT
public:
    explicit PlayHistoryList(ProviderContainer* container, QWidget* parent = nullptr);

    void setTracks(QList<playback::Track> tracks);
    TrackListView* list() const { return list_; }
    QWidget* clearButton() const;
    QWidget* emptyText() const;

signals:
    void closeRequested();

protected:
    bool event(QEvent* event) override;

private:
    void refreshTexts();

    ProviderContainer* container_;
    IconButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    IconButton* clear_ = nullptr;
    QLabel* empty_ = nullptr;
    TrackListView* list_ = nullptr;
    Subscription history_;
    Subscription player_;
    Subscription marked_;
    Subscription library_;
};

}  // namespace torvelina::library
