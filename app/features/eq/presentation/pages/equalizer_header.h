#pragma once
// The control bar across the top of the equalizer page: the EQ switch, curve reset, PRESETS,
// fixed gain with its knob, the visual mode, dynamic EQ and the compressor with their amount
// knobs, peak guard, FX, and in the equalizer's fullscreen the player's volume. The group is
// scaled down as one to fit left of PANEL and the fullscreen button, which keep their size.
// Below a width of 1080 some captions take their short forms. The header holds no state: the
// page shows it its inputs and binds its actions.

#include "app/features/eq/domain/eq_visual_mode.h"
#include "app/features/eq/presentation/providers/eq_state.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace torvelina {

class CaptionedKnob;
class EqLetterToggle;
class EqModeToggle;
class IconButton;
class PresetModeButton;
class ScaledControlRow;
class VisualModeButton;

class EqualizerHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 76;
    static constexpr int kNarrowBelow = 1080;

    struct Inputs {
        std::optional<EqState> eq;     // none: nothing shown yet
        bool nativeAvailable = false;  // dynamic EQ, compressor, peak guard and fixed gain can run
        EqVisualMode visualMode = EqVisualMode::full;
        double playerVolume = 1.0;
        bool isEqFullscreen = false;
        bool isSidePanelVisible = true;
        bool showPresets = false;
        bool showFx = false;
        bool fxGlow = false;
        bool operator==(const Inputs&) const = default;
    };
    struct Actions {
        std::function<void(bool)> onEnabledChanged;
        std::function<void(bool)> onDynamicEqChanged;
        std::function<void(double)> onDynamicEqAmountChanged;
        std::function<void(double)> onDynamicEqAmountCommitted;
        std::function<void(bool)> onCompressorChanged;
        std::function<void(double)> onCompressorAmountChanged;
        std::function<void(double)> onCompressorAmountCommitted;
        std::function<void(bool)> onFixedGainChanged;
        std::function<void(bool)> onPeakGuardChanged;
        std::function<void()> onCycleVisualMode;
        std::function<void(double)> onFixedGainPreview;  // dB
        std::function<void(double)> onFixedGainCommit;   // dB
        std::function<void(double)> onVolumeChanged;
        std::function<void()> onReset;
        std::function<void()> onToggleFullscreen;
        std::function<void()> onToggleSidePanel;
        std::function<void()> onTogglePresets;
        std::function<void()> onToggleFx;
    };

    explicit EqualizerHeader(Actions actions, QWidget* parent = nullptr);

    void present(const Inputs& inputs);
    const Inputs& inputs() const { return inputs_; }
    bool narrow() const { return width() < kNarrowBelow; }

    // "0 dB", "+2.5 dB", "+3 dB": the fixed gain clamped to 0..6 dB, one decimal only when needed.
    static QString fixedGainText(double gainDb);
    // The knob moves in 0.5 dB steps from 0 to 6 dB.
    static double fixedGainFromKnob(double position);

    EqLetterToggle* letterToggle() const { return letter_; }
    IconButton* resetButton() const { return reset_; }
    PresetModeButton* presetsButton() const { return presets_; }
    EqModeToggle* fixedGainToggle() const { return fixedGain_; }
    CaptionedKnob* fixedGainKnob() const { return fixedGainKnob_; }
    VisualModeButton* visualModeButton() const { return visualMode_; }
    EqModeToggle* dynamicEqToggle() const { return dynamicEq_; }
    CaptionedKnob* dynamicEqKnob() const { return dynamicEqKnob_; }
    EqModeToggle* compressorToggle() const { return compressor_; }
    CaptionedKnob* compressorKnob() const { return compressorKnob_; }
    EqModeToggle* peakGuardToggle() const { return peakGuard_; }
    PresetModeButton* fxButton() const { return fx_; }
    CaptionedKnob* volumeKnob() const { return volume_; }
    PresetModeButton* panelButton() const { return panel_; }
    IconButton* fullscreenButton() const { return fullscreen_; }
    ScaledControlRow* controlGroup() const { return group_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();

    Actions actions_;
    Inputs inputs_;
    ScaledControlRow* group_;
    EqLetterToggle* letter_;
    IconButton* reset_;
    PresetModeButton* presets_;
    EqModeToggle* fixedGain_;
    CaptionedKnob* fixedGainKnob_;
    VisualModeButton* visualMode_;
    EqModeToggle* dynamicEq_;
    CaptionedKnob* dynamicEqKnob_;
    EqModeToggle* compressor_;
    CaptionedKnob* compressorKnob_;
    EqModeToggle* peakGuard_;
    PresetModeButton* fx_;
    QWidget* volumeSeparator_;
    CaptionedKnob* volume_;
    PresetModeButton* panel_;
    IconButton* fullscreen_;
    bool wasNarrow_ = false;
};

}  // namespace torvelina
