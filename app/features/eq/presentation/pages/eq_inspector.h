#pragma once
// The SIGNAL CONTROL panel above the signal path: the processing status, the user's points, the
// peak guard, the dynamic, fixed and compressor gains, the balance offset off centre, the last
// error in red and the one-line verdict with its lamp. It follows the equalizer's state and the
// player's balance and sizes itself to what it shows.

#include "app/features/eq/presentation/pages/inspector_view.h"

#include "platform/state/subscription.h"

#include <QWidget>

#include <vector>

namespace torvelina {

class ProviderContainer;

class EqInspector : public QWidget {
    Q_OBJECT
public:
    explicit EqInspector(ProviderContainer* container, QWidget* parent = nullptr);

    const InspectorView& view() const { return view_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    // The equalizer's state changes with every engine poll: a hidden panel catches up when shown.
    void refreshWhenShown();

    ProviderContainer* container_;
    InspectorView view_;
    std::vector<Subscription> subscriptions_;
    bool shownBefore_ = false;
    bool stale_ = false;  // the state changed while the panel was hidden
};

}  // namespace torvelina
