/*
 * Stores keyed records in an append-only data file and mirrors the live ones in a sorted in-memory
 * image. Opening takes a lock and replays the frames into the image, a later frame for a key
 * replacing an earlier one. Each frame is a little-endian length covering the whole frame, the
 * key, the value (absent for a deletion) and a checksum. Reads come from the image; writes go
 * through one batch routine that encodes, updates the image, appends, and restores the image on
 * failure. Once enough frames are superseded, compaction copies the live ones into a new file.
 */
#include "app/core/storage/record_box.h"

#include "app/core/logging/log.h"
#include "app/core/storage/byte_buffer.h"
#include "app/core/storage/crc32.h"
#include "app/core/storage/file_set_aside.h"
#include "app/core/storage/mapped_file.h"
#include "app/core/storage/record_codec.h"
#include "app/core/utils/huge_pages.h"
#include "app/core/utils/parallel_for.h"
#include "app/core/utils/usable_cores.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvelina::store {
namespace {

constexpr std::size_t kLongestKeyBytes = 255;
constexpr std::size_t kLongKeyPrefixBytes = 180;
constexpr std::size_t kCompactionChunkBytes = 64000;
constexpr std::int64_t kCompactionMinSuperseded = 60;
constexpr double kCompactionRatio = 0.15;

// Reads errno, so call it before any clean-up that could overwrite the number.
std::string systemError(const char* what, const QString& path) {
    return std::string(what) + " " + path.toStdString() + ": " + std::strerror(errno);
}

// The same text as a failure that keeps the system's error number and its own words, so a
// caller can tell the user why in their language.
Error systemFailure(const std::string& prefix, const char* what, const QString& path) {
    const int number = errno;
    return Error{prefix + systemError(what, path), number, std::string(std::strerror(number))};
}

// Writes at explicit offsets, so the result does not depend on the descriptor's position. Short
// writes continue where they stopped; on failure part of the data may already be in the file,
// which the caller has to deal with.
bool writeAll(int fd, const unsigned char* data, std::size_t size, std::int64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
        offset += n;
    }
    return true;
}

// A box read whole is written over at once: growing the buffer leaves its bytes as they are
// instead of zeroing megabytes the read then overwrites (a large library's start waited on both).
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    // resize() constructs new elements through this overload. "new U" without parentheses leaves a
    // byte uninitialized, whereas "U()" would set it to zero.
    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using FileBytes = std::vector<unsigned char, UninitializedAllocator<unsigned char>>;

// Reaching the end of the file early is not an error: the buffer shrinks to what was read.
// compact() relies on its own bounds check to notice that bytes are missing.
bool readAll(int fd, FileBytes& out, std::int64_t size) {
    out.resize(std::size_t(size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + done, out.size() - done, std::int64_t(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        done += std::size_t(n);
    }
    out.resize(done);
    return true;
}

// Makes a created or renamed entry in the folder last through a power cut. It is best effort:
// errors are not reported, since the file operation itself has already succeeded.
void syncDirectory(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Assembles the number byte by byte, so it needs no alignment and gives the same result on any
// processor: 01 02 00 00 reads as 513.
std::uint32_t readU32At(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void putU32At(unsigned char* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

// Grows the batch buffer the way the file format's writer does: 4 KiB first, then the smallest
// power of two holding twice what is needed.
void ensureCapacity(std::vector<unsigned char>& buffer, std::size_t needed) {
    if (needed <= buffer.capacity()) return;
    // With 4096 bytes reserved and 5000 needed, the target is 10000 and the new capacity 16384.
    std::size_t capacity = 1;
    while (capacity < needed * 2) capacity <<= 1;
    buffer.reserve(capacity);
}

}  // namespace

RecordBox::RecordBox(QString folder, QString name, std::shared_ptr<const AdapterRegistry> registry)
    : folder_(std::move(folder)), name_(std::move(name)), registry_(std::move(registry)) {}

// close() runs only for an open box. The lines after it catch descriptors left by a failed opening
// or by a compaction that could not reopen the file; close() sets both to -1, so nothing is closed
// twice.
RecordBox::~RecordBox() {
    if (open_) (void)close();
    if (dataFd_ >= 0) ::close(dataFd_);
    if (lockFd_ >= 0) ::close(lockFd_);
}

QString RecordBox::pathWith(const char* extension) const {
    return folder_ + QLatin1Char('/') + name_ + QLatin1String(extension);
}

QString RecordBox::dataFilePath() const { return pathWith(BoxFiles::kDataExtension); }

// Keys of up to 255 UTF-8 bytes stay as they are. A longer one becomes at most 180 bytes of text,
// 8 of marker and 64 hex digits, 252 in all, so passing a stored key through again returns it
// unchanged. Look-ups and writes must both use this form, or long keys would not be found.
BoxKey RecordBox::storedKeyFor(const BoxKey& key) {
    if (!key.isText()) return key;
    const QByteArray utf8 = key.text().toUtf8();
    if (std::size_t(utf8.size()) <= kLongestKeyBytes) return key;
    // Keep a readable beginning (cut on a character boundary) and make it unique by the digest
    // of the whole key.
    std::size_t cut = kLongKeyPrefixBytes;
    while (cut > 0 && (static_cast<unsigned char>(utf8[qsizetype(cut)]) & 0xC0) == 0x80) --cut;
    const QByteArray digest = QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex();
    return BoxKey(QString::fromUtf8(utf8.left(qsizetype(cut))) + QStringLiteral("#sha256:") +
                  QString::fromLatin1(digest));
}

// Both conditions must hold: more than 60 superseded frames, and more than 15 percent of the live
// count. With 61 superseded, 406 live keys trigger a compaction (0.1502) and 407 do not (0.1499).
// The zero check avoids the division when everything was deleted.
bool RecordBox::shouldCompact(std::int64_t superseded, std::size_t liveKeys) {
    if (superseded <= kCompactionMinSuperseded) return false;
    if (liveKeys == 0) return true;
    return double(superseded) / double(liveKeys) > kCompactionRatio;
}

Result<std::shared_ptr<RecordBox>> RecordBox::open(const QString& folder, const QString& name,
                                                   std::shared_ptr<const AdapterRegistry> registry,
                                                   const NowMs& nowMs) {
    QString dir = folder;
    // One trailing separator is dropped, but a lone "/" stays, since without it the path would be
    // empty.
    if (dir.endsWith(QLatin1Char('\\')) || (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))) dir.chop(1);
    if (!QDir().mkpath(dir))
        return Result<std::shared_ptr<RecordBox>>::failure("Could not create the folder " +
                                                           dir.toStdString());
    // The name is lowercased, so names differing only in case open the same files.
    std::shared_ptr<RecordBox> box(new RecordBox(dir, name.toLower(), std::move(registry)));
    if (auto opened = box->openFiles(); !opened) return opened.error();
    if (auto loaded = box->load(nowMs); !loaded) {
        // close() refuses a box that is not open. Setting the flag first lets it release the lock
        // and remove the lock file, which the destructor alone would not do.
        box->open_ = true;
        (void)box->close();
        return loaded.error();
    }
    box->open_ = true;
    return box;
}

Result<void> RecordBox::openFiles() {
    const QString dataPath = dataFilePath();
    const QString compactionPath = pathWith(BoxFiles::kCompactionExtension);
    const QByteArray dataName = QFile::encodeName(dataPath);
    const QByteArray compactionName = QFile::encodeName(compactionPath);

    // If the data file exists, a leftover compaction file is discarded; if only the compaction
    // file exists, it becomes the data file; if neither does, the open below creates an empty box.
    struct stat st {};
    if (::stat(dataName.constData(), &st) == 0) {
        // A compaction that was cut short: the data file is still whole.
        if (::unlink(compactionName.constData()) != 0 && errno != ENOENT) {
            return Result<void>::failure(systemError("Could not remove", compactionPath));
        }
    } else if (::stat(compactionName.constData(), &st) == 0) {
        // Only the compacted copy survived the rename.
        if (::rename(compactionName.constData(), dataName.constData()) != 0) {
            return Result<void>::failure(systemError("Could not rename", compactionPath));
        }
    }
    dataFd_ = ::open(dataName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (dataFd_ < 0) return systemFailure(kBoxUnopenablePrefix, "Could not open", dataPath);

    const QString lockPath = pathWith(BoxFiles::kLockExtension);
    lockFd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return systemFailure(kBoxUnopenablePrefix, "Could not open", lockPath);
    // The lock sits on a file of its own because compaction replaces the data file, and a lock on
    // that would stay with the old one. The call does not wait: a second opening fails at once,
    // even within the same process, since each open() gets its own lock owner.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd_);
        // Cleared so that the destructor does not close the same descriptor number again.
        lockFd_ = -1;
        return Result<void>::failure(kBoxLockedPrefix + dataPath.toStdString());
    }
    return {};
}

namespace {

// One frame of the data file, checked and decoded on its own.
struct DecodedFrame {
    std::size_t offset = 0;
    std::uint32_t length = 0;
    // False means damaged bytes, which load() skips; the key and value below are then not filled
    // in.
    bool checksumOk = false;
    BoxKey key;
    std::optional<RecordValue> value;  // none: a deletion
    // Set when the checksum matches but the key or value cannot be decoded. The bytes are what was
    // written, so load() fails instead of dropping the record as damage.
    std::optional<std::string> formatError;
};

// Frames are checked and decoded on a few threads when there are many (a large library's track
// box); their effect on the image is applied in file order afterwards.
constexpr std::size_t kFramesPerThread = 4000;
constexpr unsigned kMaxLoadThreads = 4;

}  // namespace

// Works in stages: find the frames by their lengths, decode them in parallel, search past damage,
// then apply them in file order. Only the last stage touches the image, because the order of
// frames decides which value of a key wins.
Result<void> RecordBox::load(const NowMs& nowMs) {
    struct stat st {};
    if (::fstat(dataFd_, &st) != 0)
        return Result<void>::failure(systemError("Could not read", dataFilePath()));
    // Mapped where the file system allows it, else read.
    const std::optional<MappedFile> mapped = MappedFile::map(dataFd_, std::size_t(st.st_size));
    FileBytes read;
    if (!mapped && !readAll(dataFd_, read, st.st_size))
        return systemFailure(kBoxUnopenablePrefix, "Could not read", dataFilePath());
    const std::span<const unsigned char> bytes =
        mapped ? mapped->bytes() : std::span<const unsigned char>(read);

    // The frames' places follow from their length fields alone.
    const std::size_t total = bytes.size();
    const auto nextFrameAt = [&](std::size_t at) -> std::optional<std::uint32_t> {
        if (total - at < 4) return std::nullopt;
        const std::uint32_t length = readU32At(bytes.data() + at);
        // The smallest frame is 8 bytes, the length and the checksum. The comparison subtracts
        // from what remains instead of adding to the position, so a huge damaged length cannot
        // overflow.
        if (length < 8 || std::size_t(length) - 4 > total - at - 4) return std::nullopt;
        return length;
    };
    // A first pass only counts, so the vector is allocated once and the memory advice covers its
    // final place before the frames are filled in.
    std::size_t count = 0;
    for (std::size_t at = 0; at < total;) {
        const auto length = nextFrameAt(at);
        if (!length) break;
        ++count;
        at += *length;
    }
    std::vector<DecodedFrame> frames;
    frames.reserve(count);
    adviseHugePages(frames.data(), count * sizeof(DecodedFrame));
    std::size_t o = 0;
    while (o < total) {
        const auto length = nextFrameAt(o);
        if (!length) break;
        frames.push_back(DecodedFrame{o, *length, false, {}, std::nullopt, std::nullopt});
        o += *length;
    }

    const RecordCodec codec(*registry_);
    const auto decode = [&](DecodedFrame& f) {
        const unsigned char* frame = bytes.data() + f.offset;
        // In a 20-byte frame the checksum covers bytes 0 to 15, including the length field, and is
        // stored in bytes 16 to 19. Key and value take the 12 bytes from 4 to 15.
        f.checksumOk = crc32(frame, f.length - 4) == readU32At(frame + f.length - 4);
        if (!f.checksumOk) return;
        ByteReader reader(frame + 4, f.length - 8);
        Result<BoxKey> key = RecordCodec::readKey(reader);
        if (!key) {
            f.formatError = key.errorMessage();
            return;
        }
        f.key = std::move(key).value();
        // Nothing after the key marks a deletion, so the value stays empty.
        if (reader.remaining() == 0) return;
        Result<RecordValue> value = codec.readValue(reader);
        if (!value) {
            f.formatError = value.errorMessage();
            return;
        }
        f.value = std::move(value).value();
    };
    // More threads than the cores the process may use would only take turns on them.
    const unsigned threads = unsigned(std::min<std::size_t>(
        {kMaxLoadThreads, usableCores(), std::max<std::size_t>(1, frames.size() / kFramesPerThread)}));
    // Each call writes only its own frame and the vector does not grow meanwhile, so the threads
    // need no lock.
    parallelFor(frames.size(), threads, 256, [&](std::size_t i, unsigned) { decode(frames[i]); });

    // Damage (a flipped byte, a torn write) spoils the frame it hits, not the ones behind it:
    // from the first bad frame on, the file is searched byte by byte for the next place where a
    // whole frame with a matching checksum starts, and reading goes on from there.
    std::size_t goodPrefix = 0;
    while (goodPrefix < frames.size() && frames[goodPrefix].checksumOk) ++goodPrefix;
    // If every found frame is good, o shows whether the chain of lengths reached the end of the
    // file. A torn tail leaves o below total, and the search starts there.
    std::size_t resumeAt = goodPrefix < frames.size() ? frames[goodPrefix].offset : o;
    std::int64_t skippedBytes = 0;
    int damagedSpans = 0;
    if (resumeAt < total) {
        // Frames behind the first bad one are dropped too, because their places were derived from
        // a length that may itself be damaged. The search below finds the intact ones again.
        frames.resize(goodPrefix);
        const auto frameAt = [&](std::size_t at) -> std::optional<DecodedFrame> {
            if (total - at < 8) return std::nullopt;
            const std::uint32_t length = readU32At(bytes.data() + at);
            if (length < 8 || length > total - at) return std::nullopt;
            DecodedFrame f{at, length, false, {}, std::nullopt, std::nullopt};
            decode(f);
            if (!f.checksumOk) return std::nullopt;
            return f;
        };
        std::size_t at = resumeAt;
        while (at < total) {
            if (auto f = frameAt(at)) {
                at += f->length;
                frames.push_back(std::move(*f));
                continue;
            }
            const std::size_t from = at;
            // Starts one byte further, since the current place has just failed, and stops at a
            // valid frame or the end. If a frame at 100 is spoiled and the next good one starts at
            // 140, this adds 40 skipped bytes and one span; the outer loop then reads the frame at
            // 140.
            for (++at; at < total && !frameAt(at); ++at) {
            }
            skippedBytes += std::int64_t(at - from);
            ++damagedSpans;
        }
    }

    for (DecodedFrame& f : frames) {
        if (f.formatError) return Result<void>::failure(*f.formatError);
        // One search finds the key or the place to insert it. Keys that arrive in order (a batch
        // stored sorted) go after the last one without a search through the whole image.
        const auto place = !image_.empty() && std::prev(image_.end())->first < f.key
                               ? image_.end()
                               : image_.lower_bound(f.key);
        // lower_bound gives the first key not less than the wanted one, so if the wanted key is
        // not less either, the two are equal.
        const bool found = place != image_.end() && !(f.key < place->first);
        if (!f.value) {
            if (found) {
                image_.erase(place);
                // Counts the earlier frame that no longer matters. Storing a key twice and then
                // deleting it gives 2; deleting an absent key adds nothing.
                ++superseded_;
            }
        } else if (found) {
            ++superseded_;
            place->second = Entry{std::move(*f.value), std::int64_t(f.offset), f.length};
        } else {
            image_.emplace_hint(place, std::move(f.key),
                                Entry{std::move(*f.value), std::int64_t(f.offset), f.length});
        }
    }
    // Must be set before the repair below, because compact() reads the file only up to this
    // offset. Later batches are appended here.
    writeOffset_ = std::int64_t(total);
    if (damagedSpans == 0) return {};

    // The whole file is kept aside first, so that even what the repair skips can be recovered by
    // hand; then the box is rewritten from the records that hold.
    const std::int64_t epochMs = nowMs ? nowMs() : QDateTime::currentMSecsSinceEpoch();
    // If the copy cannot be made, loading stops before the box's own file is rewritten.
    if (auto kept = keepDamagedCopy(bytes, epochMs); !kept) return kept;
    if (auto rewritten = compact(); !rewritten)
        return Result<void>::failure("Could not repair " + dataFilePath().toStdString() + ": " +
                                     rewritten.errorMessage());
    repairDroppedBytes_ = skippedBytes;
    Log::warning(QStringLiteral("Коробка %1 повреждена: пропущено %2 байт в %3 местах, сохранено записей: %4; "
                                "весь файл сохранён как %5")
                     .arg(name_)
                     .arg(skippedBytes)
                     .arg(damagedSpans)
                     .arg(qulonglong(image_.size()))
                     .arg(repairCopyPath_));
    return {};
}

Result<void> RecordBox::keepDamagedCopy(std::span<const unsigned char> bytes, std::int64_t epochMs) {
    // Never over an earlier copy: two repairs within one millisecond get the next free name.
    constexpr int kNameAttempts = 1000;
    QString target;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        target = brokenFilePath(dataFilePath(), epochMs + attempt);
        // O_EXCL makes the open fail when the name is taken, and the loop then tries the next
        // millisecond. Any other error would hit each name alike, so it ends the loop.
        fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Result<void>::failure(systemError("Could not keep a copy of the damaged box", target));
    const bool written = writeAll(fd, bytes.data(), bytes.size(), 0) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(QFile::encodeName(target).constData());
        // close() and unlink() may have changed errno, and systemError() reads it again.
        errno = writeErrno;
        return Result<void>::failure(systemError("Could not keep a copy of the damaged box", target));
    }
    // The copy's name must be on the disk before the caller replaces the original.
    syncDirectory(folder_);
    repairCopyPath_ = target;
    return {};
}

// Reads throw on a closed box, whereas writeBatch() and close() return a failure.
void RecordBox::requireOpen() const {
    if (!open_) throw BoxClosedError();
}

std::size_t RecordBox::length() const {
    requireOpen();
    return image_.size();
}

std::vector<BoxKey> RecordBox::keys() const {
    requireOpen();
    std::vector<BoxKey> out;
    out.reserve(image_.size());
    // Keys come out in their stored form, so a long key appears shortened with its digest; get()
    // accepts that form as well.
    for (const auto& [key, entry] : image_) out.push_back(key);
    return out;
}

std::vector<RecordValue> RecordBox::values() const {
    requireOpen();
    std::vector<RecordValue> out;
    out.reserve(image_.size());
    for (const auto& [key, entry] : image_) out.push_back(entry.value);
    return out;
}

// Returns a pointer into the image, or null for an absent key. Deleting the key or closing the box
// leaves the pointer dangling, so copy the value if it must last longer.
const RecordValue* RecordBox::get(const BoxKey& key) const {
    requireOpen();
    auto it = image_.find(storedKeyFor(key));
    return it == image_.end() ? nullptr : &it->second.value;
}

Result<void> RecordBox::put(const BoxKey& key, RecordValue value) {
    return writeBatch({{key, std::move(value)}});
}

Result<void> RecordBox::putAll(std::vector<KeyedValue> entries) {
    std::vector<std::pair<BoxKey, std::optional<RecordValue>>> ops;
    ops.reserve(entries.size());
    for (auto& [key, value] : entries) ops.emplace_back(key, std::move(value));
    return writeBatch(ops);
}

Result<void> RecordBox::deleteKey(const BoxKey& key) { return writeBatch({{key, std::nullopt}}); }

Result<void> RecordBox::deleteAll(const std::vector<BoxKey>& keys) {
    std::vector<std::pair<BoxKey, std::optional<RecordValue>>> ops;
    ops.reserve(keys.size());
    for (const BoxKey& key : keys) ops.emplace_back(key, std::nullopt);
    return writeBatch(ops);
}

Result<void> RecordBox::writeBatch(
    const std::vector<std::pair<BoxKey, std::optional<RecordValue>>>& operations) {
    if (!open_) return Result<void>::failure(kBoxClosedText);

    struct Pending {
        BoxKey key;
        // Points into the caller's operations, which outlive the batch, so values are not copied
        // before they enter the image.
        const RecordValue* value;  // null for a deletion
        std::size_t start;
        std::uint32_t length;
    };
    std::vector<Pending> pending;
    pending.reserve(operations.size());
    std::vector<unsigned char> buffer;
    buffer.reserve(4096);
    const RecordCodec codec(*registry_);

    // Deletions of absent keys write nothing; track presence through the batch itself. A batch
    // without deletions never asks, and so keeps no such record.
    const bool deletes = std::any_of(operations.begin(), operations.end(),
                                     [](const auto& operation) { return !operation.second; });
    std::map<BoxKey, bool> presentInBatch;
    auto isPresent = [&](const BoxKey& key) {
        auto it = presentInBatch.find(key);
        // If an absent key is put and then deleted in one batch, the image alone would call it
        // absent and the deletion would be lost. The batch's own record makes sure it is written.
        return it != presentInBatch.end() ? it->second : image_.count(key) != 0;
    };
    for (const auto& [rawKey, value] : operations) {
        BoxKey key = storedKeyFor(rawKey);
        if (!value && !isPresent(key)) continue;
        const std::size_t start = buffer.size();
        ByteWriter out(buffer);
        // Holds the place of the length, which is known only once the key and value are encoded.
        out.writeU32(0);
        // An encoding failure returns here before the image or the file has changed, so the batch
        // is refused as a whole.
        TORVELINA_TRY(RecordCodec::writeKey(out, key));
        if (value) TORVELINA_TRY(codec.writeValue(out, *value));
        ensureCapacity(buffer, buffer.size() + 4);
        // Counts the checksum still to come: with 12 bytes of key and value the buffer has grown
        // by 16 and the length is 20. The length must be filled in before the checksum is
        // computed, because the checksum covers it.
        const std::uint32_t length = std::uint32_t(buffer.size() - start + 4);
        putU32At(buffer.data() + start, length);
        out.writeU32(crc32(buffer.data() + start, length - 4));
        if (deletes) presentInBatch[key] = value.has_value();
        pending.push_back({std::move(key), value ? &*value : nullptr, start, length});
    }
    // When only absent keys were to be deleted, this succeeds without a write, and watchers are
    // not notified.
    if (pending.empty()) return {};

    // Apply to the image first so look-ups see the batch; remember what to restore on failure.
    std::vector<std::pair<BoxKey, std::optional<Entry>>> previous;
    previous.reserve(pending.size());
    const std::int64_t supersededBefore = superseded_;
    for (const Pending& p : pending) {
        // One search serves both the look-up and the insertion.
        auto it = image_.lower_bound(p.key);
        const bool found = it != image_.end() && !(p.key < it->first);
        previous.emplace_back(p.key, found ? std::optional<Entry>(it->second) : std::nullopt);
        if (found) ++superseded_;
        if (p.value) {
            // The frame's start in the buffer becomes a place in the file: with the file ending at
            // 1000, a frame starting at 20 is recorded at 1020.
            Entry entry{*p.value, writeOffset_ + std::int64_t(p.start), p.length};
            if (found)
                it->second = std::move(entry);
            else
                image_.emplace_hint(it, p.key, std::move(entry));
        } else if (found) {
            image_.erase(it);
        }
    }

    if (!writeAll(dataFd_, buffer.data(), buffer.size(), writeOffset_)) {
        // Built before the truncation, which could overwrite errno.
        const Error error = systemFailure({}, "Could not write", dataFilePath());
        // The next batch starts at the same offset; cut any partial bytes so a later open never
        // sees them.
        (void)::ftruncate(dataFd_, off_t(writeOffset_));
        // Runs backwards because a key may occur twice. If a was 1 and the batch sets 2 and then
        // 3, the saved states are 1 and 2; undoing in reverse ends at 1, while going forward would
        // end at 2.
        for (auto it = previous.rbegin(); it != previous.rend(); ++it) {
            if (it->second)
                image_[it->first] = *it->second;
            else
                image_.erase(it->first);
        }
        superseded_ = supersededBefore;
        return error;
    }
    writeOffset_ += std::int64_t(buffer.size());
    bytesWritten_ += std::int64_t(buffer.size());

    if (!compactionDisabled_ && superseded_ != 0 && shouldCompact(superseded_, image_.size())) {
        if (auto compacted = compact(); !compacted) {
            // The batch itself is stored; the box stays usable on its uncompacted file.
            compactionDisabled_ = true;
            // Kept for inspection; the flag set above stops later batches from trying to compact
            // again.
            lastCompactionError_ = compacted.errorMessage();
            qWarning("Record box %s: compaction failed: %s", qPrintable(name_),
                     compacted.errorMessage().c_str());
        }
    }
    // Comes after the image and the file are up to date, so a callback that looks up a key finds
    // the batch applied.
    changes_.notify();
    return {};
}

Subscription RecordBox::watch(std::function<void()> onChange) { return changes_.add(std::move(onChange)); }

// Copies the live frames byte for byte in file order, without encoding them again. Offsets in the
// image change only after the new file is in place and reopened, so an earlier failure leaves
// image and old file matching. It does not test open_, because load() calls it before the box
// counts as open.
Result<void> RecordBox::compact() {
    std::vector<std::pair<std::int64_t, Entry*>> live;
    live.reserve(image_.size());
    for (auto& [key, entry] : image_) live.emplace_back(entry.offset, &entry);
    std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    FileBytes data;
    if (!readAll(dataFd_, data, writeOffset_))
        return Result<void>::failure(systemError("Could not read", dataFilePath()));

    const QString compactionPath = pathWith(BoxFiles::kCompactionExtension);
    const QByteArray compactionName = QFile::encodeName(compactionPath);
    const int out = ::open(compactionName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) return Result<void>::failure(systemError("Could not create", compactionPath));
    // Callers build the message as the argument, so errno is read before close() and unlink() can
    // change it.
    auto fail = [&](std::string message) {
        ::close(out);
        ::unlink(compactionName.constData());
        return Result<void>::failure(std::move(message));
    };

    std::vector<unsigned char> chunk;
    chunk.reserve(kCompactionChunkBytes * 2);
    std::int64_t written = 0;
    for (const auto& [offset, entry] : live) {
        // Catches a file that has become shorter than the image expects; the old file then stays
        // in place.
        if (offset < 0 || std::size_t(offset) + entry->length > data.size()) return fail(kCompactionEofText);
        chunk.insert(chunk.end(), data.begin() + offset, data.begin() + offset + entry->length);
        // Frames are gathered until 64000 bytes are reached, so small records do not each cost a
        // system call. The last, smaller chunk is written after the loop.
        if (chunk.size() >= kCompactionChunkBytes) {
            if (!writeAll(out, chunk.data(), chunk.size(), written))
                return fail(systemError("Could not write", compactionPath));
            written += std::int64_t(chunk.size());
            chunk.clear();
        }
    }
    if (!chunk.empty()) {
        if (!writeAll(out, chunk.data(), chunk.size(), written))
            return fail(systemError("Could not write", compactionPath));
        written += std::int64_t(chunk.size());
    }
    // The compacted file must be on the disk before it replaces the box.
    if (::fsync(out) != 0) return fail(systemError("Could not flush", compactionPath));
    ::close(out);

    const QByteArray dataName = QFile::encodeName(dataFilePath());
    if (::rename(compactionName.constData(), dataName.constData()) != 0) {
        const std::string error = systemError("Could not rename", compactionPath);
        ::unlink(compactionName.constData());
        return Result<void>::failure(error);
    }
    syncDirectory(folder_);
    const int reopened = ::open(dataName.constData(), O_RDWR | O_CLOEXEC);
    if (reopened < 0) {
        // The old descriptor still points at the replaced file; writes must not go there.
        ::close(dataFd_);
        dataFd_ = -1;
        open_ = false;
        return Result<void>::failure(systemError("Could not reopen", dataFilePath()));
    }
    ::close(dataFd_);
    dataFd_ = reopened;

    // The frames now lie back to back in the sorted order. Live frames of 20, 30 and 25 bytes from
    // offsets 0, 50 and 120 move to 0, 20 and 50, and the next batch starts at 75.
    std::int64_t running = 0;
    for (auto& [offset, entry] : live) {
        entry->offset = running;
        running += entry->length;
    }
    writeOffset_ = running;
    superseded_ = 0;
    ++compactions_;
    return {};
}

// A second call fails instead of releasing anything again. Clearing the image invalidates pointers
// handed out by get().
Result<void> RecordBox::close() {
    if (!open_) return Result<void>::failure(kBoxClosedText);
    open_ = false;
    if (dataFd_ >= 0) ::close(dataFd_);
    dataFd_ = -1;
    if (lockFd_ >= 0) {
        ::flock(lockFd_, LOCK_UN);
        ::close(lockFd_);
        lockFd_ = -1;
        ::unlink(QFile::encodeName(pathWith(BoxFiles::kLockExtension)).constData());
    }
    image_.clear();
    return {};
}

}  // namespace torvelina::store
