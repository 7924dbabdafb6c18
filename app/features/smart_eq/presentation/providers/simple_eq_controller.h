#pragma once
// Edits the studio's graphic document: slider previews reach the output through throttled live
// pushes; presets, reset, the band count and the switch end with a commit (submit, then save).
// The document is loaded (seeded from the parametric one when needed) right after construction;
// a load that ends after the user's first edit keeps the edit.

#include "app/features/eq/domain/eq_document.h"
#include "app/features/smart_eq/data/parametric_eq_store.h"
#include "app/features/smart_eq/data/simple_eq_store.h"
#include "app/features/smart_eq/presentation/providers/eq_output_router.h"
#include "app/features/smart_eq/presentation/providers/simple_eq_state.h"
#include "app/features/smart_eq/presentation/providers/surface_output.h"

#include "platform/base/result.h"
#include "platform/state/clock.h"
#include "platform/state/notifier.h"

#include <QCoroTask>

#include <memory>

namespace torvelina::smart_eq {

class SimpleEqController : public Notifier<SimpleEqState> {
public:
    static constexpr double kMaximumGainDb = 12.0;

    SimpleEqController(std::shared_ptr<EqOutputRouter> router, std::shared_ptr<ParametricEqStore> parametricStore,
                       std::shared_ptr<SimpleEqStore> store, Clock& clock = Clock::system());
    // Loads after this call returns (on the event loop); the provider calls it once.
    void startLoading();

    QCoro::Task<Result<void>> renameDocument(QString name);
    // The band's gain within ±12 dB; an index outside the bands or an unchanged gain does nothing.
    void previewBandGain(int index, double gainDb);
    QCoro::Task<Result<void>> applyBuiltinPreset(QString id);
    // Fits the document's curve onto the current bands, takes its name and switches on.
    QCoro::Task<Result<void>> applyCurveOf(eq::EqDocument document);
    QCoro::Task<Result<void>> setEnabled(bool enabled);
    QCoro::Task<Result<void>> toggleEnabled() { return setEnabled(!state().document().enabled()); }
    // Flat bands of the current mode, "TORVELINA EQ", keeping the id and the switch.
    QCoro::Task<Result<void>> reset();
    // Another graphic band count: the curve is carried onto the new bands. Other modes: nothing.
    QCoro::Task<Result<void>> setMode(eq::EqMode mode);
    QCoro::Task<Result<void>> commit();

protected:
    void onDispose() override { output_.cancel(); }

private:
    static QCoro::Task<> loadSteps(std::shared_ptr<void> alive, SimpleEqController* self);
    QCoro::Task<Result<void>> commitDocument(eq::EqDocument document);

    std::shared_ptr<ParametricEqStore> parametricStore_;
    std::shared_ptr<SimpleEqStore> store_;
    SurfaceOutput output_;
    bool edited_ = false;
};

}  // namespace torvelina::smart_eq
