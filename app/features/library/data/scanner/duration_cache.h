#pragma once
// Measured lengths of files whose tags give none ("durations_v1.json" in the artwork folder),
// each with the size and modification time the file had, so a later scan skips the measurement.
// A file that could not be measured is stored as -1 and not measured again until it changes.

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::library {

class DurationCache {
public:
    static constexpr const char* kFileName = "durations_v1.json";

    // A missing, unreadable or non-object file gives an empty cache.
    static DurationCache load(const QString& filePath);

    // The stored seconds (possibly -1) while the file still has that size and time.
    std::optional<std::int64_t> validSeconds(const QString& path, std::int64_t modifiedMs,
                                             std::int64_t sizeBytes) const;
    void put(const QString& path, std::int64_t modifiedMs, std::int64_t sizeBytes, std::int64_t seconds);

    bool changed() const { return changed_; }
    // Writes the whole cache when it changed; a failed write is ignored (the next scan measures
    // again).
    void writeIfChanged();

private:
    struct Entry {
        std::optional<std::int64_t> modifiedMs;
        std::optional<std::int64_t> sizeBytes;
        std::optional<std::int64_t> seconds;
    };
    QString filePath_;
    QHash<QString, Entry> entries_;
    bool changed_ = false;
};

}  // namespace torvelina::library
