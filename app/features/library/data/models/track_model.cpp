/*
 * Copies tracks between the entity and a stored record of thirteen numbered fields. Saving runs
 * fromEntity and then writeRecord, loading runs readRecord and then toEntity. The two conversions
 * must cover the same members, and the writer and reader must agree on each index.
 */
#include "app/features/library/data/models/track_model.h"

namespace torvelina::library {

using store::FieldListWriter;
using store::FieldTable;

// A new stored member has to be added here, in toEntity, in writeRecord with its count, and in
// readRecord; left out of one of them, its value is lost on the way.
TrackModel TrackModel::fromEntity(const playback::Track& t) {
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

playback::Track TrackModel::toEntity() const {
    playback::Track t;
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

Result<void> TrackModelAdapter::writeRecord(store::RecordWriter& writer, const TrackModel& m) const {
    // Thirteen fields, indexes 0 to 12; the count has to grow with every field added below.
    FieldListWriter fields(writer, 13);
    TORVELINA_TRY(fields.field(0, m.id));
    TORVELINA_TRY(fields.field(1, m.title));
    TORVELINA_TRY(fields.field(2, m.artist));
    TORVELINA_TRY(fields.field(3, m.album));
    TORVELINA_TRY(fields.field(4, m.filePath));
    TORVELINA_TRY(fields.field(5, m.durationInSeconds));
    TORVELINA_TRY(fields.field(6, store::optionalValue(m.albumArtPath)));
    TORVELINA_TRY(fields.field(7, store::optionalValue(m.genre)));
    TORVELINA_TRY(fields.field(8, store::optionalValue(m.year)));
    TORVELINA_TRY(fields.field(9, store::optionalValue(m.discNumber)));
    TORVELINA_TRY(fields.field(10, store::optionalValue(m.trackNumber)));
    // Absent and zero stay apart: a cueStartMs of 0 is written as the number 0, a missing one as
    // null.
    TORVELINA_TRY(fields.field(11, store::optionalValue(m.cueStartMs)));
    TORVELINA_TRY(fields.field(12, store::optionalValue(m.cueEndMs)));
    return {};
}

Result<std::shared_ptr<const TrackModel>> TrackModelAdapter::readRecord(store::RecordReader& reader) const {
    TORVELINA_TRY_ASSIGN(const FieldTable f, FieldTable::read(reader, "TrackModel"));
    auto m = std::make_shared<TrackModel>();
    // Fields 0 to 5 are required. One that is missing or of the wrong kind fails the whole record;
    // no raw copy is kept, unlike in PlaylistModelAdapter.
    TORVELINA_TRY_ASSIGN(m->id, f.requireText(0));
    TORVELINA_TRY_ASSIGN(m->title, f.requireText(1));
    TORVELINA_TRY_ASSIGN(m->artist, f.requireText(2));
    TORVELINA_TRY_ASSIGN(m->album, f.requireText(3));
    TORVELINA_TRY_ASSIGN(m->filePath, f.requireText(4));
    TORVELINA_TRY_ASSIGN(m->durationInSeconds, f.requireInt(5));
    // Fields 6 to 12 may be null and then leave their member empty.
    TORVELINA_TRY_ASSIGN(m->albumArtPath, f.optionalText(6));
    TORVELINA_TRY_ASSIGN(m->genre, f.optionalText(7));
    TORVELINA_TRY_ASSIGN(m->year, f.optionalInt(8));
    TORVELINA_TRY_ASSIGN(m->discNumber, f.optionalInt(9));
    TORVELINA_TRY_ASSIGN(m->trackNumber, f.optionalInt(10));
    TORVELINA_TRY_ASSIGN(m->cueStartMs, f.optionalInt(11));
    TORVELINA_TRY_ASSIGN(m->cueEndMs, f.optionalInt(12));
    // Handed out as a pointer to const, so holders share one model and a change means building a
    // new one.
    return std::shared_ptr<const TrackModel>(std::move(m));
}

}  // namespace torvelina::library
