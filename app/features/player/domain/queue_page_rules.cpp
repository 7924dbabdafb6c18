/*
 * Builds the queue row's second line and computes scroll offsets from the fixed row height. Both
 * offset functions aim at the row before the current one, so that it stays in sight.
 */
#include "app/features/player/domain/queue_page_rules.h"

#include <algorithm>

namespace torvelina::player {

qsizetype konecPapki(const QString& path) { return path.lastIndexOf(QLatin1Char('/')); }

QString ispolnitelIPapka(const playback::Track& track) {
    const QString& artist = track.artist;
    const QString& path = track.filePath;
    if (path.isEmpty() || path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return artist;
    const qsizetype end = konecPapki(path);
    if (end <= 0) return artist;
    QString folder = path.left(end);
    // Keeps the last folder name only: "/music/live" becomes "live".
    if (const qsizetype parent = konecPapki(folder); parent >= 0) folder = folder.mid(parent + 1);
    folder = folder.trimmed();
    if (folder.isEmpty()) return artist;
    if (artist.isEmpty()) return folder;
    return artist + QStringLiteral("  \u00B7  ") + folder;
}

int queueRowTop(int index) { return index * kQueueRowExtent + kQueueTopBand; }

// For index 0 or -1 the computed top is negative and becomes 0.
int queueInitialOffset(int currentIndex) { return std::max(0, queueRowTop(currentIndex - 1)); }

std::optional<int> queueFollowOffset(int index, int offset, int viewport, int maxOffset) {
    if (index < 0) return std::nullopt;
    const int top = queueRowTop(index);
    // At offset 0 with a 400 high viewport, row 5 starts at 338, past the limit of 334, so the
    // list moves to 272.
    if (offset <= top && top <= offset + viewport - kQueueRowExtent) return std::nullopt;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    return std::clamp(queueRowTop(index - 1), 0, std::max(0, maxOffset));
}

}  // namespace torvelina::player
