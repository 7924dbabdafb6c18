#pragma once
// The preset files of one folder, read and written so that a preset is never left half-written:
// a save writes a temporary file, reads it back, moves the old file to a backup, renames the
// temporary file into place and drops the backup; every read first finishes or rolls back an
// interrupted save; a file that cannot be decoded is moved to a quarantine folder, never
// overwritten. Synchronous: the repository runs it on a worker, one operation per id at a time.

#include "app/features/windows/audio/eq/preset_file_system.h"
#include "app/features/windows/audio/eq/windows_eq_stored_preset.h"

#include <memory>
#include <optional>

namespace torvelina::eq {

class WindowsEqPresetFiles {
public:
    WindowsEqPresetFiles(QString folder, std::shared_ptr<PresetFileSystem> fileSystem);

    // Stores the document under its id, keeping the existing file's creation time, ceiling and
    // unknown keys; returns the preset as read back from disk. `now` is the save's time.
    WindowsEqStoredPreset save(const WindowsEqDocument& document, UtcMicros now) const;
    // None when the preset file does not exist; `now` stamps a quarantined file.
    std::optional<WindowsEqStoredPreset> readIfExists(const QString& id, UtcMicros now) const;

    QString presetFile(const QString& id) const;
    QString quarantineFolder() const;

private:
    WindowsEqStoredPreset read(const QString& id, UtcMicros now) const;
    void recoverInterruptedWrite(const QString& id, UtcMicros now) const;
    void quarantine(const QString& file, UtcMicros now) const;
    [[noreturn]] void quarantineAndThrow(const QString& file, std::exception_ptr formatError,
                                         UtcMicros now) const;
    void removeIfExists(const QString& file) const;
    void removeIfExistsBestEffort(const QString& file) const;
    // The file's text; PresetFileSystemError for an unreadable file or one that is not UTF-8.
    QString readText(const QString& file) const;

    QString folder_;
    std::shared_ptr<PresetFileSystem> fs_;
};

}  // namespace torvelina::eq
