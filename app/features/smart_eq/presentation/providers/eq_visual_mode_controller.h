#pragma once
// How much animation the EQ studio shows, kept under "parametric_eq_visual_mode_v1" (the mode's
// index), apart from the desktop page's own choice. A change is published before it is written,
// so the screens switch at once; a failed write leaves the published mode in force.

#include "app/core/storage/preferences_store.h"
#include "app/features/eq/domain/eq_visual_mode.h"

#include "platform/state/notifier.h"

#include <memory>

namespace torvelina::smart_eq {

class EqVisualModeController : public Notifier<EqVisualMode> {
public:
    // An absent or out-of-range stored index starts in full.
    explicit EqVisualModeController(std::shared_ptr<PreferencesStore> preferences);

    // Returns whether the index was written.
    bool setMode(EqVisualMode mode);
    bool cycle() { return setMode(nextEqVisualMode(state())); }

private:
    std::shared_ptr<PreferencesStore> preferences_;
};

}  // namespace torvelina::smart_eq
