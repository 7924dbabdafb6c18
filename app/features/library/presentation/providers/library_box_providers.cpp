// The providers that library_box_providers.h declares.
#include "app/features/library/presentation/providers/library_box_providers.h"

namespace torvelina::library {

// Reading this without an override throws, so a missed override shows at the first read instead of
// as a null box. The return type is spelled out because a lambda that only throws would deduce
// void.
const Provider<TrackBox> trackBoxProvider{
    "trackBoxProvider",
    [](Ref&) -> TrackBox { throw std::logic_error("trackBoxProvider должен быть переопределен"); }};

const Provider<PlaylistBox> playlistBoxProvider{
    "playlistBoxProvider",
    [](Ref&) -> PlaylistBox { throw std::logic_error("playlistBoxProvider должен быть переопределен"); }};

const Provider<std::shared_ptr<store::RecordStore>> recordStoreProvider{
    "recordStoreProvider", [](Ref&) -> std::shared_ptr<store::RecordStore> {
        throw std::logic_error("recordStoreProvider must be overridden in main with the opened record store");
    }};

}  // namespace torvelina::library
