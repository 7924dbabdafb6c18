/*
 * Passes each request to the engine, waits for it and turns the result into a log line, so the
 * caller's task completes the same way after success and failure.
 */
#include "app/core/services/equalizer_service.h"

#include "app/core/logging/log.h"

namespace torvelina {

QCoro::Task<void> EqualizerService::applyDirizEraEq(std::map<int, double> bandsDb) {
    // Counted now, since the map is moved into the engine call before the log line needs its size.
    const auto count = bandsDb.size();
    // The local copy keeps the engine alive across the wait, even if the service is destroyed
    // meanwhile.
    const auto engine = engine_;
    auto applying = engine->setDirizEraEqBands(std::move(bandsDb));
    if (const Result<void> applied = co_await std::move(applying); applied)
        Log::info(QStringLiteral("DirizERA EQ применён: %1 полос").arg(count));
    else
        Log::error(QStringLiteral("Ошибка применения DirizERA EQ: ") +
                   QString::fromStdString(applied.errorMessage()));
}

QCoro::Task<void> EqualizerService::clearDirizEraEq() {
    const auto engine = engine_;
    auto clearing = engine->clearDirizEraEq();
    if (const Result<void> cleared = co_await std::move(clearing); cleared)
        Log::info(QStringLiteral("DirizERA EQ очищен"));
    else
        Log::error(QStringLiteral("Ошибка очистки DirizERA EQ: ") +
                   QString::fromStdString(cleared.errorMessage()));
}

}  // namespace torvelina
