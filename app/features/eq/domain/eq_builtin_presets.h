#pragma once
// The read-only presets every equalizer surface lists beside the user's: "Flat" and one
// parametric24 document per genre of the genre table. Their node ids begin "builtin_", which
// makes them preset targets that the layers calibrate.

#include "app/features/eq/domain/eq_document.h"
#include "app/features/eq/domain/genre.h"

#include <QList>

#include <optional>

namespace torvelina::eq {

class EqBuiltinPresets {
public:
    // "Flat" (id builtin_flat, no nodes), then the 35 genres in enumeration order; new documents
    // on every call.
    static QList<EqDocument> all();
    static EqDocument flat();
    // Exact and case-sensitive: builtin_flat, or "builtin_" + a genre's enumeration name.
    static std::optional<EqDocument> byId(const QString& id);
    // Ten peaks (Q 0.95) at the standard bands with the genre's gains, switched off.
    static EqDocument fromGenre(eq::Genre genre);
};

}  // namespace torvelina::eq
