/*
 * Works out the header's folder, queue position, menu and time texts from values passed in,
 * keeping no state. One folder helper serves both the current track and the queue count, so the
 * two agree on what a folder is. A queue position is computed first and worded in a second step,
 * where a folder count of 0 selects the short form.
 */
#include "app/features/player/domain/player_header_rules.h"

#include "app/features/player/domain/player_page_rules.h"
#include "app/l10n/app_localizations.h"

#include <QUrl>

namespace torvelina::player {

std::optional<QString> folderOfLocalPath(const QString& path) {
    if (path.isEmpty() || path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Refusing 0 as well as -1 leaves "/a.mp3" at the root without a folder, while "/m/a.mp3"
    // gives "/m".
    if (slash <= 0) return std::nullopt;
    return path.left(slash);
}

std::optional<QString> currentTrackFolder(const std::optional<playback::Track>& track) {
    if (!track) return std::nullopt;
    return folderOfLocalPath(track->filePath);
}

std::optional<QueuePosition> queuePosition(const QList<playback::Track>& queue, std::int64_t currentIndex) {
    const auto total = std::int64_t(queue.size());
    // This range check has to come before the list is indexed below.
    if (total < 2 || currentIndex < 0 || currentIndex >= total) return std::nullopt;
    QueuePosition position{.index = currentIndex + 1, .total = total};
    const auto folder = folderOfLocalPath(queue[qsizetype(currentIndex)].filePath);
    if (!folder) return position;
    std::int64_t count = 0;
    std::int64_t rank = 0;
    // The running count at the moment the loop meets the current index is the track's rank. For
    // folders A, B, A, A and index 2, the rank is 2 and the count 3.
    for (std::int64_t i = 0; i < total; ++i) {
        // Folders match by exact path, so a track in "/m/live" does not count towards "/m".
        if (folderOfLocalPath(queue[qsizetype(i)].filePath) != folder) continue;
        ++count;
        if (i == currentIndex) rank = count;
    }
    // A folder with a single track, or one that holds the whole queue, adds nothing to index and
    // total, so both folder fields stay 0.
    if (count > 1 && count < total && rank > 0) {
        position.inFolder = rank;
        position.folderCount = count;
    }
    return position;
}

QString queuePositionText(const QueuePosition& position, const AppLocalizations& texts) {
    if (position.folderCount > 0)
        return texts.queuePositionInFolder(position.inFolder, position.folderCount, position.total);
    return QStringLiteral("%1 / %2").arg(position.index).arg(position.total);
}

QString playerMenuKey(PlayerMenuItem item) {
    switch (item) {
    case PlayerMenuItem::papka: return QStringLiteral("papka");
    case PlayerMenuItem::record: return QStringLiteral("record");
    case PlayerMenuItem::lyrics: return QStringLiteral("lyrics");
    case PlayerMenuItem::skin: return QStringLiteral("skin");
    case PlayerMenuItem::sleep: return QStringLiteral("sleep");
    case PlayerMenuItem::stopAfter: return QStringLiteral("stopafter");
    case PlayerMenuItem::schedule: return QStringLiteral("schedule");
    case PlayerMenuItem::deleteTrack: return QStringLiteral("delete");
    case PlayerMenuItem::exit: return QStringLiteral("exit");
    }
    // Reached only for a value outside the enum. Without a default label, a compiler can warn when
    // a new item has no key.
    return {};
}

QList<PlayerMenuItem> playerMenuItems(const PlayerMenuFacts& facts) {
    QList<PlayerMenuItem> items;
    // Items for files and for stations exclude each other, and without a track neither kind
    // appears. The items in between are added in every case.
    const bool file = facts.hasTrack && !facts.radio;
    if (file && facts.hasFolder) items << PlayerMenuItem::papka;
    if (facts.hasTrack && facts.radio) items << PlayerMenuItem::record;
    items << PlayerMenuItem::lyrics << PlayerMenuItem::skin << PlayerMenuItem::sleep << PlayerMenuItem::stopAfter
          << PlayerMenuItem::schedule;
    if (file && facts.inLibrary) items << PlayerMenuItem::deleteTrack;
    items << PlayerMenuItem::exit;
    return items;
}

QString remainingTimeText(std::chrono::milliseconds remaining, const AppLocalizations& texts) {
    const auto totalSeconds = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
    const std::int64_t hours = totalSeconds / 3600;
    const std::int64_t totalMinutes = totalSeconds / 60;
    // For 3905 s the hours are 1 and the total minutes 65, which leaves 5 minutes; the 5 seconds
    // are dropped once the hour form is used.
    const std::int64_t minutes = totalMinutes - 60 * hours;
    const std::int64_t seconds = totalSeconds - 60 * totalMinutes;
    if (hours < 1) return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
    return texts.durationHmShort(hours, QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')));
}

QString recordingProgressText(std::int64_t seconds, std::int64_t bytes) {
    // Minutes are not wrapped at 60, so 3675 s with 3145728 bytes reads 61:15 and 3.0.
    const double megabytes = double(bytes) / 1048576.0;
    return QStringLiteral("%1:%2 · %3 МБ")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'))
        .arg(megabytes, 0, 'f', 1);
}

bool isLocalAlarmTrack(const playback::Track& track) {
    if (isRadioItem(track)) return false;
    const QUrl url(track.filePath.trimmed(), QUrl::StrictMode);
    // A path that does not parse as an address is a file name.
    if (!url.isValid()) return true;
    // A plain path has an empty scheme and a "file:" address has its own, so both count as local.
    const QString scheme = url.scheme().toLower();
    return scheme != QLatin1String("http") && scheme != QLatin1String("https");
}

}  // namespace torvelina::player
