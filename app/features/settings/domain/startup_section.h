#pragma once
// Which page the application opens on.

namespace torvelina {

enum class StartupSection { library, player, radio, followSound, lastVisited };

}  // namespace torvelina
