#include "app/features/cloud/data/cloud_track_face.h"

namespace torvelina::cloud {

QCoro::Task<std::optional<QString>> CloudTrackFace::resolve(playback::Track) { co_return std::nullopt; }

}  // namespace torvelina::cloud
