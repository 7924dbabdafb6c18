#pragma once
// Icons of the player page that the shared set does not hold.

#include "app/core/theme/material_icons.h"

namespace torvelina::player {

inline constexpr MaterialIcon repeatIcon{"repeat", MaterialIcon::Style::round};
inline constexpr MaterialIcon repeatOneIcon{"repeat_one", MaterialIcon::Style::round};
inline constexpr MaterialIcon shuffleIcon{"shuffle", MaterialIcon::Style::round};

}  // namespace torvelina::player
