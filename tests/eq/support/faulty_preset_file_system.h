#pragma once
// The real file system with faults on demand: a crash at the n-th changing step (after which
// nothing reaches the disk any more, as when the process dies), a full disk, or one refused
// operation on files whose name ends in a given suffix.

#include "app/features/eq/data/preset_file_system.h"

#include <atomic>
#include <mutex>
#include <string>

namespace eq_test {

class FaultyPresetFileSystem final : public torvelina::eq::PresetFileSystem {
public:
    template <class T = void>
    using Result = torvelina::Result<T>;

    // The changing steps (write, rename, remove, folder sync) counted from 1; 0 never crashes.
    int crashAtStep = 0;
    bool diskFull = false;
    // Refuses removing (or renaming away) a file whose name ends in this suffix.
    std::string refuseRemoveSuffix;
    std::string refuseRenameFromSuffix;

    int changingSteps() const { return steps_; }
    bool crashed() const { return dead_; }

    // Looking costs nothing and changes nothing, so it still answers after a crash.
    bool exists(const QString& path) override { return real_.exists(path); }
    Result<> createFolders(const QString& path) override {
        TORVELINA_TRY(alive());
        return real_.createFolders(path);
    }
    Result<QByteArray> readAll(const QString& path) override {
        TORVELINA_TRY(alive());
        return real_.readAll(path);
    }
    Result<> writeDurably(const QString& path, const QByteArray& bytes) override {
        TORVELINA_TRY(alive());
        if (diskFull) {
            TORVELINA_TRY(real_.writeDurably(path, bytes.left(bytes.size() / 3)));
            return refused("write " + path.toStdString() + ": No space left on device");
        }
        if (step()) {
            TORVELINA_TRY(real_.writeDurably(path, bytes.left(bytes.size() / 2)));  // half written, then gone
            return die();
        }
        return real_.writeDurably(path, bytes);
    }
    Result<> rename(const QString& from, const QString& to) override {
        TORVELINA_TRY(alive());
        if (step()) return die();
        if (!refuseRenameFromSuffix.empty() && from.endsWith(QString::fromStdString(refuseRenameFromSuffix)))
            return refused("rename " + from.toStdString() + ": Permission denied");
        return real_.rename(from, to);
    }
    Result<> remove(const QString& path) override {
        TORVELINA_TRY(alive());
        if (step()) return die();
        if (!refuseRemoveSuffix.empty() && path.endsWith(QString::fromStdString(refuseRemoveSuffix)))
            return refused("unlink " + path.toStdString() + ": Permission denied");
        return real_.remove(path);
    }
    Result<> syncFolder(const QString& path) override {
        TORVELINA_TRY(alive());
        if (step()) return die();
        return real_.syncFolder(path);
    }

private:
    static torvelina::Error refused(std::string message) {
        return torvelina::eq::presetFileSystemError(std::move(message));
    }
    bool step() { return ++steps_ == crashAtStep; }
    torvelina::Error die() {
        dead_ = true;
        return refused("crashed");
    }
    Result<> alive() const {
        if (dead_) return refused("crashed");
        return {};
    }

    torvelina::eq::PosixPresetFileSystem real_;
    std::atomic<int> steps_ = 0;
    std::atomic<bool> dead_ = false;
};

}  // namespace eq_test
