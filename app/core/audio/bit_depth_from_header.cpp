/*
 * Turns the first bytes of an audio file into a bit depth. The path's extension picks one parser,
 * which checks its marker and length, reads a fixed field and drops values outside its range. The
 * blocking entry reads the head from disk and hands it to that choice, and the coroutine runs the
 * blocking entry as a background job. Both check the extension first, so an unsupported path costs
 * neither a job nor a file open.
 */
#include "app/core/audio/bit_depth_from_header.h"

#include "app/core/audio/file_head.h"
#include "app/core/audio/head_fields.h"
#include "app/core/utils/background_task.h"

#include <utility>

namespace torvelina::audio {

namespace {

using namespace head;

// A value outside the bounds becomes absent rather than clamped, so a damaged header doesn't pass
// for a real depth.
std::optional<int> within(std::uint32_t bits, std::uint32_t low, std::uint32_t high) {
    if (bits < low || bits > high) return std::nullopt;
    return int(bits);
}

}  // namespace

std::optional<int> flacBits(QByteArrayView b) {
    if (b.size() < 26 || !markerAt(b, 0, "fLaC")) return std::nullopt;
    // The five-bit field straddles bytes 20 and 21 and holds the depth less one: a stored 23 means
    // 24 bits. It can't exceed 32 after the addition, so only the lower bound ever rejects.
    return within(((be16(b, 20) >> 4) & 0x1F) + 1, 4, 32);
}

std::optional<int> riffBits(QByteArrayView b) {
    const qsizetype at = findChunk(b, "fmt ", 24);
    if (at < 0) return std::nullopt;
    // The depth is the 16-bit field 22 bytes after the marker; for a marker at 12 that is bytes 34
    // and 35, which the reach of 24 keeps inside the head.
    return within(le16(b, at + kRiffFieldsAt + 14), 1, 64);
}

std::optional<int> wave64Bits(QByteArrayView b) {
    // The last byte read lies 39 past the GUID's start, exactly the reach asked for here.
    const qsizetype at = findChunk(b, wave64FmtGuid(), kWave64FieldsAt + 15);
    if (at < 0) return std::nullopt;
    return within(le16(b, at + kWave64FieldsAt + 14), 1, 64);
}

std::optional<int> aiffBits(QByteArrayView b) {
    const qsizetype at = findChunk(b, "COMM", 16);
    if (at < 0) return std::nullopt;
    return within(be16(b, at + 14), 1, 64);
}

std::optional<QString> bitDepthExtension(const QString& path) {
    // The search covers the whole path, so a dot in a folder name counts when the file has none:
    // "a.b/track" gives ".b/track", which matches no known extension.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return std::nullopt;
    return path.mid(dot).toLower();
}

bool bitDepthReadable(const QString& path) {
    const auto extension = bitDepthExtension(path);
    if (!extension) return false;
    for (const char* known : {".flac", ".wav", ".w64", ".aiff", ".aif", ".aifc", ".dsf"})
        if (*extension == QLatin1String(known)) return true;
    return false;
}

std::optional<int> bitDepthFromHeadBytes(const QString& path, QByteArrayView head) {
    const auto extension = bitDepthExtension(path);
    if (!extension) return std::nullopt;
    if (*extension == QLatin1String(".flac")) return flacBits(head);
    if (*extension == QLatin1String(".wav")) return riffBits(head);
    if (*extension == QLatin1String(".w64")) return wave64Bits(head);
    if (*extension == QLatin1String(".aiff") || *extension == QLatin1String(".aif") ||
        *extension == QLatin1String(".aifc"))
        return aiffBits(head);
    if (*extension == QLatin1String(".dsf")) return 1;
    return std::nullopt;
}

std::optional<int> bitDepthFromHeaderNow(const QString& path) {
    if (!bitDepthReadable(path)) return std::nullopt;
    // A file shorter than the limit gives a shorter head; the parsers do their own length checks.
    const std::optional<QByteArray> head = readFileHead(path, kBitDepthHeadBytes);
    if (!head) return std::nullopt;
    return bitDepthFromHeadBytes(path, *head);
}

QCoro::Task<std::optional<int>> bitDepthFromHeader(QString path) {
    if (!bitDepthReadable(path)) co_return std::nullopt;
    // A named job: GCC destroys a lambda temporary of a co_await expression twice.
    auto job = [own = QString(path.constData(), path.size())] { return bitDepthFromHeaderNow(own); };
    // The result goes through a local, and the job owns its own copy of the path's characters, so
    // the pool thread shares no string buffer with this coroutine.
    const std::optional<int> bits = co_await runInBackground(std::move(job));
    co_return bits;
}

}  // namespace torvelina::audio
