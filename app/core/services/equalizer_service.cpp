#include "app/core/services/equalizer_service.h"

#include "app/core/logging/log.h"

#include <exception>

namespace torvelina {

QCoro::Task<void> EqualizerService::applyDirizEraEq(std::map<int, double> bandsDb) {
    const auto count = bandsDb.size();
    try {
        co_await engine_.setDirizEraEqBands(std::move(bandsDb));
        Log::info(QStringLiteral("DirizERA EQ применён: %1 полос").arg(count));
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Ошибка применения DirizERA EQ: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> EqualizerService::clearDirizEraEq() {
    try {
        co_await engine_.clearDirizEraEq();
        Log::info(QStringLiteral("DirizERA EQ очищен"));
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Ошибка очистки DirizERA EQ: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace torvelina
