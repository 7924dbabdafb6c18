#pragma once
// The library's tracks as stored: listing, scanning into the store, searching, deleting. The
// store is the truth; failures (a closed store, a failed write, a failed scan) reach the caller.

#include "app/features/library/domain/scan_pass.h"
#include "app/features/playback/domain/entities/track.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace torvelina::library {

// A scan's result the store did not take (a full disk, a failing drive): the message names the
// store's file; the code and reason stay the system's, so the user can be told why in words.
inline constexpr std::string_view kTracksNotStoredPrefix = "The library's tracks could not be stored in ";

inline Error tracksNotStored(const QString& file, const Error& cause) {
    return Error{std::string(kTracksNotStoredPrefix) + file.toStdString(), cause.code,
                 cause.reason.value_or(cause.message)};
}

// The store's file of a failure made by `tracksNotStored`; none for any other failure.
inline std::optional<QString> tracksNotStoredFile(const Error& error) {
    if (error.message.rfind(kTracksNotStoredPrefix, 0) != 0) return std::nullopt;
    return QString::fromStdString(error.message.substr(kTracksNotStoredPrefix.size()));
}

class LibraryRepository {
public:
    virtual ~LibraryRepository() = default;

    // Every stored track, ids ascending by UTF-16 code units; fails once the store is closed.
    virtual Result<QList<playback::Track>> getAllTracks() const = 0;
    // Scans the sources, stores the result as the whole content of the store and gives the tracks
    // found, or why the scan or the store failed.
    virtual QCoro::Task<Result<QList<playback::Track>>> scanMusic(ScanPass pass, PartialTracks onPartial,
                                                                  AbandonCheck abandoned) = 0;
    // The store holds exactly these tracks afterwards (one per file and CUE start).
    virtual Result<void> saveTracks(const QList<playback::Track>& tracks) = 0;
    // Stored tracks whose title, artist or album contains the query, ignoring letter case; fails
    // once the store is closed.
    virtual Result<QList<playback::Track>> searchTracks(const QString& query) const = 0;
    // Writes nothing for an id that is not stored.
    virtual Result<void> deleteTrack(const QString& id) = 0;
};

}  // namespace torvelina::library
