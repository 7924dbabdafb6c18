// The providers that cloud_track_face_provider.h declares.
#include "app/features/cloud/presentation/providers/cloud_track_face_provider.h"

namespace torvelina::cloud {

// The artwork cache is given the shared client and the watched support directory, while each range
// source is made on demand from its url alone, with no length handed in.
const Provider<std::shared_ptr<CloudTrackFace>> cloudTrackFaceProvider{
    "cloudTrackFace", [](Ref& ref) {
        return std::make_shared<CloudTrackFace>(
            CloudArtworkCache(CloudHttpClient::shared(), ref.watch(appDirectoriesProvider).supportDirectory),
            [](const QUrl& url) {
                return std::unique_ptr<audio::ByteRangeSource>(std::make_unique<HttpRangeSource>(url));
            });
    }};

}  // namespace torvelina::cloud
