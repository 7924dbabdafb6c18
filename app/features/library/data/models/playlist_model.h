#pragma once
// The stored form of a `Playlist` in the "playlists" box (record type id 3), keyed by its id.

#include "app/core/storage/record_value.h"
#include "app/core/storage/type_adapter.h"
#include "app/features/playback/domain/entities/playlist.h"
#include "platform/base/result.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace torvelina::library {

struct PlaylistModel : store::StoredRecord {
    static constexpr int kTypeId = 3;

    QString id;
    QString name;
    std::optional<QString> description;
    // The list as stored; items that are not texts only fail when the playlist is used.
    store::RecordValue trackIds = QStringList();
    store::StoredDateTime createdAt;
    store::StoredDateTime updatedAt;
    std::optional<QString> coverPath;
    // Set when a stored record has a field of the wrong kind. The record then keeps its fields as
    // they were read, so rewriting the box loses nothing of it, and reads as no playlist: one
    // damaged playlist neither costs the others nor sets the whole box aside.
    std::optional<std::string> unreadable;
    std::vector<std::pair<int, store::RecordValue>> storedFields;

    static PlaylistModel fromEntity(const playback::Playlist& playlist);
    Result<playback::Playlist> toEntity() const;
};

class PlaylistModelAdapter : public store::RecordTypeAdapter<PlaylistModel> {
public:
    int typeId() const override { return PlaylistModel::kTypeId; }

protected:
    Result<void> writeRecord(store::RecordWriter& writer, const PlaylistModel& record) const override;
    Result<std::shared_ptr<const PlaylistModel>> readRecord(store::RecordReader& reader) const override;
};

}  // namespace torvelina::library
