#pragma once
// Edits the studio's parametric document. Previews and adds change the state at once and reach
// the output through throttled live pushes; every other edit ends with a commit, which hands the
// document to the router and then saves it. The document is loaded (migrated when needed) right
// after construction; a load that ends after the user's first edit keeps the edit.

#include "app/features/eq/domain/eq_document.h"
#include "app/features/smart_eq/data/parametric_eq_store.h"
#include "app/features/smart_eq/presentation/providers/eq_output_router.h"
#include "app/features/smart_eq/presentation/providers/parametric_eq_state.h"
#include "app/features/smart_eq/presentation/providers/surface_output.h"

#include "platform/base/result.h"
#include "platform/state/clock.h"
#include "platform/state/notifier.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace torvelina::smart_eq {

class ParametricEqController : public Notifier<ParametricEqState> {
public:
    static constexpr double kMinimumFrequencyHz = 20.0;
    static constexpr double kMaximumFrequencyHz = 20000.0;
    static constexpr double kMaximumGainDb = 12.0;

    ParametricEqController(std::shared_ptr<EqOutputRouter> router, std::shared_ptr<ParametricEqStore> store,
                           Clock& clock = Clock::system());
    // Loads after this call returns (on the event loop); the provider calls it once.
    void startLoading();

    QCoro::Task<Result<void>> renameDocument(QString name);
    QCoro::Task<Result<void>> deleteNode(QString id);
    QCoro::Task<Result<void>> toggleNodeBypass(QString id);
    QCoro::Task<Result<void>> changeNodeType(QString id, eq::EqFilterType type);
    // Each given value within its range (20..20000 Hz, ±12 dB, Q 0.1..18, slope 0.1..1).
    void previewNode(const QString& id, std::optional<double> frequencyHz = {}, std::optional<double> gainDb = {},
                     std::optional<double> quality = {}, std::optional<double> shelfSlope = {});
    // Moves a correction so that the total curve passes through (frequency, gain).
    void previewGraphNode(const QString& id, double frequencyHz, double gainDb);
    // A new correction putting the total curve at (frequency, gain); none when no slot is left.
    std::optional<QString> addNodeAt(double frequencyHz, double gainDb);
    QCoro::Task<Result<void>> reset();
    QCoro::Task<Result<void>> applyBuiltinPreset(QString id);
    QCoro::Task<Result<void>> applyUserPreset(eq::EqDocument preset);
    QCoro::Task<Result<void>> setEnabled(bool enabled);
    QCoro::Task<Result<void>> toggleEnabled() { return setEnabled(!state().document().enabled()); }
    // Submits the current document smoothly and saves it.
    QCoro::Task<Result<void>> commit();

protected:
    void onDispose() override { output_.cancel(); }

private:
    static QCoro::Task<> loadSteps(std::shared_ptr<void> alive, ParametricEqController* self);
    // Replaces the document and commits; a refused document fails before the state changes.
    QCoro::Task<Result<void>> commitWith(eq::EqDocument::Changes changes);
    void previewDocument(eq::EqDocument document);

    std::shared_ptr<EqOutputRouter> router_;
    std::shared_ptr<ParametricEqStore> store_;
    Clock& clock_;
    SurfaceOutput output_;
    int nodeCounter_ = 0;
    bool edited_ = false;
};

}  // namespace torvelina::smart_eq
