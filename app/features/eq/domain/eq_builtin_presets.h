#pragma once
// The read-only presets every equalizer surface lists beside the user's: "Flat" and one
// parametric24 document per genre of the genre table. Their node ids begin "builtin_", which
// makes them preset targets that the layers calibrate.

#include "app/features/smart_eq/domain/entities/genre.h"
#include "app/features/windows/audio/eq/windows_eq_document.h"

#include <QList>

#include <optional>

namespace torvelina::eq {

class WindowsEqBuiltinPresets {
public:
    // "Flat" (id builtin_flat, no nodes), then the 35 genres in enumeration order; new documents
    // on every call.
    static QList<WindowsEqDocument> all();
    static WindowsEqDocument flat();
    // Exact and case-sensitive: builtin_flat, or "builtin_" + a genre's enumeration name.
    static std::optional<WindowsEqDocument> byId(const QString& id);
    // Ten peaks (Q 0.95) at the standard bands with the genre's gains, switched off.
    static WindowsEqDocument fromGenre(smart_eq::Genre genre);
};

}  // namespace torvelina::eq
