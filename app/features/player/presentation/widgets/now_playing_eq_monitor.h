#pragma once
// The player page's equalizer card: in one glance what the sound path does now. The header tells
// each effect as asked for against what the native engine confirms; the graph shows the curve,
// the post-DSP spectrum, the dynamic EQ's cuts and the compressor's gain over the fields of the
// running effects; a VU pair and the playing format complete it. The whole card is one button
// that opens the equalizer. Apart from asking once for the engine's spectrum it changes nothing.

#include "app/features/player/presentation/widgets/eq_monitor_values.h"

#include "platform/state/subscription.h"

#include <QAbstractButton>

#include <functional>

namespace torvelina {
class ProviderContainer;
class SoundLabVuMeterPair;
class GravityField;
class ReverbField;
class CrystalLightField;
}  // namespace torvelina

namespace torvelina::player {

class EqMonitorHeader;
class EqMonitorGraph;
class EqMonitorFormatChip;
class CrystalEnvelopeField;

class NowPlayingEqMonitor : public QAbstractButton {
    Q_OBJECT
public:
    NowPlayingEqMonitor(ProviderContainer* container, std::function<void()> onOpenEqualizer,
                        QWidget* parent = nullptr);
    ~NowPlayingEqMonitor() override;

    const EqMonitorSelection& selection() const { return selection_; }
    const EqMonitorView& view() const { return view_; }
    EqMonitorHeader* header() const { return header_; }
    EqMonitorGraph* graph() const { return graph_; }
    SoundLabVuMeterPair* meters() const { return meters_; }
    EqMonitorFormatChip* formatChip() const { return chip_; }
    // The fields of the running effects; none while the effect is off or visuals are suspended.
    ReverbField* reverbField() const { return reverb_; }
    GravityField* gravityField() const { return gravity_; }
    CrystalEnvelopeField* crystalField() const { return crystal_; }
    // How often the card took a new selection (tests check it ignores other changes).
    int rebuilds() const { return rebuilds_; }
    bool spectrumRequested() const { return spectrumRequested_; }

    // Lays the card out from a selection (the watchers call it; tests may too).
    void present(const EqMonitorSelection& eq, const EqMonitorPlayer& player, bool visualsSuspended);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void retext();
    void placeStack();
    void syncFields();
    void refreshGraph();

    ProviderContainer* container_;
    std::function<void()> open_;
    EqMonitorHeader* header_;
    QWidget* divider_;
    QWidget* stack_;
    EqMonitorGraph* graph_;
    EqMonitorFormatChip* chip_;
    SoundLabVuMeterPair* meters_;
    ReverbField* reverb_ = nullptr;
    GravityField* gravity_ = nullptr;
    CrystalEnvelopeField* crystal_ = nullptr;
    EqMonitorSelection selection_;
    EqMonitorPlayer player_;
    bool suspended_ = false;
    EqMonitorView view_;
    bool spectrumRequested_ = false;
    int rebuilds_ = 0;
    Subscription eq_, document_, player_sub_, suspended_sub_, format_;
};

}  // namespace torvelina::player
