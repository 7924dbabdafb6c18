// The hidden tracks as stored in the preferences file: any text reads as a map of path to album
// (empty when it is not the stored form), and what it reads stores back to a text that reads the
// same.

#include "app/features/library/presentation/providers/library_preferences.h"
#include "fuzz/support/fuzz_inputs.h"

using namespace torvelina::library;

TORVELINA_FUZZ_TARGET(hidden_tracks) {
    const QMap<QString, QString> hidden = hiddenTracksFromJson(QString::fromUtf8(torvelina::fuzz::asByteArray(bytes)));
    TORVELINA_FUZZ_EXPECT(hiddenTracksFromJson(hiddenTracksToJson(hidden)) == hidden);
}
