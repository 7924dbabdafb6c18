#pragma once
// `cloudTrackFaceProvider`: the artwork of tracks that play from cloud links, with its cache.

#include "app/features/cloud/data/cloud_track_face.h"
#include "platform/state/provider.h"

#include <memory>

namespace torvelina::cloud {

inline const Provider<std::shared_ptr<CloudTrackFace>> cloudTrackFaceProvider{
    "cloudTrackFace", [](Ref&) { return std::make_shared<CloudTrackFace>(); }};

}  // namespace torvelina::cloud
