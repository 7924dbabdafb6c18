#pragma once
// The crossfade length in whole seconds; 0 means no crossfade. Stored at once on change.

#include "app/core/storage/preferences_store.h"
#include "platform/state/notifier.h"

#include <cstdint>
#include <memory>

namespace torvelina::playback {

struct CrossfadeState {
    std::int64_t seconds = 0;
    bool operator==(const CrossfadeState&) const = default;
};

class CrossfadeNotifier : public Notifier<CrossfadeState> {
public:
    explicit CrossfadeNotifier(std::shared_ptr<PreferencesStore> preferences);
    // No range check: the screens offer the lengths. Returns whether the store was written.
    bool setDuration(std::int64_t seconds);

private:
    void init();
    std::shared_ptr<PreferencesStore> preferences_;
};

}  // namespace torvelina::playback
