#include "app/features/library/data/library_repository_impl.h"

#include "app/core/logging/log.h"
#include "app/features/library/data/library_console.h"

#include <QHash>
#include <QSet>

#include <map>

namespace torvelina::library {

using playback::Track;
using store::BoxKey;
using store::RecordBox;

namespace {

// The box throws on a read once it is closed (at shutdown); asking first makes that a failure.
Result<void> openForReading(const store::Box<TrackModel>& box) {
    if (!box.raw().isOpen()) return Result<void>::failure(store::kBoxClosedText);
    return {};
}

}  // namespace

LibraryRepositoryImpl::LibraryRepositoryImpl(std::shared_ptr<LocalMusicScanner> scanner,
                                             std::shared_ptr<store::Box<TrackModel>> box)
    : scanner_(std::move(scanner)), box_(std::move(box)) {}

Result<QList<Track>> LibraryRepositoryImpl::getAllTracks() const {
    TORVELINA_TRY(openForReading(*box_));
    QList<Track> tracks;
    const auto models = box_->values();
    tracks.reserve(qsizetype(models.size()));
    for (const auto& model : models) tracks.append(model->toEntity());
    return tracks;
}

QCoro::Task<Result<QList<Track>>> LibraryRepositoryImpl::scanMusic(ScanPass pass, PartialTracks onPartial,
                                                                   AbandonCheck abandoned) {
    // What is stored spares measurements, and stays for sources that cannot be reached.
    TORVELINA_CO_TRY_ASSIGN(QList<Track> stored, getAllTracks());
    auto scanning = scanner_->scanTracks(std::move(stored), pass, std::move(onPartial), abandoned);
    TORVELINA_CO_TRY_ASSIGN(QList<Track> found, co_await scanning);
    if (abandoned && abandoned()) co_return found;  // a newer scan stores its own result
    TORVELINA_CO_TRY(saveTracks(found));
    co_return found;
}

Result<void> LibraryRepositoryImpl::saveTracks(const QList<Track>& tracks) {
    // One track per file and CUE start: a file delivered twice is stored once, while the songs
    // of one sheet share the file but not the start.
    QSet<QString> seen;
    QList<const Track*> kept;
    kept.reserve(tracks.size());
    for (const Track& t : tracks) {
        const QString key = t.filePath + QLatin1Char('#') +
                            (t.cueStartMs ? QString::number(*t.cueStartMs) : QStringLiteral("null"));
        if (seen.contains(key)) continue;
        seen.insert(key);
        kept.append(&t);
    }
    if (kept.size() != tracks.size()) {
        LibraryConsole::library(QStringLiteral("сохраняю %1 из %2, дубликатов %3")
                                    .arg(kept.size())
                                    .arg(tracks.size())
                                    .arg(tracks.size() - kept.size()));
    }

    TORVELINA_TRY(openForReading(*box_));
    // Keyed by id; a later track of the same id replaces the earlier one.
    std::map<BoxKey, std::shared_ptr<const TrackModel>> table;
    for (const Track* t : kept) {
        table[BoxKey(t->id)] = std::make_shared<const TrackModel>(TrackModel::fromEntity(*t));
    }
    QSet<BoxKey> wanted;
    for (const auto& [key, model] : table) wanted.insert(RecordBox::storedKeyFor(key));
    std::vector<BoxKey> stale;
    for (const BoxKey& key : box_->keys()) {
        if (!wanted.contains(key)) stale.push_back(key);
    }

    std::vector<std::pair<BoxKey, std::shared_ptr<const TrackModel>>> entries(table.begin(), table.end());
    Result<void> written = box_->putAll(entries);
    if (written && !stale.empty()) written = box_->deleteAll(stale);
    // A full disk or a failing drive: the scan's result is not kept, and the log says so even when
    // nobody is looking at the window.
    if (!written)
        Log::error(QStringLiteral("Не удалось записать треки медиатеки в ") + box_->raw().dataFilePath(),
                   QString::fromStdString(written.errorMessage()));
    return written;
}

const std::vector<LibraryRepositoryImpl::SearchEntry>& LibraryRepositoryImpl::searchIndex() const {
    const std::int64_t at = box_->raw().bytesWritten();
    if (at != searchIndexAt_) {
        searchIndex_.clear();
        const auto models = box_->values();
        searchIndex_.reserve(models.size());
        for (const auto& m : models)
            searchIndex_.push_back({m->title.toLower(), m->artist.toLower(), m->album.toLower(), m});
        searchIndexAt_ = at;
    }
    return searchIndex_;
}

Result<QList<Track>> LibraryRepositoryImpl::searchTracks(const QString& query) const {
    TORVELINA_TRY(openForReading(*box_));
    const QString lowered = query.toLower();
    QList<Track> found;
    for (const SearchEntry& e : searchIndex()) {
        if (e.title.contains(lowered) || e.artist.contains(lowered) || e.album.contains(lowered)) {
            found.append(e.model->toEntity());
        }
    }
    return found;
}

Result<void> LibraryRepositoryImpl::deleteTrack(const QString& id) {
    TORVELINA_TRY(openForReading(*box_));
    if (!box_->containsKey(BoxKey(id))) return Result<void>::success();
    return box_->deleteKey(BoxKey(id));
}

}  // namespace torvelina::library
