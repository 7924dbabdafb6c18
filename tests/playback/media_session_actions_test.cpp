// The desktop's media commands reach the player's operations; malformed ones are refused.

#include "app/features/playback/presentation/providers/media_session_actions.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace torvelina::playback {
namespace {

using toolkit::EncodableMap;

// The handlers append to one shared list, so each case checks the operation, its converted
// argument and that no other operation ran along with it.
TEST(MediaSessionActions, EachActionReachesItsOperationAndMalformedOnesAreRefused) {
    QStringList calls;
    MediaSessionHandlers handlers;
    handlers.playPause = [&] { calls << "playPause"; };
    handlers.play = [&] { calls << "play"; };
    handlers.pause = [&] { calls << "pause"; };
    handlers.next = [&] { calls << "next"; };
    handlers.previous = [&] { calls << "previous"; };
    handlers.seek = [&](std::chrono::milliseconds at) { calls << QStringLiteral("seek %1").arg(at.count()); };
    handlers.setVolume = [&](double volume) { calls << QStringLiteral("volume %1").arg(volume); };

    struct Case {
        EncodableMap action;
        bool accepted;
        QString call;
    };
    // A position counts in milliseconds and may arrive as a 64-bit or a plain int, as 61500 and
    // 2500 do. A volume above the range is accepted but limited, so 3.0 becomes 1. A missing or
    // negative position, a volume given as text, an unknown name, an action that is not a string
    // and an empty map are refused.
    const std::vector<Case> cases{
        {{{"action", "playPause"}}, true, "playPause"},
        {{{"action", "play"}}, true, "play"},
        {{{"action", "pause"}}, true, "pause"},
        {{{"action", "next"}}, true, "next"},
        {{{"action", "previous"}}, true, "previous"},
        {{{"action", "seek"}, {"position", std::int64_t(61'500)}}, true, "seek 61500"},
        {{{"action", "seek"}, {"position", 2500}}, true, "seek 2500"},
        {{{"action", "setVolume"}, {"volume", 0.25}}, true, "volume 0.25"},
        {{{"action", "setVolume"}, {"volume", 3.0}}, true, "volume 1"},
        {{{"action", "seek"}}, false, ""},
        {{{"action", "seek"}, {"position", std::int64_t(-1)}}, false, ""},
        {{{"action", "setVolume"}, {"volume", "loud"}}, false, ""},
        {{{"action", "stop"}}, false, ""},
        {{{"action", 1}}, false, ""},
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        // Without this, the calls of earlier cases would be compared with the current one.
        calls.clear();
        EXPECT_EQ(MediaSessionActions::dispatch(c.action, handlers), c.accepted) << toolkit::toDebugString(c.action);
        // For a refused action the list must be empty: returning false is not enough if a handler
        // has already run.
        EXPECT_EQ(calls, c.call.isEmpty() ? QStringList() : QStringList{c.call}) << toolkit::toDebugString(c.action);
    }
}

}  // namespace
}  // namespace torvelina::playback
