#pragma once
// Playlist records as a damaged or foreign writer may leave them in the "playlists" box: the
// playlist record type, but a number where the name belongs. Written with a store of its own
// (the box must not be open elsewhere), so the bytes do not come from the program's writer.

#include "app/core/storage/record_store.h"
#include "app/core/storage/type_adapter.h"
#include "app/core/storage/typed_box.h"

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>

#include <memory>

namespace torvelina::testing {

struct WrongPlaylistRecord : store::StoredRecord {
    QString id;
};

class WrongPlaylistAdapter : public store::RecordTypeAdapter<WrongPlaylistRecord> {
public:
    int typeId() const override { return 3; }  // the playlist record's type id

protected:
    Result<void> writeRecord(store::RecordWriter& writer, const WrongPlaylistRecord& record) const override {
        store::FieldListWriter fields(writer, 3);
        TORVELINA_TRY(fields.field(0, record.id));
        TORVELINA_TRY(fields.field(1, std::int64_t(5)));
        TORVELINA_TRY(fields.field(3, QStringList{QStringLiteral("a")}));
        return {};
    }
    Result<std::shared_ptr<const WrongPlaylistRecord>> readRecord(
        store::RecordReader& reader) const override {
        TORVELINA_TRY_ASSIGN(const auto f, store::FieldTable::read(reader, "WrongPlaylistRecord"));
        auto r = std::make_shared<WrongPlaylistRecord>();
        TORVELINA_TRY_ASSIGN(r->id, f.requireText(0));
        return std::shared_ptr<const WrongPlaylistRecord>(std::move(r));
    }
};

// Adds one such record under `id` to the "playlists" box of `storageFolder`.
inline void addWrongPlaylistRecord(const QString& storageFolder, const QString& id) {
    store::RecordStore records(storageFolder);
    records.registerAdapter(std::make_shared<WrongPlaylistAdapter>());
    auto opened = records.openBox(QStringLiteral("playlists"));
    ASSERT_TRUE(opened.ok()) << opened.errorMessage();
    store::Box<WrongPlaylistRecord> box(opened.value());
    auto record = std::make_shared<WrongPlaylistRecord>();
    record->id = id;
    ASSERT_TRUE(box.put(store::BoxKey(id), record).ok());
    ASSERT_TRUE(records.closeBox(QStringLiteral("playlists")).ok());
}

}  // namespace torvelina::testing
