/*
 * Saves and reads one preset per id through three sibling names: the preset file, its .tmp and its
 * .bak. A save first reads the existing preset, writes and checks the .tmp, then swaps it in; a
 * read first settles what an interrupted save left, then decodes the file and clears leftovers.
 * The object keeps no state besides the folder and the file system, so an interrupted save is
 * recognised by which of the names exist. Operations on one id must not overlap, since they share
 * those names.
 */
#include "app/features/eq/data/eq_preset_files.h"

#include "app/core/utils/strict_utf8.h"
#include "app/features/eq/data/eq_preset_codec.h"

#include <QFileInfo>

#include <algorithm>

namespace torvelina::eq {

namespace {

// Both names sit beside the preset file, as in flat.json.tmp and flat.json.bak, so the renames
// between them stay on one file system, where rename(2) is atomic.
QString temporaryOf(const QString& presetFile) { return presetFile + QStringLiteral(".tmp"); }
QString backupOf(const QString& presetFile) { return presetFile + QStringLiteral(".bak"); }

// The decoded preset, or the format error that makes the file undecodable (a payload whose id
// is not the file's counts as one).
template <class Mismatch>
Result<EqStoredPreset> decodeFor(const QString& text, const QString& id, Mismatch mismatchMessage) {
    TORVELINA_TRY_ASSIGN(EqStoredPreset preset, EqPresetCodec::decode(text));
    if (preset.document().presetId() != id)
        return presetFormatError(mismatchMessage(preset.document().presetId()));
    return preset;
}

const QString kCorruptMessage = QStringLiteral("Preset file is corrupt and was quarantined");

}  // namespace

EqPresetFiles::EqPresetFiles(QString folder, std::shared_ptr<PresetFileSystem> fileSystem)
    : folder_(std::move(folder)), fs_(std::move(fileSystem)) {}

// The id enters the path unchecked here; the repository lets in only ids without a slash or a
// leading dot, which keeps the file inside the folder.
QString EqPresetFiles::presetFile(const QString& id) const {
    return folder_ + QLatin1Char('/') + id + QStringLiteral(".json");
}

QString EqPresetFiles::quarantineFolder() const { return folder_ + QStringLiteral("/quarantine"); }

Result<QString> EqPresetFiles::readText(const QString& file) const {
    TORVELINA_TRY_ASSIGN(const QByteArray bytes, fs_->readAll(file));
    std::optional<QString> text = decodeStrictUtf8(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Text that is not strict UTF-8 counts as unreadable, not as corrupt: read() turns it into a
    // repository error and leaves the file where it is.
    if (!text) return presetFileSystemError("not valid UTF-8: " + file.toStdString());
    return std::move(*text);
}

Result<EqStoredPreset> EqPresetFiles::save(const EqDocument& document, UtcMicros now) const {
    const QString id = document.presetId();
    // Any failure other than a missing file ends the save here, before the .tmp is written, so an
    // unreadable preset is not replaced and its creation time, ceiling and unknown keys are not
    // silently reset.
    TORVELINA_TRY_ASSIGN(const std::optional<EqStoredPreset> existing, readIfExists(id, now));
    // A creation time in the future (the clock was set back since) is brought back to now, so
    // the preset stays valid and the edit is saved.
    const UtcMicros createdAt = existing ? std::min(existing->createdAt(), now) : now;
    // This constructor throws on a bad time order or ceiling, but neither can reach it: with a
    // stored creation time of 200 and now 150, the step above gives 150, and the ceiling is -1.0
    // or comes from a preset that passed the same check.
    const EqStoredPreset preset(document, createdAt, now, existing ? existing->limiterCeilingDbTp() : -1.0,
                                existing ? existing->extensions() : EqStoredPreset::Extensions::object());
    const QString file = presetFile(id);
    const QString temporary = temporaryOf(file);
    const QString backup = backupOf(file);

    TORVELINA_TRY(fs_->createFolders(folder_));
    TORVELINA_TRY_ASSIGN(const QString encoded, EqPresetCodec::encode(preset));
    TORVELINA_TRY(fs_->writeDurably(temporary, encoded.toUtf8()));
    // The text is read back from the .tmp while the old preset is still in place, so a bad write
    // ends the save with nothing lost; the decoded copy is also what the caller gets.
    TORVELINA_TRY_ASSIGN(const QString writtenText, readText(temporary));
    TORVELINA_TRY_ASSIGN(EqStoredPreset written, EqPresetCodec::decode(writtenText));
    if (written.document().presetId() != id)
        return presetRepositoryError(PresetErrorKind::repository,
                                     QStringLiteral("Temporary preset verification returned a different ID"),
                                     temporary);
    TORVELINA_TRY(removeIfExists(backup));

    bool moved = false;
    // Between the two renames no preset file exists, only .bak and .tmp; a crash there is settled
    // by recoverInterruptedWrite(). The backup goes last, once the new file has its name.
    const auto replace = [&]() -> Result<void> {
        if (fs_->exists(file)) {
            TORVELINA_TRY(fs_->rename(file, backup));
            moved = true;
        }
        TORVELINA_TRY(fs_->rename(temporary, file));
        TORVELINA_TRY(removeIfExists(backup));
        return fs_->syncFolder(folder_);
    };
    const Result<void> replaced = replace();
    if (replaced) return written;
    // Rolls back only when the old file was moved away and nothing took its name. If a later step
    // failed, such as the folder flush, the new file is already in place and stays there.
    if (moved && !fs_->exists(file) && fs_->exists(backup)) {
        // When putting the old file back fails too, the next read restores the backup.
        (void)fs_->rename(backup, file);
    }
    return presetRepositoryError(PresetErrorKind::repository,
                                 QStringLiteral("Atomic preset replacement failed"), file, &replaced.error());
}

Result<std::optional<EqStoredPreset>> EqPresetFiles::readIfExists(const QString& id, UtcMicros now) const {
    Result<EqStoredPreset> found = read(id, now);
    if (found) return std::optional<EqStoredPreset>(std::move(found).value());
    if (presetErrorKind(found.error()) == PresetErrorKind::notFound) return std::optional<EqStoredPreset>();
    return found.error();
}

Result<EqStoredPreset> EqPresetFiles::read(const QString& id, UtcMicros now) const {
    const QString file = presetFile(id);
    TORVELINA_TRY(recoverInterruptedWrite(id, now));
    if (!fs_->exists(file))
        return presetRepositoryError(PresetErrorKind::notFound, QStringLiteral("Preset file was not found"),
                                     file);
    const Result<QString> text = readText(file);
    if (!text)
        return presetRepositoryError(PresetErrorKind::repository,
                                     QStringLiteral("Preset file could not be read"), file, &text.error());
    Result<EqStoredPreset> decoded = decodeFor(text.value(), id, [&](const QString& payloadId) {
        return QStringLiteral("File ID ") + id + QStringLiteral(" does not match payload ID ") + payloadId;
    });
    if (!decoded) return quarantineFailure(file, decoded.error(), now);
    // Leftovers go only after the file has decoded. When it is corrupt, the return above leaves
    // them, and the next read can restore the preset from them.
    removeIfExistsBestEffort(temporaryOf(file));
    removeIfExistsBestEffort(backupOf(file));
    return decoded;
}

Result<void> EqPresetFiles::recoverInterruptedWrite(const QString& id, UtcMicros now) const {
    const QString file = presetFile(id);
    if (fs_->exists(file)) return {};
    const QString temporary = temporaryOf(file);
    const QString backup = backupOf(file);
    // The .tmp is tried before the .bak because it holds the newer edit, and save() moves the old
    // file away only after the .tmp has been flushed and checked.
    if (fs_->exists(temporary)) {
        const Result<QString> text = readText(temporary);
        if (!text)
            return presetRepositoryError(PresetErrorKind::repository,
                                         QStringLiteral("Interrupted temporary preset could not be read"),
                                         temporary, &text.error());
        const Result<EqStoredPreset> decoded = decodeFor(text.value(), id, [&](const QString&) {
            return QStringLiteral("Temporary payload ID does not match ") + id;
        });
        if (!decoded) {
            TORVELINA_TRY(quarantine(temporary, now));
            // With a backup present the corrupt .tmp is not yet a failure: it has left its name,
            // so the next check skips it and the backup is tried.
            if (!fs_->exists(backup))
                return presetRepositoryError(PresetErrorKind::corruptFile, kCorruptMessage, temporary,
                                             &decoded.error());
        }
        if (fs_->exists(temporary)) {
            const Result<void> restored = moveIntoPlace(temporary, file);
            if (!restored)
                return presetRepositoryError(
                    PresetErrorKind::repository,
                    QStringLiteral("Interrupted temporary preset could not be restored"), temporary,
                    &restored.error());
            removeIfExistsBestEffort(backup);
            return {};
        }
    }
    if (fs_->exists(backup)) {
        const Result<QString> text = readText(backup);
        if (!text)
            return presetRepositoryError(PresetErrorKind::repository,
                                         QStringLiteral("Backup preset could not be read"), backup,
                                         &text.error());
        const Result<EqStoredPreset> decoded = decodeFor(text.value(), id, [&](const QString&) {
            return QStringLiteral("Backup payload ID does not match ") + id;
        });
        if (!decoded) return quarantineFailure(backup, decoded.error(), now);
        const Result<void> restored = moveIntoPlace(backup, file);
        if (!restored)
            return presetRepositoryError(PresetErrorKind::repository,
                                         QStringLiteral("Backup preset could not be restored"), backup,
                                         &restored.error());
    }
    return {};
}

Result<void> EqPresetFiles::moveIntoPlace(const QString& from, const QString& to) const {
    TORVELINA_TRY(fs_->rename(from, to));
    return fs_->syncFolder(folder_);
}

Result<void> EqPresetFiles::quarantine(const QString& file, UtcMicros now) const {
    if (!fs_->exists(file)) return {};
    const QString folder = quarantineFolder();
    TORVELINA_TRY(fs_->createFolders(folder));
    QString stamp = formatUtcTimestamp(now);
    // Only the digits of the time are kept, so the name holds no separators from it. A rename
    // would replace an earlier file, so a taken name gets a counter: flat.json.S.corrupt, then
    // flat.json.S.1.corrupt for a stamp S.
    stamp.removeIf([](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); });
    const QString base = folder + QLatin1Char('/') + QFileInfo(file).fileName() + QLatin1Char('.') + stamp;
    QString target = base + QStringLiteral(".corrupt");
    for (int counter = 1; fs_->exists(target); ++counter)
        target = base + QLatin1Char('.') + QString::number(counter) + QStringLiteral(".corrupt");
    return moveIntoPlace(file, target);
}

Error EqPresetFiles::quarantineFailure(const QString& file, const Error& formatError, UtcMicros now) const {
    // When the move fails, its own error replaces the corrupt one, so the corruptFile kind means
    // that the file is out of the way.
    if (const Result<void> moved = quarantine(file, now); !moved) return moved.error();
    return presetRepositoryError(PresetErrorKind::corruptFile, kCorruptMessage, file, &formatError);
}

Result<void> EqPresetFiles::removeIfExists(const QString& file) const {
    if (fs_->exists(file)) return fs_->remove(file);
    return {};
}

void EqPresetFiles::removeIfExistsBestEffort(const QString& file) const {
    // A leftover temporary or backup file is harmless: the next read finds the preset file
    // first and tries the removal again.
    (void)removeIfExists(file);
}

}  // namespace torvelina::eq
