/*
 * Opens a record store over a folder and hands back its track box, either as it stands or filled
 * with a list of tracks. Filling goes through opening first, so both ways register the adapter
 * before the box is opened. A failed open or write is thrown as std::runtime_error with the
 * store's message.
 */
#include "bench/library/track_box_fixture.h"

#include <QDir>

#include <algorithm>
#include <stdexcept>

namespace torvelina::bench {

TrackBoxFixture TrackBoxFixture::open(const QString& folder) {
    QDir().mkpath(folder);
    TrackBoxFixture fixture;
    fixture.store = std::make_shared<store::RecordStore>(folder);
    fixture.store->registerAdapter(std::make_shared<library::TrackModelAdapter>());
    auto opened = fixture.store->openBox(QStringLiteral("tracks"));
    if (!opened) throw std::runtime_error(opened.errorMessage());
    fixture.box = std::make_shared<store::Box<library::TrackModel>>(opened.value());
    return fixture;
}

TrackBoxFixture TrackBoxFixture::create(const QString& folder, const QList<playback::Track>& tracks) {
    TrackBoxFixture fixture = open(folder);
    std::vector<std::pair<store::BoxKey, std::shared_ptr<const library::TrackModel>>> entries;
    entries.reserve(std::size_t(tracks.size()));
    for (const playback::Track& t : tracks) {
        entries.emplace_back(store::BoxKey(t.id),
                             std::make_shared<const library::TrackModel>(library::TrackModel::fromEntity(t)));
    }
    // In key order, as the track repository stores a library.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (auto put = fixture.box->putAll(entries); !put) throw std::runtime_error(put.errorMessage());
    return fixture;
}

void TrackBoxFixture::close() {
    // The box is closed through its raw handle and let go before the store. After the resets a
    // second call finds no box to close.
    if (box) (void)box->raw().close();
    box.reset();
    store.reset();
}

}  // namespace torvelina::bench
