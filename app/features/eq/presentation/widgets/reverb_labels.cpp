/*
 * Picks the text for a reverb value by calling the matching getter of the given localizations.
 */
#include "app/features/eq/presentation/widgets/reverb_labels.h"

#include "app/l10n/app_localizations.h"

namespace torvelina {

QString reverbDecayLabel(ReverbDecay decay, const AppLocalizations& t) {
    switch (decay) {
    case ReverbDecay::shortDecay: return t.reverbDecayShort();
    case ReverbDecay::medium: return t.reverbDecayMedium();
    case ReverbDecay::longDecay: return t.reverbDecayLong();
    case ReverbDecay::cathedral: return t.reverbDecayCathedral();
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new one. A value outside the enumerators gives an empty string.
    return {};
}

QString reverbPresetLabel(ReverbPreset preset, const AppLocalizations& t) {
    switch (preset) {
    case ReverbPreset::room: return t.reverbPresetRoom();
    case ReverbPreset::hall: return t.reverbPresetHall();
    case ReverbPreset::concert: return t.reverbPresetConcert();
    case ReverbPreset::stadium: return t.reverbPresetStadium();
    }
    return {};
}

// The string is fetched at each call and not kept here, so text already shown must be asked for
// again after a language change.
QString reverbPresetDescription(ReverbPreset preset, const AppLocalizations& t) {
    switch (preset) {
    case ReverbPreset::room: return t.reverbPresetRoomDescription();
    case ReverbPreset::hall: return t.reverbPresetHallDescription();
    case ReverbPreset::concert: return t.reverbPresetConcertDescription();
    case ReverbPreset::stadium: return t.reverbPresetStadiumDescription();
    }
    return {};
}

}  // namespace torvelina
