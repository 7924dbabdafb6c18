/*
 * Forwards library requests to one shared repository and hands back its results unchanged, except
 * that an empty search is answered on the spot. The objects keep no other state, and each one's
 * shared pointer keeps the repository alive.
 */
#pragma once
// The four ways the library notifier reaches the track repository.

#include "app/features/library/domain/library_repository.h"

#include <memory>

namespace torvelina::library {

class ScanMusic {
public:
    explicit ScanMusic(std::shared_ptr<LibraryRepository> repository) : repository_(std::move(repository)) {}
    // A plain function that returns the repository's own task, so no coroutine frame here holds
    // `this`. Called without arguments, it asks for a full pass.
    QCoro::Task<Result<QList<playback::Track>>> call(ScanPass pass = ScanPass::full,
                                                     PartialTracks onPartial = {},
                                                     AbandonCheck abandoned = {}) const {
        return repository_->scanMusic(pass, std::move(onPartial), std::move(abandoned));
    }

private:
    std::shared_ptr<LibraryRepository> repository_;
};

class GetAllTracks {
public:
    explicit GetAllTracks(std::shared_ptr<LibraryRepository> repository)
        : repository_(std::move(repository)) {}
    Result<QList<playback::Track>> call() const { return repository_->getAllTracks(); }

private:
    std::shared_ptr<LibraryRepository> repository_;
};

class SearchTracks {
public:
    explicit SearchTracks(std::shared_ptr<LibraryRepository> repository)
        : repository_(std::move(repository)) {}
    // An empty query finds nothing, without reading the store.
    Result<QList<playback::Track>> call(const QString& query) const {
        // The empty list is a successful result, so callers get no error to handle for an empty
        // query.
        if (query.isEmpty()) return QList<playback::Track>();
        return repository_->searchTracks(query);
    }

private:
    std::shared_ptr<LibraryRepository> repository_;
};

class DeleteTrack {
public:
    explicit DeleteTrack(std::shared_ptr<LibraryRepository> repository)
        : repository_(std::move(repository)) {}
    // The result carries no value, only success or the error.
    Result<void> call(const QString& id) const { return repository_->deleteTrack(id); }

private:
    std::shared_ptr<LibraryRepository> repository_;
};

}  // namespace torvelina::library
