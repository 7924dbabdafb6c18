/*
 * Sums up the music sources as one string built from file count, total bytes and newest
 * modification time. Single files are checked one by one, then the roots are walked, and both feed
 * the same three totals. It gives nothing as soon as a source turns out unreachable or only partly
 * read, because totals with a gap would look like a changed library.
 */
#include "app/features/library/data/scanner/library_fingerprint.h"

#include "app/features/library/data/files/file_status.h"
#include "app/features/library/data/scanner/audio_extensions.h"
#include "app/features/library/data/scanner/music_walk.h"
#include "app/features/library/domain/library_path.h"

#include <algorithm>
#include <cstdint>

namespace torvelina::library {

std::optional<QString> desktopFingerprintJob(const FingerprintInput& input) {
    std::int64_t count = 0;
    std::int64_t totalBytes = 0;
    std::int64_t newestMs = 0;
    const auto take = [&](std::int64_t size, std::int64_t modifiedMs) {
        ++count;
        totalBytes += size;
        newestMs = std::max(newestMs, modifiedMs);
    };

    for (const QString& file : input.files) {
        if (!isAcceptedAudioExtension(fileExtensionOf(file))) continue;
        const auto status = fileStatus(file);
        if (!status) {
            // A file whose folder is gone sits on an unplugged drive: the library is not known.
            if (!fileStatus(folderOf(file))) return std::nullopt;
            // The folder is still there, so the file itself is gone and simply drops out of the
            // totals.
            continue;
        }
        if (!status->isRegularFile) continue;
        take(status->sizeBytes, status->modifiedMs);
    }

    const MusicWalk walk = walkMusicRoots(input.roots, WalkStatus::read);
    for (const RootWalk& root : walk.roots) {
        if (root.reach == RootReach::partial) return std::nullopt;
        if (input.rootsConfigured && root.reach != RootReach::complete) return std::nullopt;
    }
    for (const WalkedFile& file : walk.files) take(file.status->sizeBytes, file.status->modifiedMs);
    // Files of 100 and 50 bytes, modified at 7 and 9, give "2:150:9".
    return QStringLiteral("%1:%2:%3").arg(count).arg(totalBytes).arg(newestMs);
}

}  // namespace torvelina::library
