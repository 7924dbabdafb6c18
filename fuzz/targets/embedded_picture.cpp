// An audio file's tags, looked for a cover picture the way the library and the notification art
// do: any bytes, read as each container the reader knows (MP3's ID3v2, WAV/RF64, DSF, DFF, FLAC),
// give no picture or one that is an image within the size cap. The ID3v2 picture frame reader
// takes the bytes as one whole tag too.

#include "app/core/audio/embedded_artwork.h"
#include "fuzz/support/fuzz_inputs.h"
#include "tests/library/support/memory_range_source.h"
#include "tests/support/run_task.h"

using namespace torvelina;

TORVELINA_FUZZ_TARGET(embedded_picture) {
    const QByteArray file = fuzz::asByteArray(bytes);
    for (const char* extension : {".mp3", ".wav", ".dsf", ".dff", ".flac"}) {
        testing::MemoryRangeSource source(file);
        const auto picture =
            testing_support::runTask(audio::readEmbeddedPicture(source, QString::fromLatin1(extension)));
        if (!picture) continue;
        TORVELINA_FUZZ_EXPECT(!picture->bytes.isEmpty());
        TORVELINA_FUZZ_EXPECT(picture->bytes.size() <= audio::kEmbeddedArtworkCapBytes);
        TORVELINA_FUZZ_EXPECT(audio::looksLikeImage(picture->bytes));
    }
    (void)audio::apicFromId3(file);
}
