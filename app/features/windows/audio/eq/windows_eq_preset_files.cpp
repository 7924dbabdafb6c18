/*
 * Keeps a preset as one JSON file that may, around a save, have a .tmp and a .bak beside it. A
 * save begins with a read and a read begins with recovery, so the remains of an interrupted save
 * are settled before new text is written. Recovery acts when the main file is missing; while that
 * file exists, the side files are ignored and a successful read clears them. The object holds just
 * the folder and the file system, so everything it knows about a preset comes from the disk.
 */
#include "app/features/windows/audio/eq/windows_eq_preset_files.h"

#include "app/core/utils/strict_utf8.h"
#include "app/features/windows/audio/eq/windows_eq_preset_codec.h"
#include "app/features/windows/audio/eq/windows_eq_preset_repository_exception.h"

#include <QFileInfo>

#include <algorithm>

namespace torvelina::eq {

namespace {

QString temporaryOf(const QString& presetFile) { return presetFile + QStringLiteral(".tmp"); }
QString backupOf(const QString& presetFile) { return presetFile + QStringLiteral(".bak"); }

// The decoded preset, or the format error that makes the file undecodable (a payload whose id
// is not the file's counts as one).
struct Decoded {
    std::optional<WindowsEqStoredPreset> preset;
    std::exception_ptr formatError;
};

// Exactly one member of the result is set. The id mismatch is thrown inside the try so that the
// handler below turns it into the same kind of result as a decoding error; exceptions of other
// types pass through to the caller.
template <class Mismatch>
Decoded decodeFor(const QString& text, const QString& id, Mismatch mismatchMessage) {
    try {
        WindowsEqStoredPreset preset = WindowsEqPresetCodec::decode(text);
        if (preset.document().presetId() != id)
            throw WindowsEqPresetFormatException(mismatchMessage(preset.document().presetId()));
        return {std::move(preset), nullptr};
    } catch (const WindowsEqPresetFormatException&) {
        return {std::nullopt, std::current_exception()};
    }
}

}  // namespace

WindowsEqPresetFiles::WindowsEqPresetFiles(QString folder, std::shared_ptr<PresetFileSystem> fileSystem)
    : folder_(std::move(folder)), fs_(std::move(fileSystem)) {}

QString WindowsEqPresetFiles::presetFile(const QString& id) const {
    return folder_ + QLatin1Char('/') + id + QStringLiteral(".json");
}

QString WindowsEqPresetFiles::quarantineFolder() const { return folder_ + QStringLiteral("/quarantine"); }

QString WindowsEqPresetFiles::readText(const QString& file) const {
    const QByteArray bytes = fs_->readAll(file);
    const std::optional<QString> text =
        decodeStrictUtf8(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Bad bytes count as a read failure, not a format error, so the callers that read a stored
    // preset report the file as unreadable and leave it where it is instead of quarantining it.
    if (!text) throw PresetFileSystemError("not valid UTF-8: " + file.toStdString());
    return *text;
}

// The old file stays untouched until the new text has been written and decoded again, so a failure
// before that point costs nothing. A corrupt existing file makes the first read throw, and the
// save with it; that file is then in quarantine, so a later save starts afresh.
WindowsEqStoredPreset WindowsEqPresetFiles::save(const WindowsEqDocument& document, UtcMicros now) const {
    const QString id = document.presetId();
    const std::optional<WindowsEqStoredPreset> existing = readIfExists(id, now);
    // A creation time in the future (the clock was set back since) is brought back to now, so
    // the preset stays valid and the edit is saved.
    const UtcMicros createdAt = existing ? std::min(existing->createdAt(), now) : now;
    // A first save has nothing to carry over and starts with a ceiling of -1.0 and an empty
    // extensions object.
    const WindowsEqStoredPreset preset(
        document, createdAt, now, existing ? existing->limiterCeilingDbTp() : -1.0,
        existing ? existing->extensions() : WindowsEqStoredPreset::Extensions::object());
    const QString file = presetFile(id);
    const QString temporary = temporaryOf(file);
    const QString backup = backupOf(file);

    fs_->createFolders(folder_);
    fs_->writeDurably(temporary, WindowsEqPresetCodec::encode(preset).toUtf8());
    // Decodes what the disk returns rather than trusting the string just encoded; this is also the
    // value handed back to the caller.
    WindowsEqStoredPreset written = WindowsEqPresetCodec::decode(readText(temporary));
    if (written.document().presetId() != id)
        throw WindowsEqPresetRepositoryException(
            QStringLiteral("Temporary preset verification returned a different ID"), temporary);
    // Clears a backup left by an earlier save, so the rename below finds its target name free.
    removeIfExists(backup);

    bool moved = false;
    try {
        // Between the two renames there is no main file. An interruption there leaves both .tmp
        // and .bak, and the next read promotes the .tmp.
        if (fs_->exists(file)) {
            fs_->rename(file, backup);
            moved = true;
        }
        fs_->rename(temporary, file);
        removeIfExists(backup);
        fs_->syncFolder(folder_);
        return written;
    } catch (...) {
        const std::exception_ptr cause = std::current_exception();
        try {
            // Puts the old preset back only if this save moved it away and nothing has taken its
            // place; once the new file is in position it stays.
            if (moved && !fs_->exists(file) && fs_->exists(backup)) fs_->rename(backup, file);
        } catch (...) {
            // The next read restores the backup.
        }
        throw WindowsEqPresetRepositoryException(QStringLiteral("Atomic preset replacement failed"), file,
                                                 cause);
    }
}

std::optional<WindowsEqStoredPreset> WindowsEqPresetFiles::readIfExists(const QString& id,
                                                                        UtcMicros now) const {
    try {
        return read(id, now);
    } catch (const WindowsEqPresetNotFoundException&) {
        return std::nullopt;
    }
}

WindowsEqStoredPreset WindowsEqPresetFiles::read(const QString& id, UtcMicros now) const {
    const QString file = presetFile(id);
    // Must come before the existence check, since recovery may bring the missing file back from
    // its .tmp or .bak.
    recoverInterruptedWrite(id, now);
    if (!fs_->exists(file))
        throw WindowsEqPresetNotFoundException(QStringLiteral("Preset file was not found"), file);
    QString text;
    try {
        text = readText(file);
    } catch (const PresetFileSystemError&) {
        throw WindowsEqPresetRepositoryException(QStringLiteral("Preset file could not be read"), file,
                                                 std::current_exception());
    }
    Decoded decoded = decodeFor(text, id, [&](const QString& payloadId) {
        return QStringLiteral("File ID ") + id + QStringLiteral(" does not match payload ID ") + payloadId;
    });
    if (!decoded.preset) quarantineAndThrow(file, decoded.formatError, now);
    // The main file has just decoded under the right id, so side files are stale. Failing to
    // delete them must not fail the read; the next one tries again.
    removeIfExistsBestEffort(temporaryOf(file));
    removeIfExistsBestEffort(backupOf(file));
    return std::move(*decoded.preset);
}

// The .tmp is preferred because it holds the newer edit, and the .bak is the fallback when the
// .tmp is absent or undecodable. With neither present it returns quietly and the caller reports
// the preset as not found.
void WindowsEqPresetFiles::recoverInterruptedWrite(const QString& id, UtcMicros now) const {
    const QString file = presetFile(id);
    if (fs_->exists(file)) return;
    const QString temporary = temporaryOf(file);
    const QString backup = backupOf(file);
    if (fs_->exists(temporary)) {
        QString text;
        try {
            text = readText(temporary);
        } catch (const PresetFileSystemError&) {
            throw WindowsEqPresetRepositoryException(
                QStringLiteral("Interrupted temporary preset could not be read"), temporary,
                std::current_exception());
        }
        const Decoded decoded = decodeFor(text, id, [&](const QString&) {
            return QStringLiteral("Temporary payload ID does not match ") + id;
        });
        if (!decoded.preset) {
            quarantine(temporary, now);
            // With a backup at hand the bad .tmp is not fatal, and control falls through to the
            // backup below.
            if (!fs_->exists(backup))
                throw WindowsEqPresetCorruptFileException(
                    QStringLiteral("Preset file is corrupt and was quarantined"), temporary,
                    decoded.formatError);
        }
        // Still there only if it decoded, as quarantine has moved a bad one away.
        if (fs_->exists(temporary)) {
            try {
                fs_->rename(temporary, file);
                fs_->syncFolder(folder_);
            } catch (const PresetFileSystemError&) {
                throw WindowsEqPresetRepositoryException(
                    QStringLiteral("Interrupted temporary preset could not be restored"), temporary,
                    std::current_exception());
            }
            removeIfExistsBestEffort(backup);
            return;
        }
    }
    if (fs_->exists(backup)) {
        QString text;
        try {
            text = readText(backup);
        } catch (const PresetFileSystemError&) {
            throw WindowsEqPresetRepositoryException(QStringLiteral("Backup preset could not be read"),
                                                     backup, std::current_exception());
        }
        const Decoded decoded = decodeFor(text, id, [&](const QString&) {
            return QStringLiteral("Backup payload ID does not match ") + id;
        });
        if (!decoded.preset) quarantineAndThrow(backup, decoded.formatError, now);
        try {
            fs_->rename(backup, file);
            fs_->syncFolder(folder_);
        } catch (const PresetFileSystemError&) {
            throw WindowsEqPresetRepositoryException(QStringLiteral("Backup preset could not be restored"),
                                                     backup, std::current_exception());
        }
    }
}

// Renames rather than deletes, so the bytes stay available for inspection. A file that is already
// gone is ignored.
void WindowsEqPresetFiles::quarantine(const QString& file, UtcMicros now) const {
    if (!fs_->exists(file)) return;
    const QString folder = quarantineFolder();
    fs_->createFolders(folder);
    QString stamp = formatUtcTimestamp(now);
    // Keeps digits only, as separators such as the colon are not allowed in Windows file names:
    // 10:20:30 becomes 102030.
    stamp.removeIf([](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); });
    const QString base = folder + QLatin1Char('/') + QFileInfo(file).fileName() + QLatin1Char('.') + stamp;
    QString target = base + QStringLiteral(".corrupt");
    // A second file with the same name and stamp gets a counter, as in rock.json.102030.1.corrupt,
    // so an earlier one is not replaced.
    for (int counter = 1; fs_->exists(target); ++counter)
        target = base + QLatin1Char('.') + QString::number(counter) + QStringLiteral(".corrupt");
    fs_->rename(file, target);
    fs_->syncFolder(folder_);
}

// The exception carries the path the file had before the move. If the move itself fails, that
// error is thrown instead.
void WindowsEqPresetFiles::quarantineAndThrow(const QString& file, std::exception_ptr formatError,
                                              UtcMicros now) const {
    quarantine(file, now);
    throw WindowsEqPresetCorruptFileException(QStringLiteral("Preset file is corrupt and was quarantined"),
                                              file, std::move(formatError));
}

void WindowsEqPresetFiles::removeIfExists(const QString& file) const {
    if (fs_->exists(file)) fs_->remove(file);
}

void WindowsEqPresetFiles::removeIfExistsBestEffort(const QString& file) const {
    try {
        removeIfExists(file);
    } catch (const PresetFileSystemError&) {
    }
}

}  // namespace torvelina::eq
