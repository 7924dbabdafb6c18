#include "app/features/library/data/models/track_model.h"

namespace torvelina::library {

using store::FieldListWriter;
using store::FieldTable;

TrackModel TrackModel::fromEntity(const player::Track& t) {
    TrackModel m;
    m.id = t.id;
    m.title = t.title;
    m.artist = t.artist;
    m.album = t.album;
    m.filePath = t.filePath;
    m.durationInSeconds = t.durationInSeconds;
    m.albumArtPath = t.albumArtPath;
    m.genre = t.genre;
    m.year = t.year;
    m.discNumber = t.discNumber;
    m.trackNumber = t.trackNumber;
    m.cueStartMs = t.cueStartMs;
    m.cueEndMs = t.cueEndMs;
    return m;
}

player::Track TrackModel::toEntity() const {
    player::Track t;
    t.id = id;
    t.title = title;
    t.artist = artist;
    t.album = album;
    t.filePath = filePath;
    t.durationInSeconds = durationInSeconds;
    t.albumArtPath = albumArtPath;
    t.genre = genre;
    t.year = year;
    t.discNumber = discNumber;
    t.trackNumber = trackNumber;
    t.cueStartMs = cueStartMs;
    t.cueEndMs = cueEndMs;
    return t;
}

void TrackModelAdapter::writeRecord(store::RecordWriter& writer, const TrackModel& m) const {
    FieldListWriter fields(writer, 13);
    fields.field(0, m.id);
    fields.field(1, m.title);
    fields.field(2, m.artist);
    fields.field(3, m.album);
    fields.field(4, m.filePath);
    fields.field(5, m.durationInSeconds);
    fields.field(6, store::optionalValue(m.albumArtPath));
    fields.field(7, store::optionalValue(m.genre));
    fields.field(8, store::optionalValue(m.year));
    fields.field(9, store::optionalValue(m.discNumber));
    fields.field(10, store::optionalValue(m.trackNumber));
    fields.field(11, store::optionalValue(m.cueStartMs));
    fields.field(12, store::optionalValue(m.cueEndMs));
}

std::shared_ptr<const TrackModel> TrackModelAdapter::readRecord(store::RecordReader& reader) const {
    const FieldTable f = FieldTable::read(reader, "TrackModel");
    auto m = std::make_shared<TrackModel>();
    m->id = f.requireText(0);
    m->title = f.requireText(1);
    m->artist = f.requireText(2);
    m->album = f.requireText(3);
    m->filePath = f.requireText(4);
    m->durationInSeconds = f.requireInt(5);
    m->albumArtPath = f.optionalText(6);
    m->genre = f.optionalText(7);
    m->year = f.optionalInt(8);
    m->discNumber = f.optionalInt(9);
    m->trackNumber = f.optionalInt(10);
    m->cueStartMs = f.optionalInt(11);
    m->cueEndMs = f.optionalInt(12);
    return m;
}

}  // namespace torvelina::library
