#pragma once
// The stored form of a `Track` in the "tracks" box (record type id 0), keyed by the track id.

#include "app/core/storage/record_value.h"
#include "app/core/storage/type_adapter.h"
#include "app/features/playback/domain/entities/track.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace torvelina::library {

struct TrackModel : store::StoredRecord {
    static constexpr int kTypeId = 0;

    QString id;
    QString title;
    QString artist;
    QString album;
    QString filePath;
    std::int64_t durationInSeconds = 0;
    std::optional<QString> albumArtPath;
    std::optional<QString> genre;
    std::optional<std::int64_t> year;
    std::optional<std::int64_t> discNumber;
    std::optional<std::int64_t> trackNumber;
    std::optional<std::int64_t> cueStartMs;
    std::optional<std::int64_t> cueEndMs;

    static TrackModel fromEntity(const playback::Track& track);
    // The URL lists empty, HLS off, no added date.
    playback::Track toEntity() const;
    bool operator==(const TrackModel&) const = default;
};

class TrackModelAdapter : public store::RecordTypeAdapter<TrackModel> {
public:
    int typeId() const override { return TrackModel::kTypeId; }

protected:
    Result<void> writeRecord(store::RecordWriter& writer, const TrackModel& record) const override;
    Result<std::shared_ptr<const TrackModel>> readRecord(store::RecordReader& reader) const override;
};

}  // namespace torvelina::library
