#pragma once
// Helpers for record box tests: a store with the application's record types in a temporary
// folder, and raw access to box files.

#include "app/core/storage/record_store.h"
#include "app/features/alarm/data/models/alarm_model.h"
#include "app/features/audio_dna/data/models/hearing_profile_model.h"
#include "app/features/library/data/models/playlist_model.h"
#include "app/features/library/data/models/track_model.h"
#include "tests/support/fuzz_seed.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace torvelina::testing {

// The record types the program registers at start-up, in a RecordStore or an AdapterRegistry.
template <class Registry>
void registerApplicationAdapters(Registry& registry) {
    registry.registerAdapter(std::make_shared<library::TrackModelAdapter>());
    registry.registerAdapter(std::make_shared<audio_dna::HearingProfileModelAdapter>());
    registry.registerAdapter(std::make_shared<audio_dna::FrequencyTestResultModelAdapter>());
    registry.registerAdapter(std::make_shared<library::PlaylistModelAdapter>());
    registry.registerAdapter(std::make_shared<alarm::AlarmCategoryAdapter>());
    registry.registerAdapter(std::make_shared<alarm::AlarmModelAdapter>());
}

// The box files a test left behind, as seeds of the box fuzz targets.
inline void keepBoxFilesAsFuzzSeeds(const QString& folder) {
    for (const char* target : {"record_box", "record_box_frames"})
        testing_support::keepFuzzSeedFiles(target, folder.toStdString(), store::BoxFiles::kDataExtension);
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
