#pragma once
// Which channels play inverted. A change is published first; the player then stores both flags
// and hands them to the engine. The notifier itself writes no preference.

#include "app/core/storage/preferences_store.h"
#include "platform/state/notifier.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace torvelina {

struct PhaseInvertState {
    bool left = false;
    bool right = false;
    bool operator==(const PhaseInvertState&) const = default;
};

class PhaseInvertNotifier : public Notifier<PhaseInvertState> {
public:
    // Stores both flags and applies them to the sound (the player's phase inversion).
    using Apply = std::function<QCoro::Task<>(bool left, bool right)>;

    PhaseInvertNotifier(const PreferencesStore* preferences, Apply apply);

    QCoro::Task<> setLeft(bool inverted);
    QCoro::Task<> setRight(bool inverted);

private:
    QCoro::Task<> change(PhaseInvertState next);

    Apply apply_;
};

}  // namespace torvelina
