#pragma once
// The library's open record boxes. They have no value of their own: start-up overrides them
// with the boxes it opened.

#include "app/core/storage/record_store.h"
#include "app/core/storage/typed_box.h"
#include "app/features/library/data/models/playlist_model.h"
#include "app/features/library/data/models/track_model.h"
#include "platform/state/provider.h"

#include <memory>
#include <stdexcept>

namespace torvelina::library {

using TrackBox = std::shared_ptr<store::Box<TrackModel>>;
using PlaylistBox = std::shared_ptr<store::Box<PlaylistModel>>;

inline const Provider<TrackBox> trackBoxProvider{
    "trackBoxProvider",
    [](Ref&) -> TrackBox { throw std::logic_error("trackBoxProvider должен быть переопределен"); }};

inline const Provider<PlaylistBox> playlistBoxProvider{
    "playlistBoxProvider",
    [](Ref&) -> PlaylistBox { throw std::logic_error("playlistBoxProvider должен быть переопределен"); }};

// The record store of the storage folder, for boxes nobody is handed at start-up (the loudness
// store opens "track_loudness" from it by name).
inline const Provider<std::shared_ptr<store::RecordStore>> recordStoreProvider{
    "recordStoreProvider", [](Ref&) -> std::shared_ptr<store::RecordStore> {
        throw std::logic_error("recordStoreProvider must be overridden in main with the opened record store");
    }};

}  // namespace torvelina::library
