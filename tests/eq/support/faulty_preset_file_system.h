#pragma once
// The real file system with faults on demand: a crash at the n-th changing step (after which
// nothing reaches the disk any more, as when the process dies), a full disk, or one refused
// operation on files whose name ends in a given suffix.

#include "app/features/windows/audio/eq/preset_file_system.h"

#include <atomic>
#include <mutex>
#include <string>

namespace eq_test {

class FaultyPresetFileSystem final : public torvelina::eq::PresetFileSystem {
public:
    using Error = torvelina::eq::PresetFileSystemError;

    // The changing steps (write, rename, remove, folder sync) counted from 1; 0 never crashes.
    int crashAtStep = 0;
    bool diskFull = false;
    // Refuses removing (or renaming away) a file whose name ends in this suffix.
    std::string refuseRemoveSuffix;
    std::string refuseRenameFromSuffix;

    int changingSteps() const { return steps_; }
    bool crashed() const { return dead_; }

    bool exists(const QString& path) override {
        alive();
        return real_.exists(path);
    }
    void createFolders(const QString& path) override {
        alive();
        real_.createFolders(path);
    }
    QByteArray readAll(const QString& path) override {
        alive();
        return real_.readAll(path);
    }
    void writeDurably(const QString& path, const QByteArray& bytes) override {
        alive();
        if (diskFull) {
            real_.writeDurably(path, bytes.left(bytes.size() / 3));
            throw Error("write " + path.toStdString() + ": No space left on device");
        }
        if (step()) {
            real_.writeDurably(path, bytes.left(bytes.size() / 2));  // half written, then gone
            die();
        }
        real_.writeDurably(path, bytes);
    }
    void rename(const QString& from, const QString& to) override {
        alive();
        if (step()) die();
        if (!refuseRenameFromSuffix.empty() && from.endsWith(QString::fromStdString(refuseRenameFromSuffix)))
            throw Error("rename " + from.toStdString() + ": Permission denied");
        real_.rename(from, to);
    }
    void remove(const QString& path) override {
        alive();
        if (step()) die();
        if (!refuseRemoveSuffix.empty() && path.endsWith(QString::fromStdString(refuseRemoveSuffix)))
            throw Error("unlink " + path.toStdString() + ": Permission denied");
        real_.remove(path);
    }
    void syncFolder(const QString& path) override {
        alive();
        if (step()) die();
        real_.syncFolder(path);
    }

private:
    bool step() { return ++steps_ == crashAtStep; }
    [[noreturn]] void die() {
        dead_ = true;
        throw Error("crashed");
    }
    void alive() const {
        if (dead_) throw Error("crashed");
    }

    torvelina::eq::PosixPresetFileSystem real_;
    std::atomic<int> steps_ = 0;
    std::atomic<bool> dead_ = false;
};

}  // namespace eq_test
