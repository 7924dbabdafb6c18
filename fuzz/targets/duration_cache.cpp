// The measured lengths kept in the artwork folder, read back as a scan reads them: any bytes give
// a cache, an entry put in is found while its file is unchanged, and a written cache reads back
// with that entry.

#include "app/features/library/data/scanner/duration_cache.h"
#include "fuzz/support/fuzz_inputs.h"

using torvelina::library::DurationCache;

TORVELINA_FUZZ_TARGET(duration_cache) {
    torvelina::fuzz::clearScratchFolder();
    const QString file = torvelina::fuzz::scratchFolder() + QStringLiteral("/") + QLatin1String(DurationCache::kFileName);
    if (!torvelina::fuzz::writeWholeFile(file, torvelina::fuzz::asByteArray(bytes))) return;
    DurationCache cache = DurationCache::load(file);
    const QString path = QStringLiteral("/music/fuzz.mp3");
    cache.put(path, 1700000000000, 4096, 187);
    TORVELINA_FUZZ_EXPECT(cache.validSeconds(path, 1700000000000, 4096) == 187);
    TORVELINA_FUZZ_EXPECT(!cache.validSeconds(path, 1700000000001, 4096));
    cache.writeIfChanged();
    TORVELINA_FUZZ_EXPECT(DurationCache::load(file).validSeconds(path, 1700000000000, 4096) == 187);
}
