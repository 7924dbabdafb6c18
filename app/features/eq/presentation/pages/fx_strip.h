#pragma once
// The effects strip under the preset strip: REVERB, VIZADIV (crystal) and ZIDIZOV (bass), each
// an on/off toggle and an intensity control; while the reverb is on and can run, its decay and
// room chips; and the BALANCE row. It holds no state: the page shows it the equalizer's state
// and the light envelopes and binds its actions to the controller.

#include "app/features/eq/domain/reverb_vocabulary.h"
#include "app/features/eq/presentation/providers/eq_state.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace torvelina {

class BalanceRow;
class CrystalFlowSlider;
class EqModeToggle;
class FxIntensitySlider;
class ProviderContainer;
class ReverbChoiceChip;

class FxStrip : public QWidget {
    Q_OBJECT
public:
    struct Signals {
        bool available = false;  // the native engine can run the effects
        double signalLevel = 0.0;
        double signalFlash = 0.0;
        bool isCrystalActive = false;  // crystal runs on the native path
        double crystalLevel = 0.0;
        double crystalFlash = 0.0;
        bool operator==(const Signals&) const = default;
    };
    struct Actions {
        std::function<void(bool)> onCrystalEnabled;
        std::function<void(double)> onCrystalPreview;
        std::function<void(double)> onCrystalCommit;
        std::function<void(bool)> onBassEnabled;
        std::function<void(double)> onBassPreview;
        std::function<void(double)> onBassCommit;
        std::function<void(bool)> onReverbEnabled;
        std::function<void(double)> onReverbPreview;
        std::function<void(double)> onReverbCommit;
        std::function<void(ReverbPreset)> onReverbPreset;
        std::function<void(ReverbDecay)> onReverbDecay;
    };

    // The balance row follows the player in `container` (none: the centre).
    FxStrip(Actions actions, ProviderContainer* container, QWidget* parent = nullptr);

    // Only what changed is shown anew (the envelopes move every frame, the switches seldom).
    void present(const EqState& state, const Signals& lights);

    EqModeToggle* reverbToggle() const { return reverb_; }
    EqModeToggle* crystalToggle() const { return crystal_; }
    EqModeToggle* bassToggle() const { return bass_; }
    FxIntensitySlider* reverbSlider() const { return reverbSlider_; }
    CrystalFlowSlider* crystalSlider() const { return crystalSlider_; }
    FxIntensitySlider* bassSlider() const { return bassSlider_; }
    // The decay and room rows, shown while the reverb is on and can run.
    QWidget* reverbRows() const { return reverbRows_; }
    QWidget* decayRow() const { return decayRow_; }
    QWidget* roomRow() const { return roomRow_; }
    ReverbChoiceChip* decayChip(ReverbDecay decay) const;
    ReverbChoiceChip* roomChip(ReverbPreset preset) const;
    BalanceRow* balanceRow() const { return balance_; }

private:
    void presentSwitches(const EqState& state, bool available);
    void presentSliders(const EqState& state, const Signals& lights);

    Actions actions_;
    std::optional<EqState> shownState_;
    std::optional<Signals> shownSignals_;
    EqModeToggle* reverb_;
    EqModeToggle* crystal_;
    EqModeToggle* bass_;
    FxIntensitySlider* reverbSlider_;
    CrystalFlowSlider* crystalSlider_;
    FxIntensitySlider* bassSlider_;
    QWidget* decayRow_;
    QWidget* roomRow_;
    QWidget* reverbRows_;
    QList<ReverbChoiceChip*> decayChips_;
    QList<ReverbChoiceChip*> roomChips_;
    BalanceRow* balance_;
};

}  // namespace torvelina
