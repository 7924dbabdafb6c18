/*
 * Finds a cover picture by walking a container's headers through awaited range reads. The
 * extension selects a walker, which locates an ID3v2 tag or a FLAC picture block and loads just
 * that part. ID3v2 tags are handed to the shared tag parser, and FLAC blocks are unpacked here.
 * Whatever a walker returns passes one last check of size and image content before it reaches the
 * caller. A short read counts as "not there" throughout, so failures end as no picture.
 */
#include "app/core/audio/embedded_artwork.h"

#include "app/core/audio/byte_fields.h"

#include <algorithm>

namespace torvelina::audio {
namespace {

using namespace bytes;
using Found = std::optional<PicturePair>;

bool isId3(const QByteArray& b) { return b.size() >= 3 && b.startsWith("ID3"); }

// No file comes near this many bytes. Sizes and offsets read from a damaged header can be up to
// 2^63 - 1: refusing them here keeps every position sum below overflow.
constexpr std::int64_t kBeyondAnyFile = std::int64_t(1) << 62;

// Where the chunk after one at `position` starts (sizes are padded to even), or nothing when its
// size is negative or reaches beyond any file.
std::optional<std::int64_t> nextChunkAt(std::int64_t position, std::int64_t headerBytes, std::int64_t size) {
    // The size is compared with what remains below the limit before anything is added, so the sum
    // can't overflow. Sizes count without their padding: position 12, an 8-byte header and size 5
    // lead to 12 + 8 + 5 + 1 = 26.
    if (size < 0 || size >= kBeyondAnyFile - position) return std::nullopt;
    return position + headerBytes + size + (size & 1);
}

bool lengthAllows(const ByteRangeSource& source, std::int64_t needed) {
    // An unknown length allows the read; a short result then ends the walk instead.
    const auto length = source.knownLength();
    return !length || *length >= needed;
}

QCoro::Task<Found> id3At(ByteRangeSource& source, std::int64_t offset) {
    const QByteArray header = co_await source.read(offset, 10);
    if (header.size() < 10 || !isId3(header)) co_return std::nullopt;
    const std::int64_t size = syncsafe(header, 6);
    if (size <= 0) co_return std::nullopt;
    // The size in the header leaves out the ten header bytes, so they are added to fetch the tag
    // from its start.
    const QByteArray tag = co_await source.read(offset, std::min(size, kEmbeddedArtworkCapBytes) + 10);
    // The second read can fail although the first succeeded, so its length is checked again.
    if (tag.size() < 10) co_return std::nullopt;
    co_return apicFromId3(tag);
}

QCoro::Task<Found> riffId3Chunk(ByteRangeSource& source) {
    const QByteArray header = co_await source.read(0, 12);
    if (header.size() < 12) co_return std::nullopt;
    if (!header.startsWith("RIFF") && !header.startsWith("RF64")) co_return std::nullopt;

    // Stays -1 until a "ds64" chunk supplies the 64-bit data length; that chunk therefore has to
    // come before "data" to have an effect.
    std::int64_t dataSize64 = -1;
    std::int64_t position = 12;
    for (int chunk = 0; chunk < kEmbeddedArtworkWalkLimit && lengthAllows(source, position + 8); ++chunk) {
        const QByteArray head = co_await source.read(position, 8);
        if (head.size() < 8) co_return std::nullopt;
        const QByteArray id = head.left(4);
        std::int64_t size = le32(head, 4);
        if (id == "ds64") {
            const QByteArray body = co_await source.read(position + 8, std::min<std::int64_t>(size, 28));
            // The data length is the second 64-bit number of the body. A value above 2^63 - 1
            // turns negative here and is ignored below.
            if (body.size() >= 24) dataSize64 = static_cast<std::int64_t>(le64(body, 8));
        } else if (id == "data" && size == 0xFFFFFFFF && dataSize64 >= 0) {
            // In RF64 the 32-bit size is all ones as a placeholder; without the real length the
            // walk would land in the wrong place after the audio.
            size = dataSize64;
        }
        const auto next = nextChunkAt(position, 8, size);
        if (!next) co_return std::nullopt;
        if (id == "id3 " || id == "ID3 ") {
            const QByteArray tag =
                co_await source.read(position + 8, std::min(size, kEmbeddedArtworkCapBytes));
            // The first tag chunk settles the search even when it holds no picture, unlike the DFF
            // walk.
            co_return apicFromId3(tag);
        }
        position = *next;
    }
    co_return std::nullopt;
}

QCoro::Task<Found> dsfTailId3(ByteRangeSource& source) {
    const QByteArray header = co_await source.read(0, 28);
    if (header.size() < 28 || !header.startsWith("DSD ")) co_return std::nullopt;
    // The pointer is a little-endian 64-bit offset, zero when there is no metadata. The range
    // tests must precede the length test, because they keep pointer + 10 from overflowing.
    const auto pointer = static_cast<std::int64_t>(le64(header, 20));
    if (pointer <= 0 || pointer >= kBeyondAnyFile || !lengthAllows(source, pointer + 10))
        co_return std::nullopt;
    co_return co_await id3At(source, pointer);
}

QCoro::Task<Found> dffId3Chunk(ByteRangeSource& source) {
    const QByteArray header = co_await source.read(0, 16);
    if (header.size() < 16 || !header.startsWith("FRM8")) co_return std::nullopt;
    // Chunks start after the 4-byte marker, the 8-byte size and the 4-byte form type.
    std::int64_t position = 16;
    for (int chunk = 0; chunk < kEmbeddedArtworkWalkLimit && lengthAllows(source, position + 12); ++chunk) {
        const QByteArray head = co_await source.read(position, 12);
        if (head.size() < 12) co_return std::nullopt;
        const QByteArray id = head.left(4);
        const auto size = static_cast<std::int64_t>(be64(head, 4));
        const auto next = nextChunkAt(position, 12, size);
        // An empty chunk ends the walk here, as does a size that turned negative in the cast.
        if (size < 1 || !next) co_return std::nullopt;
        if (id == "ID3 " || id == "id3 ") {
            const QByteArray tag =
                co_await source.read(position + 12, std::min(size, kEmbeddedArtworkCapBytes));
            // A tag without a picture doesn't stop the walk, so a later tag chunk can still supply
            // one.
            if (auto found = apicFromId3(tag)) co_return found;
        }
        position = *next;
    }
    co_return std::nullopt;
}

// Unpacks a FLAC picture block: type, MIME length and text, description length and text, four
// 32-bit image properties, data length, data. Each length is checked against the body before the
// field behind it is read, in 64-bit sums that two 32-bit lengths can't overflow. With a 10-byte
// MIME type and no description, the data length is at 38 and the data at 42. A block cut off by
// the read cap fails the last check and gives none.
Found pictureFromFlacBlock(const QByteArray& body) {
    const std::int64_t size = body.size();
    if (size < 8) return std::nullopt;
    const std::int64_t mimeLength = be32(body, 4);
    if (size < mimeLength + 12) return std::nullopt;
    const QString mimeType = QString::fromLatin1(body.constData() + 8, mimeLength);
    const std::int64_t descriptionLength = be32(body, 8 + mimeLength);
    if (size < mimeLength + descriptionLength + 32) return std::nullopt;
    const std::int64_t dataLength = be32(body, mimeLength + descriptionLength + 28);
    const std::int64_t dataAt = mimeLength + descriptionLength + 32;
    if (dataLength <= 0 || size < dataAt + dataLength) return std::nullopt;
    return PicturePair{mimeType, body.mid(dataAt, dataLength)};
}

QCoro::Task<Found> flacPicture(ByteRangeSource& source) {
    std::int64_t streamStart = 0;
    const QByteArray lead = co_await source.read(0, 10);
    if (lead.size() >= 10 && isId3(lead)) {
        // A picture in the leading ID3v2 tag wins over the FLAC blocks; otherwise the stream
        // starts behind the tag's ten header bytes and its body.
        if (auto found = co_await id3At(source, 0)) co_return found;
        streamStart = std::int64_t(syncsafe(lead, 6)) + 10;
    }
    const QByteArray marker = co_await source.read(streamStart, 4);
    if (marker != "fLaC") co_return std::nullopt;

    struct Block {
        std::int64_t bodyAt = 0;
        std::int64_t length = 0;
    };
    std::optional<Block> frontCover;
    std::optional<Block> firstPicture;
    std::int64_t position = streamStart + 4;
    for (int block = 0; block < kEmbeddedArtworkWalkLimit; ++block) {
        const QByteArray head = co_await source.read(position, 4);
        // Breaks rather than returns, so a picture already noted is still used when the headers
        // run out.
        if (head.size() < 4) break;
        // The top bit marks the last metadata block, the other seven bits give the type, and the
        // next three bytes the body length.
        const bool last = u8(head, 0) & 0x80;
        const int type = u8(head, 0) & 0x7F;
        const std::int64_t length = be24(head, 1);
        if (type == 6) {
            // Four bytes are enough to tell a front cover (picture type 3), so pictures that are
            // passed over are never loaded.
            const QByteArray pictureType = co_await source.read(position + 4, 4);
            if (pictureType.size() == 4 && be32(pictureType, 0) == 3) {
                frontCover = Block{position + 4, length};
                break;
            }
            if (!firstPicture) firstPicture = Block{position + 4, length};
        }
        if (last) break;
        position += 4 + length;
    }
    const std::optional<Block> taken = frontCover ? frontCover : firstPicture;
    if (!taken || taken->length == 0) co_return std::nullopt;
    const QByteArray body =
        co_await source.read(taken->bodyAt, std::min(taken->length, kEmbeddedArtworkCapBytes));
    co_return pictureFromFlacBlock(body);
}

// Expects the extension in lower case; the caller has converted it.
QCoro::Task<Found> pictureOf(ByteRangeSource& source, QString extension) {
    if (extension == QLatin1String(".mp3")) co_return co_await id3At(source, 0);
    if (extension == QLatin1String(".wav")) co_return co_await riffId3Chunk(source);
    if (extension == QLatin1String(".dsf")) co_return co_await dsfTailId3(source);
    if (extension == QLatin1String(".dff")) co_return co_await dffId3Chunk(source);
    if (extension == QLatin1String(".flac")) co_return co_await flacPicture(source);
    co_return std::nullopt;
}

}  // namespace

// Lists the extensions that pictureOf dispatches on; the two must change together, or a supported
// format is skipped or an unsupported one announced.
bool supportsEmbeddedArtwork(const QString& extension) {
    const QString e = extension.toLower();
    return e == QLatin1String(".mp3") || e == QLatin1String(".wav") || e == QLatin1String(".dsf") ||
           e == QLatin1String(".dff") || e == QLatin1String(".flac");
}

QCoro::Task<std::optional<EmbeddedPicture>> readEmbeddedPicture(ByteRangeSource& source, QString extension) {
    const Found pair = co_await pictureOf(source, extension.toLower());
    if (!pair || pair->bytes.isEmpty() || pair->bytes.size() > kEmbeddedArtworkCapBytes)
        co_return std::nullopt;
    // The bytes themselves decide whether this is an image; the MIME type stated by the container
    // is not consulted.
    if (!looksLikeImage(pair->bytes)) co_return std::nullopt;
    co_return EmbeddedPicture{pair->bytes};
}

}  // namespace torvelina::audio
