/*
 * Holds a stored preset's values to their rules at construction, throwing for a bad ceiling or
 * time order but replacing extensions that are not an object with an empty one.
 */
#include "app/features/windows/audio/eq/windows_eq_stored_preset.h"

#include "app/core/utils/value_errors.h"

#include <cmath>

namespace torvelina::eq {

WindowsEqStoredPreset::WindowsEqStoredPreset(WindowsEqDocument document, UtcMicros createdAt,
                                             UtcMicros updatedAt, double limiterCeilingDbTp,
                                             Extensions extensions)
    : document_(std::move(document)),
      createdAt_(createdAt),
      updatedAt_(updatedAt),
      limiterCeilingDbTp_(limiterCeilingDbTp),
      extensions_(extensions.is_object() ? std::move(extensions) : Extensions::object()) {
    // NaN would pass both range comparisons, hence the finiteness test; -12.0 and 0.0 themselves
    // are accepted.
    if (!std::isfinite(limiterCeilingDbTp) || limiterCeilingDbTp < -12.0 || limiterCeilingDbTp > 0.0)
        throw ArgumentError::value(limiterCeilingDbTp, QStringLiteral("limiterCeilingDbTp"));
    // Equal times are valid, as in a first save.
    if (updatedAt < createdAt)
        throw ArgumentError::message(QStringLiteral("updatedAt cannot be earlier than createdAt"));
}

}  // namespace torvelina::eq
