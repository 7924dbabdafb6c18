/*
 * Holds the rules for a stored preset's values in one place: the constructor throws the violation,
 * while checked() returns it as an error for data from files. A preset made through either
 * therefore has ordered times and a ceiling in range.
 */
#include "app/features/eq/data/eq_stored_preset.h"

#include "app/core/utils/value_errors.h"

#include <cmath>
#include <optional>

namespace torvelina::eq {

namespace {

std::optional<ArgumentError> storedPresetViolation(UtcMicros createdAt, UtcMicros updatedAt,
                                                   double limiterCeilingDbTp) {
    // NaN makes both range comparisons false, so without the finite test it would pass as a valid
    // ceiling.
    if (!std::isfinite(limiterCeilingDbTp) || limiterCeilingDbTp < -12.0 || limiterCeilingDbTp > 0.0)
        return ArgumentError::value(limiterCeilingDbTp, QStringLiteral("limiterCeilingDbTp"));
    if (updatedAt < createdAt)
        return ArgumentError::message(QStringLiteral("updatedAt cannot be earlier than createdAt"));
    return std::nullopt;
}

}  // namespace

EqStoredPreset::EqStoredPreset(EqDocument document, UtcMicros createdAt, UtcMicros updatedAt,
                               double limiterCeilingDbTp, Extensions extensions)
    : document_(std::move(document)),
      createdAt_(createdAt),
      updatedAt_(updatedAt),
      limiterCeilingDbTp_(limiterCeilingDbTp),
      extensions_(extensions.is_object() ? std::move(extensions) : Extensions::object()) {
    if (auto violation = storedPresetViolation(createdAt, updatedAt, limiterCeilingDbTp)) throw *violation;
}

Result<EqStoredPreset> EqStoredPreset::checked(EqDocument document, UtcMicros createdAt, UtcMicros updatedAt,
                                               double limiterCeilingDbTp, Extensions extensions) {
    // Checked before construction, so the constructor below finds no violation and bad data does
    // not turn into an exception.
    if (auto violation = storedPresetViolation(createdAt, updatedAt, limiterCeilingDbTp))
        return Error(violation->what());
    return EqStoredPreset(std::move(document), createdAt, updatedAt, limiterCeilingDbTp,
                          std::move(extensions));
}

}  // namespace torvelina::eq
