/*
 * Computes the transport bar's texts, states and sizes from a player state, a volume or a width,
 * without keeping anything. The live test also decides the shown length, so a station has none
 * even if the player reports one.
 */
#include "app/features/desktop/domain/transport_rules.h"

#include <algorithm>
#include <cmath>

namespace torvelina {

QString formatTransportDuration(std::chrono::microseconds duration) {
    // Cuts off part seconds and raises negative times to zero: 187.9 s gives 187, shown as 3:07.
    const auto totalSeconds =
        std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    return QStringLiteral("%1:%2").arg(totalSeconds / 60).arg(totalSeconds % 60, 2, 10, QLatin1Char('0'));
}

bool isLiveTrack(const playback::PlayerState& state) {
    const auto& track = state.currentTrack();
    return track && track->id.startsWith(QLatin1String("radio_"));
}

std::chrono::microseconds shownTransportDuration(const playback::PlayerState& state) {
    if (isLiveTrack(state)) return {};
    return state.duration().value_or(std::chrono::microseconds{0});
}

LiveSignalState liveSignalStateOf(const playback::PlayerState& state) {
    // The order matters because several conditions can hold at once: a stream that is buffering
    // while playing must read as reconnecting.
    if (state.isReconnecting() || state.isRadioBuffering()) return LiveSignalState::reconnecting;
    if (state.errorMessage()) return LiveSignalState::error;
    if (state.isLoading()) return LiveSignalState::connecting;
    if (state.isPlaying()) return LiveSignalState::playing;
    return LiveSignalState::idle;
}

double muteButtonTarget(double volume) { return volume > 0 ? 0.0 : kUnmuteVolume; }

TransportVolumeIcon transportVolumeIcon(double volume) {
    if (volume <= 0) return TransportVolumeIcon::off;
    return volume >= 0.5 ? TransportVolumeIcon::up : TransportVolumeIcon::down;
}

QString transportVolumeText(double volume) {
    return QString::number(std::lround(std::clamp(volume, 0.0, 1.0) * 100)) + QLatin1Char('%');
}

TransportLayout TransportLayout::forWidth(double width) {
    if (width < 720) return {10, 20, 0, 0};
    if (width < 1050) return {12, 12, 190, 150};
    // Both widths grow with a fifth of the bar: 1500 gives 300 and 300, while from 1900 on they
    // stay at 340 and 380.
    return {18, 20, std::clamp(width / 5, 240.0, 340.0), std::clamp(width / 5, 190.0, 380.0)};
}

}  // namespace torvelina
