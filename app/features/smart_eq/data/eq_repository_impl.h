#pragma once
// Reads what the earlier ten-band equalizer left in the preferences: whether it was on, the name
// of the chosen preset and the custom band gains. It writes nothing; the parametric document
// store reads it once, when it migrates those settings.

#include "app/core/storage/preferences_store.h"
#include "app/features/eq/domain/eq_preset.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace torvelina::smart_eq {

class EqRepositoryImpl {
public:
    using Warn = std::function<void(const QString&)>;

    static constexpr const char* kCustomLoadWarning = "Ошибка загрузки пользовательского EQ: ";

    // Without `warn`, warnings go to the application log.
    explicit EqRepositoryImpl(std::shared_ptr<const PreferencesStore> preferences, Warn warn = {});

    bool isEnabled() const;
    // "Off", the 35 genre presets in enumeration order, then the custom preset.
    QList<eq::EqPreset> getAllPresets() const;
    // The preset whose name equals the stored one exactly (case-sensitive); none when absent or
    // unknown.
    std::optional<eq::EqPreset> getCurrentPreset() const;
    // The custom curve on the ten standard bands; flat when absent, of an unknown band count or
    // unreadable (the last is logged).
    eq::EqPreset loadCustomPreset() const;

    // The legacy band set of a custom curve with this many values (31, 24 or 10), or none.
    static std::optional<QList<int>> legacyBandSet(qsizetype count);

private:
    std::shared_ptr<const PreferencesStore> preferences_;
    Warn warn_;
};

}  // namespace torvelina::smart_eq
