/*
 * Converts playlists between the entity and a stored record of seven numbered fields. Saving goes
 * through fromEntity and writeRecord, loading through readRecord and toEntity. A record whose
 * fields do not fit travels the same path as a model marked unreadable: toEntity refuses it, and
 * writeRecord puts its raw fields back.
 */
#include "app/features/library/data/models/playlist_model.h"

#include "app/core/storage/record_format_error.h"

namespace torvelina::library {

using store::FieldListWriter;
using store::FieldTable;
using store::RecordValue;
using store::StoredDateTime;

PlaylistModel PlaylistModel::fromEntity(const playback::Playlist& p) {
    PlaylistModel m;
    m.id = p.id;
    m.name = p.name;
    m.description = p.description;
    m.trackIds = QStringList(p.trackIds);
    m.createdAt = StoredDateTime::fromQDateTime(p.createdAt);
    m.updatedAt = StoredDateTime::fromQDateTime(p.updatedAt);
    m.coverPath = p.coverPath;
    return m;
}

Result<playback::Playlist> PlaylistModel::toEntity() const {
    // Must come first: apart from the id, an unreadable model holds only defaults in its named
    // fields and would otherwise pass as a playlist with no name and no tracks.
    if (unreadable)
        return Result<playback::Playlist>::failure("PlaylistModel " + id.toStdString() + ": " + *unreadable);
    QStringList ids;
    // The ids may arrive in three forms. A text list is taken whole and a mixed list is checked
    // item by item. An integer list passes only when empty, as it then holds no wrong id: [] gives
    // a playlist without tracks, [4, 9] fails.
    if (const QStringList* texts = trackIds.get<QStringList>()) {
        ids = *texts;
    } else if (const RecordValue::List* any = trackIds.get<RecordValue::List>()) {
        for (const RecordValue& item : *any) {
            const QString* text = item.get<QString>();
            // One bad item fails the whole playlist instead of being dropped, so a later save
            // cannot quietly shorten the list.
            if (!text)
                return Result<playback::Playlist>::failure("PlaylistModel " + id.toStdString() +
                                                           ": a track id is not a text");
            ids.push_back(*text);
        }
    } else if (!trackIds.is<QList<std::int64_t>>() || !trackIds.get<QList<std::int64_t>>()->isEmpty()) {
        return Result<playback::Playlist>::failure("PlaylistModel " + id.toStdString() +
                                                   ": track ids are not texts");
    }
    playback::Playlist p;
    p.id = id;
    p.name = name;
    p.description = description;
    p.trackIds = ids;
    p.createdAt = createdAt.toQDateTime();
    p.updatedAt = updatedAt.toQDateTime();
    p.coverPath = coverPath;
    return p;
}

Result<void> PlaylistModelAdapter::writeRecord(store::RecordWriter& writer, const PlaylistModel& m) const {
    if (m.unreadable) {
        // The count and the indexes come from the record as read, so a record of nine fields is
        // written back with nine. Changes to the model's named members do not reach the file in
        // this case.
        FieldListWriter kept(writer, int(m.storedFields.size()));
        for (const auto& [index, value] : m.storedFields) TORVELINA_TRY(kept.field(index, value));
        return {};
    }
    // The count must equal the number of fields written below, and each index must match the one
    // readPlaylistFields uses.
    FieldListWriter fields(writer, 7);
    TORVELINA_TRY(fields.field(0, m.id));
    TORVELINA_TRY(fields.field(1, m.name));
    TORVELINA_TRY(fields.field(2, store::optionalValue(m.description)));
    TORVELINA_TRY(fields.field(3, m.trackIds));
    TORVELINA_TRY(fields.field(4, m.createdAt));
    TORVELINA_TRY(fields.field(5, m.updatedAt));
    TORVELINA_TRY(fields.field(6, store::optionalValue(m.coverPath)));
    return {};
}

namespace {

// Stops at the first field that does not fit, leaving the model partly filled.
Result<void> readPlaylistFields(const FieldTable& f, PlaylistModel& m) {
    TORVELINA_TRY_ASSIGN(m.id, f.requireText(0));
    TORVELINA_TRY_ASSIGN(m.name, f.requireText(1));
    TORVELINA_TRY_ASSIGN(m.description, f.optionalText(2));
    TORVELINA_TRY_ASSIGN(const RecordValue* trackIds, f.requireList(3));
    // Copied because the pointer comes from the table, which the model outlives. The kinds of the
    // items are left for toEntity to check.
    m.trackIds = *trackIds;
    TORVELINA_TRY_ASSIGN(m.createdAt, f.requireDate(4));
    TORVELINA_TRY_ASSIGN(m.updatedAt, f.requireDate(5));
    TORVELINA_TRY_ASSIGN(m.coverPath, f.optionalText(6));
    return {};
}

}  // namespace

Result<std::shared_ptr<const PlaylistModel>> PlaylistModelAdapter::readRecord(
    store::RecordReader& reader) const {
    // Only a mismatch in the fields leads to the kept form below; when the table itself cannot be
    // read, the error is returned.
    TORVELINA_TRY_ASSIGN(const FieldTable f, FieldTable::read(reader, "PlaylistModel"));
    auto m = std::make_shared<PlaylistModel>();
    // A playlist whose fields are not what this version expects is kept as it was read, so a
    // later write gives the file back its fields instead of losing the playlist.
    if (Result<void> read = readPlaylistFields(f, *m); !read) {
        // A fresh model, so that nothing from the partly filled one is carried over.
        auto kept = std::make_shared<PlaylistModel>();
        // Saved when field 0 is a text, so that toEntity's failure can name the playlist;
        // otherwise the id stays empty.
        if (const QString* id = f.at(0).get<QString>()) kept->id = *id;
        kept->unreadable = read.errorMessage();
        kept->storedFields = f.fields();
        return std::shared_ptr<const PlaylistModel>(std::move(kept));
    }
    return std::shared_ptr<const PlaylistModel>(std::move(m));
}

}  // namespace torvelina::library
