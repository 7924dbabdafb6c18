// A song's own ID3v2 lyrics frame, read the way the lyrics panel reads it: the tag's length from
// the file's first ten bytes, then only that many bytes walked for the first lyrics frame. Any bytes
// give a length within what a header can spell, and lyrics or nothing; the bytes after the tag never
// change the answer.

#include "app/core/audio/id3_lyrics.h"
#include "fuzz/support/fuzz_inputs.h"

using namespace torvelina;

namespace {

// A syncsafe size has 28 bits.
constexpr std::int64_t kLongestTag = (std::int64_t(1) << 28) - 1 + 10;

}  // namespace

TORVELINA_FUZZ_TARGET(id3_lyrics) {
    const QByteArray file = fuzz::asByteArray(bytes);
    const std::optional<std::int64_t> length = audio::id3v2TagLength(file.left(10));
    if (!length) {
        TORVELINA_FUZZ_EXPECT(!audio::lyricsFromId3(file));
        return;
    }
    TORVELINA_FUZZ_EXPECT(*length > 10 && *length <= kLongestTag);
    const std::optional<QString> lyrics = audio::lyricsFromId3(file.left(qsizetype(*length)));
    TORVELINA_FUZZ_EXPECT(audio::lyricsFromId3(file) == lyrics);
}
