#pragma once
// The desktop does not know the audio route: the watch delivers `unknown` once and ends.

#include <QCoroAsyncGenerator>

namespace torvelina {

enum class AudioRoute { unknown, bluetooth };

class AudioRouteService {
public:
    static QCoro::AsyncGenerator<AudioRoute> watch() { co_yield AudioRoute::unknown; }
};

}  // namespace torvelina
