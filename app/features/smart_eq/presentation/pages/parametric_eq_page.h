#pragma once
// The EQ studio: a full-window editor for the smart EQ's two surfaces, slid in from the settings.
// A top bar (the way back, the EQ switch, the surface switch, presets, reverb, the visual mode,
// the balance and the two effects), the preset panel, the graph area (the parametric graph, the
// graphic bands or the reverb stage) with the signal badge, the bottom card for the selected node
// or band (or the balance bar) and the transport row. Every edit goes through the surfaces'
// controllers, the effect notifiers and the player; the page holds no document of its own. A
// button in each corner, Esc and the mouse's back button pop it once.

#include "app/core/navigation/navigation_stack.h"
#include "app/features/smart_eq/presentation/pages/studio_envelope_ticker.h"

#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;
class QPushButton;

namespace torvelina {
class CrystalLightField;
class GravityField;
}

namespace torvelina::smart_eq {

class CornerArrowButton;
class ParametricEqGraph;
class ReverbStage;
class SignalBadge;
class SimpleEqBands;
class StudioBalanceBar;
class StudioPresetPanel;
class StudioMeterRail;
class StudioRail;
class StudioTransport;
class StudioBandCard;
class StudioSimpleCard;
class TopChip;

class ParametricEqPage : public QWidget, public BackConsumer {
    Q_OBJECT
public:
    explicit ParametricEqPage(ProviderContainer& container, QWidget* parent = nullptr);
    ~ParametricEqPage() override;

    ParametricEqGraph* graph() const { return graph_; }
    SimpleEqBands* simpleBands() const { return simpleBands_; }
    StudioBandCard* bandCard() const { return bandCard_; }
    // Top left, top right, bottom left, bottom right: each closes the studio.
    const std::array<CornerArrowButton*, 4>& cornerButtons() const { return corners_; }
    // Over the parametric graph while crystal runs in full visuals; null before it first shows.
    CrystalLightField* crystalField() const { return crystalField_; }
    // Under the crystal light, over the parametric graph while the bass boost runs in full
    // visuals; null before it first shows.
    GravityField* gravityField() const { return gravityField_; }
    StudioEnvelopeTicker& ticker() { return ticker_; }
    StudioPresetPanel* presetPanel() const { return presets_; }
    StudioTransport* transport() const { return transport_; }
    SignalBadge* signalBadge() const { return badge_; }
    StudioMeterRail* meterRail() const { return meterRail_; }
    StudioRail* nodeRail() const { return nodeRail_; }
    StudioRail* crystalRail() const { return crystalRail_; }
    StudioRail* gravityRail() const { return gravityRail_; }
    // The top bar's toggles, as its chips flip them.
    void setPresetPanelOpen(bool open);
    void setReverbStageOpen(bool open);
    void setBalanceBarOpen(bool open);
    bool presetPanelOpen() const { return presetPanelOpen_; }
    bool reverbStageOpen() const { return reverbStageOpen_; }
    bool balanceBarOpen() const { return balanceBarOpen_; }
    // Pointers held down anywhere on the page: the ticker does not poll while any is.
    int pointersDown() const { return pointersDown_; }
    // Asks the navigator to pop this page; once only, whatever asks again.
    void closeStudio();
    // Esc and the mouse's back button close the studio through the same one pop.
    bool handleBackPress() override {
        closeStudio();
        return true;
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTopBar();
    void refresh();
    void refreshDocuments();
    void refreshGraph();
    void refreshNodeRail();
    void refreshFields();
    void placeOverlays();

    ProviderContainer& container_;
    std::array<CornerArrowButton*, 4> corners_{};
    CrystalLightField* crystalField_ = nullptr;
    GravityField* gravityField_ = nullptr;
    QPushButton* power_;
    TopChip* surface_;
    TopChip* presetsChip_;
    TopChip* reverbChip_;
    TopChip* visuals_;
    TopChip* balanceChip_;
    TopChip* crystal_;
    TopChip* gravity_;
    StudioPresetPanel* presets_;
    QStackedWidget* area_;
    ParametricEqGraph* graph_;
    SimpleEqBands* simpleBands_;
    ReverbStage* reverbStage_;
    SignalBadge* badge_;
    StudioMeterRail* meterRail_;
    StudioRail* crystalRail_;
    StudioRail* gravityRail_;
    StudioRail* nodeRail_;
    QStackedWidget* cards_;
    StudioBandCard* bandCard_;
    StudioSimpleCard* simpleCard_;
    StudioBalanceBar* balanceBar_;
    StudioTransport* transport_;
    bool presetPanelOpen_ = false;
    bool reverbStageOpen_ = false;
    bool balanceBarOpen_ = false;
    int pointersDown_ = 0;
    struct PointerEvent {
        int type = 0;
        quint64 timestamp = 0;
        int button = 0;
        bool operator==(const PointerEvent&) const = default;
    };
    PointerEvent lastPointer_;
    StudioEnvelopeTicker ticker_;
    bool closing_ = false;
    std::optional<bool> powerShown_;
    std::vector<Subscription> watches_;
};

}  // namespace torvelina::smart_eq
