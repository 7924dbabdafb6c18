#pragma once
// The embedded artwork of tracks that play from cloud links: read from the file by byte ranges and
// kept in the cloud artwork cache. Until the cloud folders arrive no track plays from a cloud link,
// so every track resolves to none.

#include "app/features/playback/domain/entities/track.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace torvelina::cloud {

class CloudTrackFace {
public:
    // The artwork image's path, or none (not a cloud track, no picture, tried already, failed).
    QCoro::Task<std::optional<QString>> resolve(playback::Track track);
};

}  // namespace torvelina::cloud
