#pragma once
// Helpers for record box tests: a store with the application's record types in a temporary
// folder, and raw access to box files.

#include "app/core/storage/record_store.h"
#include "app/features/alarm/data/models/alarm_model.h"
#include "app/features/audio_dna/data/models/hearing_profile_model.h"
#include "app/features/library/data/models/playlist_model.h"
#include "app/features/library/data/models/track_model.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace torvelina::testing {

inline void registerApplicationAdapters(store::RecordStore& store) {
    store.registerAdapter(std::make_shared<library::TrackModelAdapter>());
    store.registerAdapter(std::make_shared<audio_dna::HearingProfileModelAdapter>());
    store.registerAdapter(std::make_shared<audio_dna::FrequencyTestResultModelAdapter>());
    store.registerAdapter(std::make_shared<library::PlaylistModelAdapter>());
    store.registerAdapter(std::make_shared<alarm::AlarmCategoryAdapter>());
    store.registerAdapter(std::make_shared<alarm::AlarmModelAdapter>());
}

inline QByteArray readFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline bool writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

inline std::shared_ptr<library::TrackModel> sampleTrackModel(const QString& id,
                                                             const QString& title = QStringLiteral("Song")) {
    auto m = std::make_shared<library::TrackModel>();
    m->id = id;
    m->title = title;
    m->artist = QStringLiteral("Artist");
    m->album = QStringLiteral("Album");
    m->filePath = id;
    m->durationInSeconds = 187;
    m->genre = QStringLiteral("Jazz");
    m->year = 1999;
    return m;
}

}  // namespace torvelina::testing
