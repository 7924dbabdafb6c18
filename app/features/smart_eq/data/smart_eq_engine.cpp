/*
 * Keeps the latest document and band curves it is given and reports success at once. The setters
 * are not coroutines, so a value is in place when the call returns, whether or not the task is
 * awaited.
 */
#include "app/features/smart_eq/data/smart_eq_engine.h"

namespace torvelina::smart_eq {

namespace {

QCoro::Task<Result<void>> storedDone() { co_return Result<void>::success(); }

}  // namespace

// Passing no document clears the stored one.
QCoro::Task<Result<void>> StoredSmartEqEngine::setParametricEqDocument(std::optional<eq::EqDocument> document,
                                                                       bool /*smoothTransition*/) {
    document_ = std::move(document);
    return storedDone();
}

QCoro::Task<Result<void>> StoredSmartEqEngine::setBassEnhancementEqBands(EqCurveDb bands, double /*level*/) {
    bassBands_ = std::move(bands);
    return storedDone();
}

QCoro::Task<Result<void>> StoredSmartEqEngine::setCrystalSoundEqBands(EqCurveDb bands, double /*level*/) {
    crystalBands_ = std::move(bands);
    return storedDone();
}

}  // namespace torvelina::smart_eq
