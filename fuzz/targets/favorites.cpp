// The favourite tracks as stored in the preferences file: any text reads as ids or as nothing to
// keep, and what it reads stores back to a text that reads the same.

#include "app/features/library/presentation/providers/library_preferences.h"
#include "fuzz/support/fuzz_inputs.h"

using namespace torvelina::library;

TORVELINA_FUZZ_TARGET(favorites) {
    const auto ids = favoriteIdsFromJson(QString::fromUtf8(torvelina::fuzz::asByteArray(bytes)));
    if (!ids) return;
    TORVELINA_FUZZ_EXPECT(favoriteIdsFromJson(favoriteIdsToJson(*ids)) == ids);
}
