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

extern const Provider<TrackBox> trackBoxProvider;

extern const Provider<PlaylistBox> playlistBoxProvider;

// The record store of the storage folder, for boxes nobody is handed at start-up (the loudness
// store opens "track_loudness" from it by name).
extern const Provider<std::shared_ptr<store::RecordStore>> recordStoreProvider;

}  // namespace torvelina::library
