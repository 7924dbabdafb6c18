#pragma once
// Hands the hearing-profile EQ to the audio engine and logs the outcome; failures are logged,
// never passed on.

#include "platform/base/result.h"

#include <QCoroTask>

#include <map>
#include <memory>

namespace torvelina {

// What the service needs of the audio engine.
class DirizEraEqTarget {
public:
    virtual ~DirizEraEqTarget() = default;
    virtual QCoro::Task<Result<void>> setDirizEraEqBands(std::map<int, double> bandsDb) = 0;
    virtual QCoro::Task<Result<void>> clearDirizEraEq() = 0;
};

class EqualizerService {
public:
    explicit EqualizerService(std::shared_ptr<DirizEraEqTarget> engine) : engine_(std::move(engine)) {}

    QCoro::Task<void> applyDirizEraEq(std::map<int, double> bandsDb);
    QCoro::Task<void> clearDirizEraEq();

private:
    std::shared_ptr<DirizEraEqTarget> engine_;
};

}  // namespace torvelina
