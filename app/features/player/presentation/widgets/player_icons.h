/*
 * Gives the player's widgets one shared set of compile-time icon constants, each a glyph name with
 * a style; inline lets several source files include them and still share a single definition.
 */
#pragma once
// Icons of the player page that the shared set does not hold.

#include "app/core/theme/material_icons.h"

namespace torvelina::player {

// PlayerControls shows this on the loop toggle unless the loop mode is one, when repeatOneIcon
// takes its place.
inline constexpr MaterialIcon repeatIcon{"repeat", MaterialIcon::Style::round};
inline constexpr MaterialIcon repeatOneIcon{"repeat_one", MaterialIcon::Style::round};
inline constexpr MaterialIcon shuffleIcon{"shuffle", MaterialIcon::Style::round};
inline constexpr MaterialIcon moreVertIcon{"more_vert", MaterialIcon::Style::round};
inline constexpr MaterialIcon fiberRecordIcon{"fiber_manual_record", MaterialIcon::Style::round};
// This and lyricsOutlinedIcon use the same glyph name and differ in style alone, as do the two
// stop icons.
inline constexpr MaterialIcon lyricsIcon{"lyrics", MaterialIcon::Style::round};
inline constexpr MaterialIcon lyricsOutlinedIcon{"lyrics", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon paletteIcon{"palette", MaterialIcon::Style::round};
inline constexpr MaterialIcon bedtimeIcon{"bedtime", MaterialIcon::Style::round};
inline constexpr MaterialIcon stopFilledIcon{"stop_circle", MaterialIcon::Style::round};
inline constexpr MaterialIcon stopOutlinedIcon{"stop_circle", MaterialIcon::Style::outlined};
inline constexpr MaterialIcon exitIcon{"exit_to_app", MaterialIcon::Style::round};
inline constexpr MaterialIcon alarmAddIcon{"alarm_add", MaterialIcon::Style::round};
inline constexpr MaterialIcon playlistPlayIcon{"playlist_play", MaterialIcon::Style::round};

}  // namespace torvelina::player
