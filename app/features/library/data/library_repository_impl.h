#pragma once
// The library's only writer of the "tracks" box: scans through the scanner and stores what it
// found as the box's whole content.

#include "app/core/storage/typed_box.h"
#include "app/features/library/data/models/track_model.h"
#include "app/features/library/data/scanner/local_music_scanner.h"
#include "app/features/library/domain/library_repository.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace torvelina::library {

class LibraryRepositoryImpl final : public LibraryRepository {
public:
    LibraryRepositoryImpl(std::shared_ptr<LocalMusicScanner> scanner,
                          std::shared_ptr<store::Box<TrackModel>> box);

    Result<QList<playback::Track>> getAllTracks() const override;
    QCoro::Task<Result<QList<playback::Track>>> scanMusic(ScanPass pass, PartialTracks onPartial,
                                                          AbandonCheck abandoned) override;
    Result<void> saveTracks(const QList<playback::Track>& tracks) override;
    Result<QList<playback::Track>> searchTracks(const QString& query) const override;
    Result<void> deleteTrack(const QString& id) override;

private:
    // The three searched texts of each stored track, lower-cased once: a search then lower-cases
    // only its query. Rebuilt when the box has been written since.
    struct SearchEntry {
        QString title;
        QString artist;
        QString album;
        std::shared_ptr<const TrackModel> model;
    };
    const std::vector<SearchEntry>& searchIndex() const;

    std::shared_ptr<LocalMusicScanner> scanner_;
    std::shared_ptr<store::Box<TrackModel>> box_;
    mutable std::vector<SearchEntry> searchIndex_;
    mutable std::int64_t searchIndexAt_ = -1;  // the bytes the box had written when it was built
};

}  // namespace torvelina::library
