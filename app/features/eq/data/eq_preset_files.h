#pragma once
// The preset files of one folder, read and written so that a preset is never left half-written:
// a save writes a temporary file, reads it back, moves the old file to a backup, renames the
// temporary file into place and drops the backup; every read first finishes or rolls back an
// interrupted save; a file that cannot be decoded is moved to a quarantine folder, never
// overwritten. Synchronous: the repository runs it on a worker, one operation per id at a time.

#include "app/features/eq/data/eq_stored_preset.h"
#include "app/features/eq/data/preset_file_system.h"

#include <memory>
#include <optional>

namespace torvelina::eq {

class EqPresetFiles {
public:
    EqPresetFiles(QString folder, std::shared_ptr<PresetFileSystem> fileSystem);

    // Stores the document under its id, keeping the existing file's creation time, ceiling and
    // unknown keys; returns the preset as read back from disk. `now` is the save's time.
    Result<EqStoredPreset> save(const EqDocument& document, UtcMicros now) const;
    // None when the preset file does not exist; `now` stamps a quarantined file.
    Result<std::optional<EqStoredPreset>> readIfExists(const QString& id, UtcMicros now) const;

    QString presetFile(const QString& id) const;
    QString quarantineFolder() const;

private:
    // A missing file fails as PresetErrorKind::notFound.
    Result<EqStoredPreset> read(const QString& id, UtcMicros now) const;
    Result<void> recoverInterruptedWrite(const QString& id, UtcMicros now) const;
    Result<void> quarantine(const QString& file, UtcMicros now) const;
    // Moves the file to quarantine; the corrupt-file error, or the move's own failure.
    Error quarantineFailure(const QString& file, const Error& formatError, UtcMicros now) const;
    // Renames `from` to `to` and flushes the folder.
    Result<void> moveIntoPlace(const QString& from, const QString& to) const;
    Result<void> removeIfExists(const QString& file) const;
    void removeIfExistsBestEffort(const QString& file) const;
    // The file's text; a file-system error for an unreadable file or one that is not UTF-8.
    Result<QString> readText(const QString& file) const;

    QString folder_;
    std::shared_ptr<PresetFileSystem> fs_;
};

}  // namespace torvelina::eq
