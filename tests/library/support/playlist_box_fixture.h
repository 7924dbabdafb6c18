#pragma once
// A "playlists" box in a temporary storage folder, with helpers to store playlists and records
// that cannot be read as playlists.

#include "app/core/storage/record_store.h"
#include "app/core/storage/typed_box.h"
#include "app/features/library/data/models/playlist_model.h"
#include "app/features/playback/domain/entities/playlist.h"
#include "tests/app/support/box_test_support.h"
#include "tests/app/support/wrong_playlist_record.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace torvelina::library::testing {

inline playback::Playlist samplePlaylist(const QString& id, const QStringList& trackIds = {}) {
    playback::Playlist p;
    p.id = id;
    p.name = QStringLiteral("List ") + id;
    p.trackIds = trackIds;
    p.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    p.updatedAt = p.createdAt;
    return p;
}

class PlaylistBoxFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(storageFolder());
        store_ = std::make_unique<store::RecordStore>(storageFolder());
        torvelina::testing::registerApplicationAdapters(*store_);
        box_ = std::make_shared<store::Box<PlaylistModel>>(store_->openBox("playlists").value());
    }

    QString storageFolder() const { return dir_.filePath("storage"); }
    qint64 boxFileSize() const {
        return QFileInfo(storageFolder() + "/playlists" + store::BoxFiles::kDataExtension).size();
    }
    void put(const playback::Playlist& p) {
        ASSERT_TRUE(box_->put(store::BoxKey(p.id),
                              std::make_shared<const PlaylistModel>(PlaylistModel::fromEntity(p))));
    }
    // A record whose track ids hold a number: it decodes, but is no playlist.
    void putDamaged(const QString& id) {
        auto m = std::make_shared<PlaylistModel>(PlaylistModel::fromEntity(samplePlaylist(id)));
        m->trackIds = store::RecordValue(store::RecordValue::List{store::RecordValue(QStringLiteral("a")),
                                                                  store::RecordValue(std::int64_t(7))});
        ASSERT_TRUE(box_->put(store::BoxKey(id), m));
    }

    // A record whose name is a number; the box is opened again to read it.
    void putWrongField(const QString& id) {
        ASSERT_TRUE(store_->closeBox("playlists"));
        torvelina::testing::addWrongPlaylistRecord(storageFolder(), id);
        reopen(/*close=*/false);
    }
    void reopen(bool close = true) {
        if (close) {
            ASSERT_TRUE(store_->closeBox("playlists"));
        }
        auto opened = store_->openBox("playlists");
        ASSERT_TRUE(opened) << opened.errorMessage();
        box_ = std::make_shared<store::Box<PlaylistModel>>(opened.value());
    }

    QTemporaryDir dir_;
    std::unique_ptr<store::RecordStore> store_;
    std::shared_ptr<store::Box<PlaylistModel>> box_;
};

}  // namespace torvelina::library::testing
