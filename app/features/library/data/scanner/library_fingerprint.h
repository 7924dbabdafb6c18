#pragma once
// A cheap fingerprint of the music sources: how many audio files they hold, their total size and
// the newest modification time, from directory listings and file status alone. Start-up compares
// it with the one stored after its last scan and skips an unchanged library.

#include <QString>
#include <QStringList>

#include <optional>

namespace torvelina::library {

struct FingerprintInput {
    QStringList files;  // the single source files
    QStringList roots;  // the scan roots
    // The roots are the user's own folders, not the default music folders: one that cannot be
    // reached makes the fingerprint unknown rather than "no music there".
    bool rootsConfigured = false;
};

// "count:totalBytes:newestMs", or nothing when a configured source cannot be reached or a
// listing or status fails. Blocks; safe on any thread.
std::optional<QString> desktopFingerprintJob(const FingerprintInput& input);

}  // namespace torvelina::library
