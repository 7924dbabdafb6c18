#pragma once
// The file operations the preset repository makes, behind one seam so that tests can fail any
// of them (a full disk, a crash between two steps). Every operation that changes or reads the disk
// fails with a file-system error (PresetErrorKind::fileSystem) when the system refuses it. Called from a
// worker thread; implementations keep no state that two workers would share unguarded.

#include "app/features/eq/data/eq_preset_errors.h"

#include <QByteArray>
#include <QString>

namespace torvelina::eq {

class PresetFileSystem {
public:
    virtual ~PresetFileSystem() = default;

    virtual bool exists(const QString& path) = 0;
    // Creates the folder and any missing parents.
    virtual Result<void> createFolders(const QString& path) = 0;
    virtual Result<QByteArray> readAll(const QString& path) = 0;
    // Creates or truncates the file, writes all bytes and flushes them to the disk.
    virtual Result<void> writeDurably(const QString& path, const QByteArray& bytes) = 0;
    // Replaces `to` by `from` in one step.
    virtual Result<void> rename(const QString& from, const QString& to) = 0;
    virtual Result<void> remove(const QString& path) = 0;
    // Flushes the folder's entries (renames, removals) to the disk.
    virtual Result<void> syncFolder(const QString& path) = 0;
};

// The real file system through POSIX calls: fsync of files and folders, rename(2).
class PosixPresetFileSystem final : public PresetFileSystem {
public:
    bool exists(const QString& path) override;
    Result<void> createFolders(const QString& path) override;
    Result<QByteArray> readAll(const QString& path) override;
    Result<void> writeDurably(const QString& path, const QByteArray& bytes) override;
    Result<void> rename(const QString& from, const QString& to) override;
    Result<void> remove(const QString& path) override;
    Result<void> syncFolder(const QString& path) override;
};

}  // namespace torvelina::eq
