#pragma once
// The compact equalizer card of the player page's side-by-side layout: which sound effects are
// on, and a way to the equalizer section.

#include "platform/state/subscription.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace torvelina {
class ProviderContainer;
}

namespace torvelina::player {

class NowPlayingEqMonitor : public QWidget {
    Q_OBJECT
public:
    NowPlayingEqMonitor(ProviderContainer* container, std::function<void()> open, QWidget* parent = nullptr);

    // Which of the sound effects are on, in the order the lamps show them (dynamic EQ,
    // compressor, crystal, bass, reverb).
    QList<bool> lamps() const;

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();

    ProviderContainer* container_;
    std::function<void()> open_;
    QLabel* title_;
    QList<QLabel*> lamps_;
    Subscription eq_;
};

}  // namespace torvelina::player
