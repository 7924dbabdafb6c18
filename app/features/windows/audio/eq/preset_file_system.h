#pragma once
// The file operations the preset repository makes, behind one seam so that tests can fail any
// of them (a full disk, a crash between two steps). Every operation throws PresetFileSystemError
// when the system refuses it. Called from a worker thread; implementations keep no state that
// two workers would share unguarded.

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace torvelina::eq {

class PresetFileSystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PresetFileSystem {
public:
    virtual ~PresetFileSystem() = default;

    virtual bool exists(const QString& path) = 0;
    // Creates the folder and any missing parents.
    virtual void createFolders(const QString& path) = 0;
    virtual QByteArray readAll(const QString& path) = 0;
    // Creates or truncates the file, writes all bytes and flushes them to the disk.
    virtual void writeDurably(const QString& path, const QByteArray& bytes) = 0;
    // Replaces `to` by `from` in one step.
    virtual void rename(const QString& from, const QString& to) = 0;
    virtual void remove(const QString& path) = 0;
    // Flushes the folder's entries (renames, removals) to the disk.
    virtual void syncFolder(const QString& path) = 0;
};

// The real file system through POSIX calls: fsync of files and folders, rename(2).
class PosixPresetFileSystem final : public PresetFileSystem {
public:
    bool exists(const QString& path) override;
    void createFolders(const QString& path) override;
    QByteArray readAll(const QString& path) override;
    void writeDurably(const QString& path, const QByteArray& bytes) override;
    void rename(const QString& from, const QString& to) override;
    void remove(const QString& path) override;
    void syncFolder(const QString& path) override;
};

}  // namespace torvelina::eq
