/*
 * Holds the inversion flags of both channels, read from the store at creation; each setter goes
 * through change(), which publishes the pair and then passes it on.
 */
#include "app/features/settings/presentation/providers/phase_invert_notifier.h"

#include "app/core/storage/preference_keys.h"

namespace torvelina {

namespace {

PhaseInvertState stored(const PreferencesStore* preferences) {
    if (!preferences) return {};
    return {preferences->getBool(prefs::playerPhaseInvertLeft.key()).value_or(false),
            preferences->getBool(prefs::playerPhaseInvertRight.key()).value_or(false)};
}

}  // namespace

PhaseInvertNotifier::PhaseInvertNotifier(const PreferencesStore* preferences, Apply apply)
    : Notifier(stored(preferences)), apply_(std::move(apply)) {}

// Starts from a copy of the state so the other channel keeps its flag: with only the right
// inverted, setLeft(true) gives both.
QCoro::Task<> PhaseInvertNotifier::setLeft(bool inverted) {
    PhaseInvertState next = state();
    next.left = inverted;
    return change(next);
}

QCoro::Task<> PhaseInvertNotifier::setRight(bool inverted) {
    PhaseInvertState next = state();
    next.right = inverted;
    return change(next);
}

QCoro::Task<> PhaseInvertNotifier::change(PhaseInvertState next) {
    // Held until the awaited call ends, since that may finish much later. Without an apply
    // function the state still changes.
    auto alive = keepAlive();
    setState(next);
    if (apply_) co_await apply_(next.left, next.right);
}

}  // namespace torvelina
