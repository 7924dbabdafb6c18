#pragma once
// The track box of a benchmark, in a folder of its own.

#include "app/core/storage/record_store.h"
#include "app/core/storage/typed_box.h"
#include "app/features/library/data/models/track_model.h"

#include <QList>
#include <QString>

#include <memory>

namespace torvelina::bench {

struct TrackBoxFixture {
    std::shared_ptr<store::RecordStore> store;
    std::shared_ptr<store::Box<library::TrackModel>> box;

    // A store over `folder` holding the tracks, open.
    static TrackBoxFixture create(const QString& folder, const QList<playback::Track>& tracks);
    // The box as start-up opens it.
    static TrackBoxFixture open(const QString& folder);
    void close();
};

}  // namespace torvelina::bench
