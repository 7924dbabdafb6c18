#pragma once
// What the smart EQ hands the playback side: the active surface's document and the bass and
// crystal curves of the player path. The program's engine keeps the latest of each; the studio
// decides what of it is heard. Tests put a recording engine in its place.

#include "app/core/services/enhancement_curve.h"
#include "app/features/eq/domain/eq_document.h"

#include "platform/base/result.h"

#include <QCoroTask>

#include <optional>

namespace torvelina::smart_eq {

class SmartEqEngine {
public:
    virtual ~SmartEqEngine() = default;
    // None when the surface has not submitted a document yet.
    virtual QCoro::Task<Result<void>> setParametricEqDocument(std::optional<eq::EqDocument> document,
                                                              bool smoothTransition) = 0;
    virtual QCoro::Task<Result<void>> setBassEnhancementEqBands(EqCurveDb bands, double level) = 0;
    virtual QCoro::Task<Result<void>> setCrystalSoundEqBands(EqCurveDb bands, double level) = 0;
};

// The program's engine side: keeps the latest document and curves.
class StoredSmartEqEngine final : public SmartEqEngine {
public:
    QCoro::Task<Result<void>> setParametricEqDocument(std::optional<eq::EqDocument> document,
                                                      bool smoothTransition) override;
    QCoro::Task<Result<void>> setBassEnhancementEqBands(EqCurveDb bands, double level) override;
    QCoro::Task<Result<void>> setCrystalSoundEqBands(EqCurveDb bands, double level) override;

    const std::optional<eq::EqDocument>& document() const { return document_; }
    const EqCurveDb& bassBands() const { return bassBands_; }
    const EqCurveDb& crystalBands() const { return crystalBands_; }

private:
    std::optional<eq::EqDocument> document_;
    EqCurveDb bassBands_;
    EqCurveDb crystalBands_;
};

}  // namespace torvelina::smart_eq
