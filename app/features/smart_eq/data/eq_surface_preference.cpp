/*
 * Picks the equalizer surface to start with: a recognised stored name decides, and otherwise the
 * stored parametric document does.
 */
#include "app/features/smart_eq/data/eq_surface_preference.h"

#include "app/core/storage/preference_keys.h"
#include "app/features/smart_eq/data/stored_eq_document.h"

namespace torvelina::smart_eq {

EqSurface readStoredEqSurface(const PreferencesStore& preferences) {
    if (const std::optional<QString> name = preferences.getString(prefs::eqSurfaceV1.key()))
        if (const std::optional<EqSurface> surface = eqSurfaceNamed(*name)) return *surface;
    return isParametricConfigured(preferences) ? EqSurface::parametric : EqSurface::simple;
}

bool isParametricConfigured(const PreferencesStore& preferences) {
    const std::optional<Result<eq::EqDocument>> stored =
        readStoredEqDocument(preferences, prefs::parametricEqDocumentV1.key());
    // The first test is for an absent key, the second for a text that does not decode; value() may
    // be read only after both.
    if (!stored || !*stored) return false;
    const eq::EqDocument& document = stored->value();
    // An empty, switched-off document, as migration writes when there were no earlier settings,
    // does not count as configured.
    return !document.parametricNodes().isEmpty() || document.enabled();
}

bool writeStoredEqSurface(PreferencesStore& preferences, EqSurface surface) {
    return preferences.setString(prefs::eqSurfaceV1.key(), nameOf(surface));
}

}  // namespace torvelina::smart_eq
