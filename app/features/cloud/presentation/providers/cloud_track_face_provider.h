#pragma once
// `cloudTrackFaceProvider`: the pictures in the tags of playing cloud songs, with the artwork cache
// in the program's application-support folder.

#include "app/core/network/cloud_http_client.h"
#include "app/features/cloud/data/http_range_source.h"
#include "app/core/storage/app_directories_provider.h"
#include "app/features/cloud/data/cloud_track_face.h"
#include "platform/state/provider.h"

#include <memory>

namespace torvelina::cloud {

extern const Provider<std::shared_ptr<CloudTrackFace>> cloudTrackFaceProvider;

}  // namespace torvelina::cloud
