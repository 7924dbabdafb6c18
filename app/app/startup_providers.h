#pragma once
// What start-up hands to the providers: the open boxes and the loaded preferences. Each reader
// fails with its provider's text when start-up did not supply a value. This small holder stands
// in for the shared provider layer until the providers move onto it.

#include "app/core/storage/preferences_store.h"
#include "app/features/alarm/data/models/alarm_model.h"
#include "app/features/audio_dna/data/models/hearing_profile_model.h"
#include "app/features/library/data/models/playlist_model.h"
#include "app/features/library/data/models/track_model.h"
#include "app/features/library/data/record_store/record_store.h"
#include "app/features/library/data/record_store/typed_box.h"

#include <memory>

namespace torvelina {

struct ProviderOverrides {
    std::shared_ptr<store::Box<library::TrackModel>> trackBox;
    std::shared_ptr<store::Box<audio_dna::HearingProfileModel>> hearingProfileBox;
    std::shared_ptr<store::Box<library::PlaylistModel>> playlistBox;
    std::shared_ptr<store::Box<alarm::AlarmModel>> alarmBox;
    std::shared_ptr<PreferencesStore> sharedPreferences;
    // The store itself, for the boxes nobody is handed at start-up ("track_loudness").
    std::shared_ptr<store::RecordStore> recordStore;
};

class ProviderScope {
public:
    explicit ProviderScope(ProviderOverrides overrides = {}) : overrides_(std::move(overrides)) {}
    const ProviderOverrides& overrides() const { return overrides_; }

private:
    ProviderOverrides overrides_;
};

// Throw std::logic_error with the provider's text when not overridden.
store::Box<library::TrackModel>& trackBoxProvider(const ProviderScope& scope);
store::Box<audio_dna::HearingProfileModel>& hearingProfileBoxProvider(const ProviderScope& scope);
store::Box<library::PlaylistModel>& playlistBoxProvider(const ProviderScope& scope);
store::Box<alarm::AlarmModel>& alarmBoxProvider(const ProviderScope& scope);
PreferencesStore& sharedPreferencesProvider(const ProviderScope& scope);

}  // namespace torvelina
