#pragma once
// One record box: an append-only file of checksummed frames, fully read into memory at open.
// Look-ups and listings are answered from the in-memory image; every put or deletion appends one
// batch of frames with one write, and the file is compacted when enough frames were superseded.

#include "app/core/storage/box_key.h"
#include "app/core/storage/record_value.h"
#include "app/core/storage/type_adapter.h"
#include "platform/base/result.h"
#include "platform/state/listener_list.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace torvelina::store {

// File-name extensions of a box. They never change: the start-up migration and repair find box
// files by them.
struct BoxFiles {
    static constexpr const char* kDataExtension = ".tvbox";
    static constexpr const char* kCompactionExtension = ".tvboxc";
    static constexpr const char* kLockExtension = ".tvlock";
};

inline constexpr const char* kBoxClosedText = "Box has already been closed.";
inline constexpr const char* kBoxLockedPrefix = "Box is in use by another process: ";
// The box's file is there but may not be opened or read (permissions, a folder in its place, an
// I/O error): nothing in it is known to be damaged, so it must be left as it is.
inline constexpr const char* kBoxUnopenablePrefix = "Box cannot be opened: ";
inline constexpr const char* kCompactionEofText = "Could not compact box: Unexpected EOF.";

class BoxClosedError : public std::runtime_error {
public:
    BoxClosedError() : std::runtime_error(kBoxClosedText) {}
};

class RecordBox {
public:
    struct Entry {
        RecordValue value;
        std::int64_t offset = 0;
        std::uint32_t length = 0;
    };
    using KeyedValue = std::pair<BoxKey, RecordValue>;

    // Wall clock in epoch milliseconds: names the copy a repair keeps.
    using NowMs = std::function<std::int64_t()>;

    // Opens (creating when missing) the box `name` in `folder`, repairing a damaged tail. The
    // repair keeps the whole damaged file as "<data file>.broken-<epoch ms>" and logs what it cut;
    // when that copy cannot be written the open fails and the file stays untouched.
    static Result<std::shared_ptr<RecordBox>> open(const QString& folder, const QString& name,
                                                   std::shared_ptr<const AdapterRegistry> registry,
                                                   const NowMs& nowMs = {});
    ~RecordBox();
    RecordBox(const RecordBox&) = delete;
    RecordBox& operator=(const RecordBox&) = delete;

    // Text keys longer than a frame can hold (255 bytes of UTF-8) are stored under this short,
    // deterministic form; every look-up maps its key the same way.
    static BoxKey storedKeyFor(const BoxKey& key);

    const QString& name() const { return name_; }
    bool isOpen() const { return open_; }
    QString dataFilePath() const;

    // Reads throw `BoxClosedError` once the box is closed.
    std::size_t length() const;
    bool isEmpty() const { return length() == 0; }
    std::vector<BoxKey> keys() const;
    std::vector<RecordValue> values() const;
    const RecordValue* get(const BoxKey& key) const;
    bool containsKey(const BoxKey& key) const { return get(key) != nullptr; }

    Result<void> put(const BoxKey& key, RecordValue value);
    Result<void> putAll(std::vector<KeyedValue> entries);
    Result<void> deleteKey(const BoxKey& key);
    Result<void> deleteAll(const std::vector<BoxKey>& keys);
    Result<void> close();

    // Hears every write that changed the box (a put, a deletion of a stored key, a batch of
    // them), once it is in the box. UI thread only.
    Subscription watch(std::function<void()> onChange);

    // What the file looks like now: for tests, diagnostics and benchmarks.
    std::int64_t supersededCount() const { return superseded_; }
    std::int64_t writeOffset() const { return writeOffset_; }
    std::int64_t bytesWritten() const { return bytesWritten_; }
    int compactionCount() const { return compactions_; }
    bool compactionDisabled() const { return compactionDisabled_; }
    const std::optional<std::string>& lastCompactionError() const { return lastCompactionError_; }
    // What the repair at open did: the copy of the damaged file and the bytes cut from it.
    const QString& repairCopyPath() const { return repairCopyPath_; }
    std::int64_t repairDroppedBytes() const { return repairDroppedBytes_; }

    // The thresholds of the compaction rule, exposed so callers and tests state them once.
    static bool shouldCompact(std::int64_t superseded, std::size_t liveKeys);

private:
    RecordBox(QString folder, QString name, std::shared_ptr<const AdapterRegistry> registry);
    Result<void> openFiles();
    Result<void> load(const NowMs& nowMs);
    Result<void> keepDamagedCopy(std::span<const unsigned char> bytes, std::int64_t epochMs);
    Result<void> writeBatch(const std::vector<std::pair<BoxKey, std::optional<RecordValue>>>& operations);
    Result<void> compact();
    void requireOpen() const;
    QString pathWith(const char* extension) const;

    QString folder_;
    QString name_;
    std::shared_ptr<const AdapterRegistry> registry_;
    std::map<BoxKey, Entry> image_;
    int dataFd_ = -1;
    int lockFd_ = -1;
    bool open_ = false;
    std::int64_t writeOffset_ = 0;
    std::int64_t superseded_ = 0;
    std::int64_t bytesWritten_ = 0;
    int compactions_ = 0;
    bool compactionDisabled_ = false;
    std::optional<std::string> lastCompactionError_;
    QString repairCopyPath_;
    std::int64_t repairDroppedBytes_ = 0;
    ListenerList<> changes_;
};

}  // namespace torvelina::store
