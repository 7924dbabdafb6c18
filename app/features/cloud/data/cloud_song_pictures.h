#pragma once
// Pictures inside cloud songs' tags, for a folder that has no cover: looked up in the artwork
// cache, else read by byte ranges and kept there. A song whose tags held no picture is remembered
// for the whole run, by every page, and never read again.

#include "app/core/network/cloud_artwork_cache.h"
#include "app/core/network/cloud_item.h"
#include "app/features/cloud/data/cloud_track_face.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QSet>

#include <functional>
#include <optional>

namespace torvelina::cloud {

class CloudSongPictures {
public:
    // A song's address, none when the cloud gave none.
    using AddressOf = std::function<QCoro::Task<Result<std::optional<QString>>>(CloudItem song)>;

    // Songs read per folder, and how many at a time.
    static constexpr qsizetype kMaxSongs = 100;
    static constexpr int kWorkers = 2;

    // A range reader of an address, with the listed length when one is known.
    using SourceOpener =
        std::function<std::unique_ptr<audio::ByteRangeSource>(const QUrl& url, std::optional<std::int64_t> knownLength)>;

    CloudSongPictures(CloudArtworkCache cache, SourceOpener open);

    // The picture's local path, or none. Never fails.
    QCoro::Task<std::optional<QString>> pictureFor(QString trackId, CloudItem song, AddressOf addressOf) const;

    // The run-wide keys of songs known to hold no picture.
    static QSet<QString>& misses();

private:
    CloudArtworkCache cache_;
    SourceOpener open_;
};

}  // namespace torvelina::cloud
