#pragma once
// The decoration drawn around the player's transport buttons. Stored by name at once on change.

#include "app/core/storage/preferences_store.h"
#include "app/features/playback/domain/entities/player_button_ring.h"
#include "platform/state/notifier.h"

#include <QString>

#include <memory>

namespace torvelina::playback {

class ButtonRingNotifier : public Notifier<PlayerButtonRing> {
public:
    explicit ButtonRingNotifier(std::shared_ptr<PreferencesStore> preferences);
    bool setRing(PlayerButtonRing ring);

private:
    static PlayerButtonRing load(const PreferencesStore& preferences);
    std::shared_ptr<PreferencesStore> preferences_;
};

}  // namespace torvelina::playback
