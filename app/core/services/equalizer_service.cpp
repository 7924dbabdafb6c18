#include "app/core/services/equalizer_service.h"

#include "app/core/logging/log.h"

#include <exception>

namespace torvelina {

QCoro::Task<void> EqualizerService::applyDirizEraEq(std::map<int, double> bandsDb) {
    const auto count = bandsDb.size();
    const auto engine = engine_;
    try {
        co_await engine->setDirizEraEqBands(std::move(bandsDb));
        Log::info(QStringLiteral("DirizERA EQ применён: %1 полос").arg(count));
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Ошибка применения DirizERA EQ: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> EqualizerService::clearDirizEraEq() {
    const auto engine = engine_;
    try {
        co_await engine->clearDirizEraEq();
        Log::info(QStringLiteral("DirizERA EQ очищен"));
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("Ошибка очистки DirizERA EQ: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace torvelina
