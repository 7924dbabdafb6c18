#pragma once
// The desktop equalizer page until the equalizer screen arrives: its title, under the header's
// view controls that the rest of the desktop already serves: the visual mode, the PANEL button
// that hides or brings back the page's right pane, and the switch of EQ fullscreen.

#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QWidget>

namespace torvelina {

class IconButton;
class PresetModeButton;
class VisualModeButton;

class EqualizerStandIn : public QWidget {
    Q_OBJECT
public:
    explicit EqualizerStandIn(ProviderContainer* container, QWidget* parent = nullptr);

    VisualModeButton* visualModeButton() const { return visualMode_; }
    PresetModeButton* panelButton() const { return panel_; }
    IconButton* fullscreenButton() const { return fullscreen_; }

protected:
    bool event(QEvent* event) override;

private:
    void showPanel(bool visible);
    void showFullscreen(bool on);

    ProviderContainer* container_;
    VisualModeButton* visualMode_;
    PresetModeButton* panel_;
    IconButton* fullscreen_;
    bool panelVisible_ = true;
    bool eqFullscreen_ = false;
    Subscription visualModeState_;
    Subscription panelState_;
    Subscription fullscreenState_;
};

}  // namespace torvelina
