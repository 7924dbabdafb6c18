#include "app/features/library/data/models/playlist_model.h"

#include "app/core/storage/record_format_error.h"

namespace torvelina::library {

using store::FieldListWriter;
using store::FieldTable;
using store::RecordValue;
using store::StoredDateTime;

PlaylistModel PlaylistModel::fromEntity(const player::Playlist& p) {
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

Result<player::Playlist> PlaylistModel::toEntity() const {
    if (unreadable)
        return Result<player::Playlist>::failure("PlaylistModel " + id.toStdString() + ": " + *unreadable);
    QStringList ids;
    if (const QStringList* texts = trackIds.get<QStringList>()) {
        ids = *texts;
    } else if (const RecordValue::List* any = trackIds.get<RecordValue::List>()) {
        for (const RecordValue& item : *any) {
            const QString* text = item.get<QString>();
            if (!text)
                return Result<player::Playlist>::failure("PlaylistModel " + id.toStdString() +
                                                         ": a track id is not a text");
            ids.push_back(*text);
        }
    } else if (!trackIds.is<QList<std::int64_t>>() || !trackIds.get<QList<std::int64_t>>()->isEmpty()) {
        return Result<player::Playlist>::failure("PlaylistModel " + id.toStdString() +
                                                 ": track ids are not texts");
    }
    player::Playlist p;
    p.id = id;
    p.name = name;
    p.description = description;
    p.trackIds = ids;
    p.createdAt = createdAt.toQDateTime();
    p.updatedAt = updatedAt.toQDateTime();
    p.coverPath = coverPath;
    return p;
}

void PlaylistModelAdapter::writeRecord(store::RecordWriter& writer, const PlaylistModel& m) const {
    if (m.unreadable) {
        FieldListWriter kept(writer, int(m.storedFields.size()));
        for (const auto& [index, value] : m.storedFields) kept.field(index, value);
        return;
    }
    FieldListWriter fields(writer, 7);
    fields.field(0, m.id);
    fields.field(1, m.name);
    fields.field(2, store::optionalValue(m.description));
    fields.field(3, m.trackIds);
    fields.field(4, m.createdAt);
    fields.field(5, m.updatedAt);
    fields.field(6, store::optionalValue(m.coverPath));
}

std::shared_ptr<const PlaylistModel> PlaylistModelAdapter::readRecord(store::RecordReader& reader) const {
    const FieldTable f = FieldTable::read(reader, "PlaylistModel");
    auto m = std::make_shared<PlaylistModel>();
    try {
        m->id = f.requireText(0);
        m->name = f.requireText(1);
        m->description = f.optionalText(2);
        m->trackIds = f.requireList(3);
        m->createdAt = f.requireDate(4);
        m->updatedAt = f.requireDate(5);
        m->coverPath = f.optionalText(6);
    } catch (const store::RecordFormatError& e) {
        auto kept = std::make_shared<PlaylistModel>();
        if (const QString* id = f.at(0).get<QString>()) kept->id = *id;
        kept->unreadable = e.what();
        kept->storedFields = f.fields();
        return kept;
    }
    return m;
}

}  // namespace torvelina::library
