#pragma once
// The signal path page's five steps and its verdict, worked out from the now-playing format and
// the facts of the path the sound takes: which decoder opened it, the rate it leaves at, what
// reshapes it on the way. The clean verdict only when nothing touches the samples.

#include "app/features/engine/domain/dynamic_audio_state.h"
#include "app/features/playback/domain/entities/now_playing_format.h"
#include "app/l10n/app_localizations.h"

#include <QString>

#include <optional>

namespace torvelina::player {

// What the page and the lamp read of the engine, the equalizer and the player.
struct SoundPathFacts {
    bool loaded = false;     // the native engine holds the item
    bool exclusive = false;  // it holds the device alone
    bool bitPerfect = false;
    qint64 outputRateHz = 0;  // the rate the engine sends out; 0 while it does not hold the item
    std::optional<QString> decoderName;
    bool equalizer = false;  // the equalizer's curve shapes the sound
    bool effects = false;    // an effect or the fixed gain runs in the engine
    bool gain = false;       // a volume below full, a track gain or the balance off centre
    bool operator==(const SoundPathFacts&) const = default;
};

struct SoundPathSources {
    const native_audio::DynamicAudioState* engine = nullptr;  // none while the engine has reported nothing
    bool eqActive = false;
    bool fixedGainRequested = false;
    double volume = 1.0;
    double balanceDb = 0.0;
};

SoundPathFacts soundPathFacts(const SoundPathSources& sources);

// A step's mark colours its value: none plain, good green, changed in the accent.
enum class StepMark { none, good, changed };

struct SignalPathStep {
    QString value;
    QString codecLine;  // empty: none
    StepMark mark = StepMark::none;
    bool operator==(const SignalPathStep&) const = default;
};

struct SignalPathSteps {
    SignalPathStep source, decoder, rate, processing, output;
    bool clean = true;
    QString verdict;
    bool operator==(const SignalPathSteps&) const = default;
};

SignalPathSteps signalPathSteps(const playback::NowPlayingFormat& format, const SoundPathFacts& facts,
                                const AppLocalizations& texts);

}  // namespace torvelina::player
