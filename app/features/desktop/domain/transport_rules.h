#pragma once
// The desktop transport bar's rules: what counts as live, the shown length, the live signal
// state, the readouts' text, the mute button and the layout by width.

#include "app/features/desktop/domain/live_signal_state.h"
#include "app/features/playback/domain/entities/player_state.h"

#include <QString>

#include <chrono>

namespace torvelina {

// Whole minutes (not wrapped at an hour), ":" and two-digit seconds: 0:00, 3:07, 62:05.
QString formatTransportDuration(std::chrono::microseconds duration);

// The current track is a station or a stream line of an opened playlist file.
bool isLiveTrack(const playback::PlayerState& state);
// Zero while live, else the state's duration (zero when unknown).
std::chrono::microseconds shownTransportDuration(const playback::PlayerState& state);
// The first that applies: reconnecting, error, connecting, playing, idle.
LiveSignalState liveSignalStateOf(const playback::PlayerState& state);

// The mute button's new volume: 0 from any audible volume, 0.7 from silence (the volume before
// muting is not remembered).
inline constexpr double kUnmuteVolume = 0.7;
double muteButtonTarget(double volume);
enum class TransportVolumeIcon { off, down, up };
TransportVolumeIcon transportVolumeIcon(double volume);
// round(volume × 100) followed by "%".
QString transportVolumeText(double volume);

struct TransportLayout {
    double sideMargin = 0;
    double gap = 0;
    double trackInfoWidth = 0;  // 0: not shown
    double volumeWidth = 0;     // 0: not shown
    bool operator==(const TransportLayout&) const = default;

    static TransportLayout forWidth(double width);
};

}  // namespace torvelina
