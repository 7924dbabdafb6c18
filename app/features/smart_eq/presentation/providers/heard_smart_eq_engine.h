#pragma once
// The program's smart-EQ engine side: keeps what the studio hands it and passes each curve the
// user sets on a surface to the equalizer that plays. The first submission after loading only
// tells the engine what the studio holds (it comes without a smooth transition): the equalizer
// that plays keeps its own curve until the user changes the studio's.

#include "app/features/smart_eq/data/smart_eq_engine.h"
#include "app/features/smart_eq/presentation/providers/studio_sound_link.h"

#include <memory>

namespace torvelina::smart_eq {

class HeardSmartEqEngine final : public SmartEqEngine {
public:
    // No link: nothing is heard, only kept.
    explicit HeardSmartEqEngine(std::shared_ptr<StudioSoundLink> link) : link_(std::move(link)) {}

    QCoro::Task<Result<void>> setParametricEqDocument(std::optional<eq::EqDocument> document,
                                                      bool smoothTransition) override;
    QCoro::Task<Result<void>> setBassEnhancementEqBands(EqCurveDb bands, double level) override {
        return kept_.setBassEnhancementEqBands(std::move(bands), level);
    }
    QCoro::Task<Result<void>> setCrystalSoundEqBands(EqCurveDb bands, double level) override {
        return kept_.setCrystalSoundEqBands(std::move(bands), level);
    }

    const StoredSmartEqEngine& kept() const { return kept_; }

private:
    std::shared_ptr<StudioSoundLink> link_;
    StoredSmartEqEngine kept_;
};

}  // namespace torvelina::smart_eq
