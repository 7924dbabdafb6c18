/*
 * Chooses the text shown for an entry: its title, or else a name cut from its path.
 */
#include "app/core/playlist/playlist_entry.h"

#include "app/core/utils/unicode_trim.h"

namespace torvelina::playlist {

QString PlaylistEntry::displayName() const {
    if (const QString trimmed = trimmedText(title); !trimmed.isEmpty()) return trimmed;
    const qsizetype query = path.indexOf(QLatin1Char('?'));
    const QString beforeQuery = query < 0 ? path : path.left(query);
    // The later separator wins: "C:\Music/a.mp3" gives "a.mp3". Without any, -1 + 1 keeps the
    // whole text.
    const qsizetype slash =
        std::max(beforeQuery.lastIndexOf(QLatin1Char('/')), beforeQuery.lastIndexOf(QLatin1Char('\\')));
    const QString name = beforeQuery.mid(slash + 1);
    return name.isEmpty() ? path : name;
}

}  // namespace torvelina::playlist
