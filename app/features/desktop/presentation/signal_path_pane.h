#pragma once
// The side pane's signal path tab: where the current item's sound comes from, which path
// decodes it, what shapes it, how it leaves for the sound device, then one status row per
// stage and the verdict. It keeps nothing of its own: every change of the player, the engine's
// capabilities, the equalizer (which carries the engine's latest report) or the format line
// shows the view worked out afresh from all of them.

#include "app/features/desktop/domain/signal_path_view.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QList>
#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace torvelina {

class SignalStage;
class SignalStatusLine;
class LiveOnAirPanel;

class SignalPathPane : public QWidget {
    Q_OBJECT
public:
    // Without a container the pane shows the idle path.
    explicit SignalPathPane(ProviderContainer* container, QWidget* parent = nullptr);

    // Shows the path `inputs` describe (the container's changes come through here too). While the
    // pane is hidden the inputs are only kept: it shows them when it is shown.
    void present(const SignalPathInputs& inputs);
    // The view last shown.
    const SignalPathView& view() const { return view_; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    SignalPathInputs gather() const;
    void refresh();
    void refreshWhenShown();

    ProviderContainer* container_;
    SignalPathInputs inputs_;
    SignalPathView view_;
    QLabel* header_;
    LiveOnAirPanel* onAir_;
    SignalStage* source_;
    SignalStage* decoder_;
    SignalStage* processing_;
    SignalStage* output_;
    SignalStage* mixer_;
    QVBoxLayout* statusColumn_;
    QList<SignalStatusLine*> statusLines_;
    std::vector<Subscription> subscriptions_;
    bool stale_ = true;  // the inputs changed while the pane was hidden
};

}  // namespace torvelina
