#pragma once
// What the equalizer screens read of the player and of the engine's capability probe, and the
// two player settings they change (volume and stereo balance). The player lies above the
// equalizer, so start-up hands its own link in (player_eq_playback_link.h); the default link
// shows an idle player whose settings go nowhere, as the screens' tests want.

#include "app/features/engine/domain/audio_engine_capabilities.h"

#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace torvelina {

struct EqPlaybackView {
    bool hasTrack = false;
    QString trackId;
    QString filePath;  // a file path, a "file:" URI or a stream address; may be empty
    bool isPlaying = false;
    std::chrono::microseconds position{0};
    double volume = 1.0;           // 0..1
    double stereoBalanceDb = 0.0;  // -6..+6, positive to the right
    // None until the engine's capability probe has answered (or after it failed).
    std::optional<native_audio::AudioEngineCapabilities> capabilities;

    bool isStation() const { return hasTrack && trackId.startsWith(QLatin1String("radio_")); }
    bool nativeAvailable() const { return capabilities && capabilities->nativeDynamicLocalImplemented; }
    bool operator==(const EqPlaybackView&) const = default;
};

class EqPlaybackLink final : public Notifier<EqPlaybackView> {
public:
    struct Actions {
        std::function<void(double)> setVolume;
        std::function<void(double)> setStereoBalanceDb;
    };

    explicit EqPlaybackLink(EqPlaybackView initial = {}, Actions actions = {})
        : Notifier(std::move(initial)), actions_(std::move(actions)) {}

    // The player or the probe moved on.
    void follow(EqPlaybackView view) { setState(std::move(view)); }
    // The callers do not wait: the change comes back through follow().
    void setVolume(double volume) {
        if (actions_.setVolume) actions_.setVolume(volume);
    }
    void setStereoBalanceDb(double balanceDb) {
        if (actions_.setStereoBalanceDb) actions_.setStereoBalanceDb(balanceDb);
    }

private:
    Actions actions_;
};

extern const NotifierProvider<EqPlaybackLink> eqPlaybackProvider;

}  // namespace torvelina
