// The library's metadata index file as found on disk: any bytes load as an index (empty when the
// file is not a JSON object), and what loaded writes back as text that loads to the same index.

#include "app/features/library/data/tags/metadata_index.h"
#include "fuzz/support/fuzz_inputs.h"

using namespace torvelina;
using library::MetadataIndex;

TORVELINA_FUZZ_TARGET(metadata_index) {
    fuzz::clearScratchFolder();
    const QString path = fuzz::scratchFolder() + QLatin1Char('/') + MetadataIndex::fileNameFor(false);
    TORVELINA_FUZZ_EXPECT(fuzz::writeWholeFile(path, fuzz::asByteArray(bytes)));
    const QByteArray written = MetadataIndex::load(path).toJson();

    TORVELINA_FUZZ_EXPECT(fuzz::writeWholeFile(path, written));
    const MetadataIndex again = MetadataIndex::load(path);
    TORVELINA_FUZZ_EXPECT(again.toJson() == written);
}
