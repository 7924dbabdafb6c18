#pragma once
// The player page's small decisions, kept apart from its widgets.

#include "app/features/playback/domain/entities/track.h"
#include "app/features/playback/domain/entities/player_button_ring.h"

#include <QString>

#include <optional>

namespace torvelina::player {

// A station's item: its id begins with "radio_".
bool isRadioItem(const std::optional<playback::Track>& track);
// The album key the title block's album action asks the library for; none without a track, for
// a station and for a track without an album.
std::optional<QString> albumToOpen(const std::optional<playback::Track>& track);
// The ring around previous and next: none for the "bench" skin, else the chosen one.
playback::PlayerButtonRing effectiveRing(const QString& skinId, playback::PlayerButtonRing chosen);

// Tells each new error message once: a message is told when it is present and differs from the
// one before it.
class ErrorOnce {
public:
    // Where to start from, without telling (the page coming back on screen).
    void reset(const std::optional<QString>& current) { last_ = current; }
    bool tell(const std::optional<QString>& message);

private:
    std::optional<QString> last_;
};

}  // namespace torvelina::player
