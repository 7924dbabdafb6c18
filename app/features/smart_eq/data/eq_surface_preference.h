#pragma once
// The active surface's stored form ("eq_surface_v1") and the start surface derived when it holds
// no surface name.

#include "app/core/storage/preferences_store.h"
#include "app/features/smart_eq/domain/eq_surface.h"

namespace torvelina::smart_eq {

// The stored surface when "eq_surface_v1" names one exactly; otherwise parametric when a usable
// parametric document is stored, else simple.
EqSurface readStoredEqSurface(const PreferencesStore& preferences);
// A stored parametric document that decodes and has a node or is switched on.
bool isParametricConfigured(const PreferencesStore& preferences);
// Writes the surface's name; false when the file was not written.
bool writeStoredEqSurface(PreferencesStore& preferences, EqSurface surface);

}  // namespace torvelina::smart_eq
