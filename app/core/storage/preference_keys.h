/*
 * Pairs each fixed key, or the beginning of a key family, with a value type in constants under
 * prefs, and lists those constants again in one array that preferenceKeyFor searches. Code that
 * knows its setting uses the constant and calls key(), adding the variable part for a family. Code
 * that starts from a key text gets the entry, and with it the type, from preferenceKeyFor. A
 * constant missing from the array still builds keys but is not found by that search, so both
 * places must change together. The table describes keys and holds no values.
 */
#pragma once
// Every key the application keeps in the preferences file, with its one type. Keys are written
// here without the store's prefix; three families are a fixed beginning and a variable part.

#include <QString>

#include <array>
#include <optional>

namespace torvelina {

// The kind of value that belongs to a key. Nothing here checks a value against it:
// preferenceKeyFor matches by name alone and hands the type back for its caller to act on.
enum class PreferenceType { boolean, integer, real, text, textList };

// A plain aggregate, so the constants below depend on the field order: name, type, family flag.
// Copies share the name pointer, which is why a name should be a string literal that lives as long
// as the program.
struct PreferenceKey {
    // Read as Latin-1 both here and in preferenceKeyFor, so names should stay plain ASCII.
    const char* name;
    PreferenceType type;
    bool isFamily;  // the name is the beginning of the key

    // Complete only for a fixed key. For a family it gives the bare beginning, which
    // preferenceKeyFor does not accept as a member.
    QString key() const { return QString::fromLatin1(name); }
    // The key of one member of a family: the beginning followed by the variable part.
    QString key(const QString& variablePart) const { return QString::fromLatin1(name) + variablePart; }
};

namespace prefs {

// The string is what identifies a stored value. A constant can be renamed freely, but changing its
// string makes preferenceKeyFor return none for the old key, and a value kept under that key is no
// longer reached through the constant.
inline constexpr PreferenceKey appLocalePreferenceV1{"app_locale_preference_v1", PreferenceType::text, false};
inline constexpr PreferenceKey playerSkinId{"player_skin_id", PreferenceType::text, false};
inline constexpr PreferenceKey playerStudioPreset{"player_studio_preset", PreferenceType::text, false};
inline constexpr PreferenceKey playerSkinRichness{"player_skin_richness", PreferenceType::text, false};
inline constexpr PreferenceKey playerSkinMonochrome{"player_skin_monochrome", PreferenceType::boolean, false};
// The closing underscore belongs to the beginning, so callers pass only what follows it:
// key("torvelina") gives "player_skin_accent_torvelina". Every member holds an integer.
inline constexpr PreferenceKey playerSkinAccentPrefix{"player_skin_accent_", PreferenceType::integer, true};
// The type says real but no range is recorded here, so limits have to be applied where the value
// is used. The same goes for the other numeric entries.
inline constexpr PreferenceKey playerVolume{"player_volume", PreferenceType::real, false};
inline constexpr PreferenceKey playerFullVolumeDefaultMigratedV1{"player_full_volume_default_migrated_v1",
                                                                 PreferenceType::boolean, false};
inline constexpr PreferenceKey playerSpeed{"player_speed", PreferenceType::real, false};
inline constexpr PreferenceKey playerStereoBalanceDb{"player_stereo_balance_db", PreferenceType::real, false};
inline constexpr PreferenceKey playerLoopMode{"player_loop_mode", PreferenceType::text, false};
// Independent of shuffleMode below: this is a boolean under "player_shuffle", that one a text
// under "shuffle_mode". Writing one leaves the other as it was.
inline constexpr PreferenceKey playerShuffle{"player_shuffle", PreferenceType::boolean, false};
inline constexpr PreferenceKey playerPhaseInvertLeft{"player_phase_invert_left", PreferenceType::boolean,
                                                     false};
inline constexpr PreferenceKey playerPhaseInvertRight{"player_phase_invert_right", PreferenceType::boolean,
                                                      false};
inline constexpr PreferenceKey playerFloatOutput{"player_float_output", PreferenceType::boolean, false};
// One text, not a textList, so several ids have to be packed into a single string by the code that
// writes them and unpacked by the code that reads them.
inline constexpr PreferenceKey playerTrackIds{"player_track_ids", PreferenceType::text, false};
// Stored apart from playerCurrentTrackId and playerTrackIds. Nothing in this table keeps the three
// in step, so code that changes one must consider the others.
inline constexpr PreferenceKey playerCurrentIndex{"player_current_index", PreferenceType::integer, false};
inline constexpr PreferenceKey playerCurrentTrackId{"player_current_track_id", PreferenceType::text, false};
inline constexpr PreferenceKey playerLastPosition{"player_last_position", PreferenceType::integer, false};
inline constexpr PreferenceKey audioDnaContourEnabledV1{"audio_dna_contour_enabled_v1",
                                                        PreferenceType::boolean, false};
// A whole number without a recorded unit; writer and reader must agree on it.
inline constexpr PreferenceKey crossfadeDuration{"crossfade_duration", PreferenceType::integer, false};
inline constexpr PreferenceKey volumeSchedule{"volume_schedule", PreferenceType::text, false};
inline constexpr PreferenceKey playerButtonRing{"player_button_ring", PreferenceType::text, false};
inline constexpr PreferenceKey shuffleMode{"shuffle_mode", PreferenceType::text, false};
inline constexpr PreferenceKey libraryFingerprint{"library_fingerprint", PreferenceType::text, false};
inline constexpr PreferenceKey libraryFavorites{"library_favorites", PreferenceType::text, false};
inline constexpr PreferenceKey librarySortType{"library_sort_type", PreferenceType::text, false};
inline constexpr PreferenceKey libraryFolderSortType{"library_folder_sort_type", PreferenceType::text, false};
// Has its own key beside libraryFolderSortDescending, just as the two sort types do, so each pair
// can hold different choices.
inline constexpr PreferenceKey librarySortDescending{"library_sort_descending", PreferenceType::boolean,
                                                     false};
inline constexpr PreferenceKey libraryFolderSortDescending{"library_folder_sort_descending",
                                                           PreferenceType::boolean, false};
// A real list of texts, unlike libraryFavorites, which is a single text. The two kinds are not
// interchangeable when reading or writing.
inline constexpr PreferenceKey librarySectionOrder{"library_section_order", PreferenceType::textList, false};
inline constexpr PreferenceKey libraryAlphabetIndexVisible{"library_alphabet_index_visible",
                                                           PreferenceType::boolean, false};
inline constexpr PreferenceKey libraryContinuePlaybackAcrossFolders{
    "library_continue_playback_across_folders", PreferenceType::boolean, false};
// A list under a longer name than desktopMusicFolder, which holds one text. The two keys can exist
// side by side.
inline constexpr PreferenceKey desktopMusicFoldersV1{"desktop_music_folders_v1", PreferenceType::textList,
                                                     false};
inline constexpr PreferenceKey desktopMusicFilesV1{"desktop_music_files_v1", PreferenceType::textList, false};
inline constexpr PreferenceKey desktopMusicSourcesConfiguredV1{"desktop_music_sources_configured_v1",
                                                               PreferenceType::boolean, false};
inline constexpr PreferenceKey desktopHiddenTrackPathsV1{"desktop_hidden_track_paths_v1",
                                                         PreferenceType::text, false};
inline constexpr PreferenceKey playHistoryV1{"play_history_v1", PreferenceType::text, false};
inline constexpr PreferenceKey folderResumeV1{"folder_resume_v1", PreferenceType::text, false};
// This name is also the beginning of "desktop_music_folders_v1". They stay apart because both are
// fixed keys and are compared whole; as a family, this entry would match the longer key too, and
// the result would depend on the array order.
inline constexpr PreferenceKey desktopMusicFolder{"desktop_music_folder", PreferenceType::text, false};
// The stored name starts with "windows_" although the constant does not. Several entries below
// differ in the same way, so search for the string as well as the constant when tracing a key.
inline constexpr PreferenceKey bitPerfectEnabledV1{"windows_bit_perfect_enabled_v1", PreferenceType::boolean,
                                                   false};
inline constexpr PreferenceKey bitPerfectDeviceV1{"windows_bit_perfect_device_v1", PreferenceType::text,
                                                  false};
inline constexpr PreferenceKey sidePaneTab{"windows_side_pane_tab", PreferenceType::text, false};
inline constexpr PreferenceKey sidePaneShowsLibrary{"windows_side_pane_shows_library",
                                                    PreferenceType::boolean, false};
// Separate from parametricEqVisualModeV1, which is also an integer but lies under
// "parametric_eq_visual_mode_v1".
inline constexpr PreferenceKey eqVisualMode{"windows_eq_visual_mode", PreferenceType::integer, false};
inline constexpr PreferenceKey eqSidePanelVisible{"windows_eq_side_panel_visible", PreferenceType::boolean,
                                                  false};
// The switch and the amount have separate keys, so turning the switch off need not lose the
// amount. The compressor, crystal sound, bass boost and reverb entries are split likewise.
inline constexpr PreferenceKey dynamicEqEnabled{"windows_dynamic_eq_enabled", PreferenceType::boolean, false};
inline constexpr PreferenceKey dynamicEqAmount{"windows_dynamic_eq_amount", PreferenceType::real, false};
inline constexpr PreferenceKey compressorEnabled{"windows_compressor_enabled", PreferenceType::boolean,
                                                 false};
inline constexpr PreferenceKey compressorAmount{"windows_compressor_amount", PreferenceType::real, false};
inline constexpr PreferenceKey crystalSoundEnabled{"crystal_sound_enabled", PreferenceType::boolean, false};
inline constexpr PreferenceKey crystalSoundIntensity{"crystal_sound_intensity", PreferenceType::real, false};
inline constexpr PreferenceKey bassBoostEnabled{"bass_boost_enabled", PreferenceType::boolean, false};
inline constexpr PreferenceKey bassBoostGain{"bass_boost_gain", PreferenceType::real, false};
inline constexpr PreferenceKey reverbEnabled{"reverb_enabled", PreferenceType::boolean, false};
inline constexpr PreferenceKey reverbIntensity{"reverb_intensity", PreferenceType::real, false};
inline constexpr PreferenceKey reverbPreset{"reverb_preset", PreferenceType::text, false};
inline constexpr PreferenceKey reverbDecayScale{"reverb_decay_scale", PreferenceType::real, false};
inline constexpr PreferenceKey loudnessNormEnabled{"loudness_norm_enabled", PreferenceType::boolean, false};
// An integer, while bassBoostGain is real, so code that handles both gains must not assume one
// type.
inline constexpr PreferenceKey loudnessNormGain{"loudness_norm_gain", PreferenceType::integer, false};
inline constexpr PreferenceKey peakGuardEnabled{"windows_peak_guard_enabled", PreferenceType::boolean, false};
inline constexpr PreferenceKey radioLastMode{"radio_last_mode", PreferenceType::text, false};
// The version ending is part of the key and is not interpreted: "radio_catalog_world_v1" finds no
// entry. A new version therefore needs its own constant and array element if the old key is to
// stay known.
inline constexpr PreferenceKey radioCatalogWorldV2{"radio_catalog_world_v2", PreferenceType::text, false};
inline constexpr PreferenceKey radioCatalogRussiaV2{"radio_catalog_russia_v2", PreferenceType::text, false};
inline constexpr PreferenceKey radioLastCatalogErrorV1{"radio_last_catalog_error_v1", PreferenceType::text,
                                                       false};
inline constexpr PreferenceKey radioFavoriteStationsV1{"radio_favorite_stations_v1", PreferenceType::text,
                                                       false};
// A list of texts, whereas radioFavoriteStationsV1 just above is one text.
inline constexpr PreferenceKey radioWarmedStationsV1{"radio_warmed_stations_v1", PreferenceType::textList,
                                                     false};
inline constexpr PreferenceKey radioScanOrderEnabledV1{"radio_scan_order_enabled_v1", PreferenceType::boolean,
                                                       false};
inline constexpr PreferenceKey radioLastNetworkProfileV1{"radio_last_network_profile_v1",
                                                         PreferenceType::text, false};
// The dot is part of the beginning: key("home") gives "radio_scan_snapshot_v1.home". Without the
// dot, "radio_scan_snapshot_v1" matches no entry.
inline constexpr PreferenceKey radioScanSnapshotV1Prefix{"radio_scan_snapshot_v1.", PreferenceType::text,
                                                         true};
inline constexpr PreferenceKey radioPlayDossierV1{"radio_play_dossier_v1", PreferenceType::text, false};
inline constexpr PreferenceKey radioRelayEnabledV1{"radio_relay_enabled_v1", PreferenceType::boolean, false};
inline constexpr PreferenceKey radioRelayBaseUrlV1{"radio_relay_base_url_v1", PreferenceType::text, false};
inline constexpr PreferenceKey radioRelayKeyV1{"radio_relay_key_v1", PreferenceType::text, false};
inline constexpr PreferenceKey lastRadioStation{"last_radio_station", PreferenceType::text, false};
// Shares no stored value with simpleEqDocumentV1; each document is one text under its own key.
inline constexpr PreferenceKey parametricEqDocumentV1{"parametric_eq_document_v1", PreferenceType::text,
                                                      false};
inline constexpr PreferenceKey simpleEqDocumentV1{"simple_eq_document_v1", PreferenceType::text, false};
inline constexpr PreferenceKey parametricEqUserPresetsV1{"parametric_eq_user_presets_v1",
                                                         PreferenceType::text, false};
// A textList, although parametricEqUserPresetsV1 beside it is a single text.
inline constexpr PreferenceKey parametricEqFavoritePresetsV1{"parametric_eq_favorite_presets_v1",
                                                             PreferenceType::textList, false};
inline constexpr PreferenceKey parametricEqVisualModeV1{"parametric_eq_visual_mode_v1",
                                                        PreferenceType::integer, false};
inline constexpr PreferenceKey eqSurfaceV1{"eq_surface_v1", PreferenceType::text, false};
// A stored smart-EQ document that no longer decoded, kept before a fresh one was written over it:
// the beginning, then "<its key>.<milliseconds since the epoch>".
inline constexpr PreferenceKey eqDocumentSetAsidePrefix{"eq_document_set_aside.", PreferenceType::text, true};
inline constexpr PreferenceKey currentEqPreset{"current_eq_preset", PreferenceType::text, false};
inline constexpr PreferenceKey customEqBands{"custom_eq_bands", PreferenceType::text, false};
inline constexpr PreferenceKey eqEnabled{"eq_enabled", PreferenceType::boolean, false};
// Dots have no special meaning to the lookup. This is a fixed key and must match in full, despite
// looking like the families that end in a dot.
inline constexpr PreferenceKey torvelinaCloudShelfV1{"torvelina.cloud_shelf.v1", PreferenceType::text, false};
inline constexpr PreferenceKey playOnLaunch{"play_on_launch", PreferenceType::boolean, false};
inline constexpr PreferenceKey quietDriving{"quiet_driving", PreferenceType::boolean, false};
inline constexpr PreferenceKey volumeSliderOnPlayer{"volume_slider_on_player", PreferenceType::boolean,
                                                    false};
inline constexpr PreferenceKey wavesOnSeekBar{"waves_on_seek_bar", PreferenceType::boolean, false};
inline constexpr PreferenceKey coverBlurOff{"cover_blur_off", PreferenceType::boolean, false};
inline constexpr PreferenceKey showRemainingTime{"show_remaining_time", PreferenceType::boolean, false};
inline constexpr PreferenceKey playWhenDacAppears{"play_when_dac_appears", PreferenceType::boolean, false};
inline constexpr PreferenceKey resumeAfterCall{"resume_after_call", PreferenceType::boolean, false};
inline constexpr PreferenceKey ignoreHeadsetPlay{"ignore_headset_play", PreferenceType::boolean, false};
inline constexpr PreferenceKey autoDirectOnDac{"auto_direct_on_dac", PreferenceType::boolean, false};
inline constexpr PreferenceKey playWhenHeadphonesAppear{"play_when_headphones_appear",
                                                        PreferenceType::boolean, false};
inline constexpr PreferenceKey volumeKeysSwitchTracks{"volume_keys_switch_tracks", PreferenceType::boolean,
                                                      false};
inline constexpr PreferenceKey libraryFolderArtFirst{"library_folder_art_first", PreferenceType::boolean,
                                                     false};
inline constexpr PreferenceKey ostirDsdGainDb{"ostir_dsd_gain_db", PreferenceType::real, false};
inline constexpr PreferenceKey startupSectionV1{"startup_section_v1", PreferenceType::text, false};
inline constexpr PreferenceKey startupLastIndexV1{"startup_last_index_v1", PreferenceType::integer, false};
// Not the same setting as loudnessNormEnabled: the strings "loudness_align_enabled" and
// "loudness_norm_enabled" are separate keys, each with its own boolean.
inline constexpr PreferenceKey loudnessAlignEnabled{"loudness_align_enabled", PreferenceType::boolean, false};
inline constexpr PreferenceKey loudnessTarget{"loudness_target", PreferenceType::text, false};
// Gives each variable part a boolean of its own: key("audio") gives "settings_section_open_audio".
// preferenceKeyFor accepts any non-empty ending, so it does not tell whether such a section
// exists.
inline constexpr PreferenceKey settingsSectionOpenPrefix{"settings_section_open_", PreferenceType::boolean,
                                                         true};
inline constexpr PreferenceKey updateLastCheckMs{"update_last_check_ms", PreferenceType::integer, false};
inline constexpr PreferenceKey updateSkippedBuild{"update_skipped_build", PreferenceType::integer, false};
}  // namespace prefs

// Holds copies of the constants above in the same order. The size is written out: an extra element
// does not compile until the number is raised, and raising it without adding one leaves a blank
// entry with a null name. No name occurs twice and no family's beginning starts another entry's
// name, so at most one entry fits a key and the order does not affect the result. A new key should
// keep it that way, because the search stops at the first match.
inline constexpr std::array<PreferenceKey, 107> kAllPreferenceKeys = {
    prefs::appLocalePreferenceV1,
    prefs::playerSkinId,
    prefs::playerStudioPreset,
    prefs::playerSkinRichness,
    prefs::playerSkinMonochrome,
    prefs::playerSkinAccentPrefix,
    prefs::playerVolume,
    prefs::playerFullVolumeDefaultMigratedV1,
    prefs::playerSpeed,
    prefs::playerStereoBalanceDb,
    prefs::playerLoopMode,
    prefs::playerShuffle,
    prefs::playerPhaseInvertLeft,
    prefs::playerPhaseInvertRight,
    prefs::playerFloatOutput,
    prefs::playerTrackIds,
    prefs::playerCurrentIndex,
    prefs::playerCurrentTrackId,
    prefs::playerLastPosition,
    prefs::audioDnaContourEnabledV1,
    prefs::crossfadeDuration,
    prefs::volumeSchedule,
    prefs::playerButtonRing,
    prefs::shuffleMode,
    prefs::libraryFingerprint,
    prefs::libraryFavorites,
    prefs::librarySortType,
    prefs::libraryFolderSortType,
    prefs::librarySortDescending,
    prefs::libraryFolderSortDescending,
    prefs::librarySectionOrder,
    prefs::libraryAlphabetIndexVisible,
    prefs::libraryContinuePlaybackAcrossFolders,
    prefs::desktopMusicFoldersV1,
    prefs::desktopMusicFilesV1,
    prefs::desktopMusicSourcesConfiguredV1,
    prefs::desktopHiddenTrackPathsV1,
    prefs::playHistoryV1,
    prefs::folderResumeV1,
    prefs::desktopMusicFolder,
    prefs::bitPerfectEnabledV1,
    prefs::bitPerfectDeviceV1,
    prefs::sidePaneTab,
    prefs::sidePaneShowsLibrary,
    prefs::eqVisualMode,
    prefs::eqSidePanelVisible,
    prefs::dynamicEqEnabled,
    prefs::dynamicEqAmount,
    prefs::compressorEnabled,
    prefs::compressorAmount,
    prefs::crystalSoundEnabled,
    prefs::crystalSoundIntensity,
    prefs::bassBoostEnabled,
    prefs::bassBoostGain,
    prefs::reverbEnabled,
    prefs::reverbIntensity,
    prefs::reverbPreset,
    prefs::reverbDecayScale,
    prefs::loudnessNormEnabled,
    prefs::loudnessNormGain,
    prefs::peakGuardEnabled,
    prefs::radioLastMode,
    prefs::radioCatalogWorldV2,
    prefs::radioCatalogRussiaV2,
    prefs::radioLastCatalogErrorV1,
    prefs::radioFavoriteStationsV1,
    prefs::radioWarmedStationsV1,
    prefs::radioScanOrderEnabledV1,
    prefs::radioLastNetworkProfileV1,
    prefs::radioScanSnapshotV1Prefix,
    prefs::radioPlayDossierV1,
    prefs::radioRelayEnabledV1,
    prefs::radioRelayBaseUrlV1,
    prefs::radioRelayKeyV1,
    prefs::lastRadioStation,
    prefs::parametricEqDocumentV1,
    prefs::simpleEqDocumentV1,
    prefs::parametricEqUserPresetsV1,
    prefs::parametricEqFavoritePresetsV1,
    prefs::parametricEqVisualModeV1,
    prefs::eqSurfaceV1,
    prefs::eqDocumentSetAsidePrefix,
    prefs::currentEqPreset,
    prefs::customEqBands,
    prefs::eqEnabled,
    prefs::torvelinaCloudShelfV1,
    prefs::playOnLaunch,
    prefs::quietDriving,
    prefs::volumeSliderOnPlayer,
    prefs::wavesOnSeekBar,
    prefs::coverBlurOff,
    prefs::showRemainingTime,
    prefs::playWhenDacAppears,
    prefs::resumeAfterCall,
    prefs::ignoreHeadsetPlay,
    prefs::autoDirectOnDac,
    prefs::playWhenHeadphonesAppear,
    prefs::volumeKeysSwitchTracks,
    prefs::libraryFolderArtFirst,
    prefs::ostirDsdGainDb,
    prefs::startupSectionV1,
    prefs::startupLastIndexV1,
    prefs::loudnessAlignEnabled,
    prefs::loudnessTarget,
    prefs::settingsSectionOpenPrefix,
    prefs::updateLastCheckMs,
    prefs::updateSkippedBuild,
};

// The entry a stored key belongs to (a family member matches its family), or none.
std::optional<PreferenceKey> preferenceKeyFor(const QString& key);

}  // namespace torvelina
