#pragma once
// The desktop equalizer page: the header and its preset strip over the content (the free-curve
// editor, the meter column and the right column with the signal path), inside the gold sound-lab
// frame on the nebula backdrop. It shows the equalizer controller's state, the player and the
// engine's capabilities (through eqPlaybackProvider) and the desktop's view settings, and sends
// every change to the controller, the player or the view settings.
//
// Everything that moves is fed from one spectrum (EqualizerVisuals): polled every 200 ms while
// the page is shown, smoothed frame by frame on a ticker paced by the display, which sleeps
// when nothing moves, so a paused player draws no frames.

#include "app/features/eq/domain/eq_visual_mode.h"
#include "app/features/eq/presentation/providers/eq_playback_link.h"
#include "app/features/eq/presentation/providers/eq_state.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"

#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace torvelina {

class EqualizerHeader;
class BalanceKnob;
class EqInspector;
class EqualizerVisuals;
class FxStrip;
class FrameTicker;
class PresetStrip;
class ReverbField;
class SoundLabVuMeterPair;
class FluidEqEditor;

class EqualizerPage : public QWidget {
    Q_OBJECT
public:
    // Makes the signal path pane of the right column (the desktop hands its own in).
    using PaneFactory = std::function<QWidget*(QWidget* parent)>;

    static constexpr int kWideFrom = 760;
    static constexpr int kRightColumnWidth = 240;
    static constexpr int kMeterColumnWidth = 62;

    explicit EqualizerPage(ProviderContainer* container, PaneFactory signalPathPane = {},
                           QWidget* parent = nullptr);
    ~EqualizerPage() override;

    EqualizerHeader* header() const { return header_; }
    PresetStrip* presetStrip() const { return presetStrip_; }
    FxStrip* fxStrip() const { return fxStrip_; }
    BalanceKnob* balanceKnob() const { return balanceKnob_; }
    EqInspector* inspector() const { return inspector_; }
    bool pollingSpectrum() const { return poll_.isActive(); }
    SoundLabVuMeterPair* meters() const { return meters_; }
    QWidget* rightColumn() const { return rightColumn_; }
    QWidget* curveArea() const;
    FluidEqEditor* editor() const { return curve_; }
    // Behind the whole content while the reverb runs; none otherwise.
    ReverbField* reverbField() const { return reverbField_; }
    EqualizerVisuals& visuals() const { return *visuals_; }
    FrameTicker* visualTicker() const { return ticker_; }
    bool wideLayout() const { return wide_; }
    bool showPresetStrip() const { return showPresets_; }
    bool showFxStrip() const { return showFx_; }
    // Frames that changed what the page shows, since creation.
    long long visualFrames() const { return visualFrames_; }
    const SoundLabBackdrop& backdrop() const { return backdrop_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Derived;

    void buildContent();
    void arrangeContent();
    void refresh();
    void refreshWhenShown();
    void refreshHeader(const Derived& d);
    void refreshVisuals();
    void refreshEditor(const Derived& d);
    void refreshFxStrip(const Derived& d);
    void refreshReverbField(const Derived& d);
    void onFrame(std::chrono::microseconds elapsed);
    void togglePresets();
    void toggleFx();
    void adoptDisplayRefreshRate();
    Derived derive() const;

    ProviderContainer* container_;
    PaneFactory paneFactory_;
    SoundLabBackdrop backdrop_;
    QWidget* framed_;
    SoundLabFrame* frame_;
    QVBoxLayout* column_;
    EqualizerHeader* header_;
    QWidget* presetDivider_;
    PresetStrip* presetStrip_;
    QWidget* fxDivider_;
    FxStrip* fxStrip_;
    QWidget* content_;
    FluidEqEditor* curve_;
    ReverbField* reverbField_ = nullptr;
    QWidget* meterColumn_;
    SoundLabVuMeterPair* meters_;
    BalanceKnob* balanceKnob_;
    EqInspector* inspector_;
    QWidget* rightColumn_;
    QScrollArea* narrowScroll_;
    QWidget* narrowColumn_;
    bool wide_ = true;
    bool showPresets_ = false;
    bool staleWhileHidden_ = false;
    bool showFx_ = false;
    long long visualFrames_ = 0;
    std::optional<std::pair<QString, std::int64_t>> shownPresets_;  // the strip's name and revision
    std::shared_ptr<EqualizerVisuals> visuals_;
    FrameTicker* ticker_;
    QTimer poll_;  // runs while the page is shown
    std::vector<Subscription> subscriptions_;
};

}  // namespace torvelina
