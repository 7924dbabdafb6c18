#pragma once
// The reverb stage of the EQ studio: the switch, the hint and a close button; the four spaces; the
// four hall lengths; the strength. Tiles of a reverb that is off are dimmed but still chosen, and
// any choice made while it is off switches it on. The stage keeps no state of its own: it shows
// `reverbProvider` and what plays (handed in by its page).

#include "app/features/smart_eq/domain/reverb_stage_values.h"
#include "app/features/smart_eq/presentation/providers/reverb_notifier.h"

#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

namespace torvelina {
class TorvelinaSlider;
}

namespace torvelina::smart_eq {

class ReverbPowerButton;
class ReverbTile;

class ReverbStage : public QWidget {
    Q_OBJECT
public:
    ReverbStage(ProviderContainer* container, std::function<void()> onClose, QWidget* parent = nullptr);

    // What plays now: the current format's rate (none when unknown) and whether there is a track.
    void setPlayback(std::optional<int> sampleRateHz, bool hasTrack);

    ReverbHint hint() const { return hint_; }
    QString hintText() const;
    QString strengthText() const;
    const QList<ReverbTile*>& presetTiles() const { return presetTiles_; }
    const QList<ReverbTile*>& decayTiles() const { return decayTiles_; }
    TorvelinaSlider* strengthSlider() const { return slider_; }
    ReverbPowerButton* powerButton() const { return power_; }

private:
    void refresh();
    // After an edit made while the reverb is shown off, it switches on.
    void wake(bool wasOn);
    ReverbNotifier& reverb() const;

    ProviderContainer* container_;
    std::function<void()> onClose_;
    std::optional<int> sampleRateHz_;
    bool hasTrack_ = false;
    ReverbHint hint_ = ReverbHint::idle;
    ReverbPowerButton* power_;
    QLabel* hintLabel_;
    QList<ReverbTile*> presetTiles_;
    QList<ReverbTile*> decayTiles_;
    TorvelinaSlider* slider_;
    QLabel* percent_;
    Subscription watch_;
};

}  // namespace torvelina::smart_eq
