#pragma once
// The EQ studio's parametric document under "parametric_eq_document_v1". When the key is absent
// or unreadable, the earlier ten-band equalizer's settings are migrated into a new document,
// which is written there (an unreadable text is kept aside first).

#include "app/core/storage/preferences_store.h"
#include "app/features/eq/domain/eq_document.h"

#include "platform/base/result.h"

#include <QList>

#include <map>
#include <memory>

namespace torvelina::smart_eq {

class ParametricEqStore {
public:
    static constexpr const char* kDocumentId = "torvelina_android_parametric_v1";

    explicit ParametricEqStore(std::shared_ptr<PreferencesStore> preferences);

    Result<void> save(const eq::EqDocument& document) const;
    // The stored document, or the migrated one after writing it (a failed write is logged: the
    // document is still the one to use).
    eq::EqDocument loadOrMigrate() const;
    // A parametric24 document from the legacy settings: the chosen genre's built-in nodes, the
    // custom curve's nodes, or none, with the legacy enabled flag.
    eq::EqDocument migrateFromLegacy() const;
    // One peak node per band in rising frequency: "fluid_migrated_<i>", Q 0.95, the gain within
    // ±24 dB (a gain that is not a number is 0 dB).
    static QList<eq::EqParametricNode> nodesFromCustomBands(const std::map<int, double>& bands);

private:
    std::shared_ptr<PreferencesStore> preferences_;
};

}  // namespace torvelina::smart_eq
