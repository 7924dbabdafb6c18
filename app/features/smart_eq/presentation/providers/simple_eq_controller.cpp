/*
 * Turns edits of the graphic equalizer into new documents, publishes them as state and passes them
 * to the output. Committing edits go through commitDocument, which sets the state, and then
 * commit, which submits that state along with a callback that saves it. Slider previews skip the
 * commit: they change the state and schedule a live push, so nothing is saved until a commit
 * follows. Both routes set edited_, which the loading coroutine checks before it replaces the
 * document.
 */
#include "app/features/smart_eq/presentation/providers/simple_eq_controller.h"

#include "app/core/utils/value_errors.h"
#include "app/features/eq/domain/eq_builtin_presets.h"
#include "app/features/eq/domain/eq_frequency_sets.h"
#include "app/features/smart_eq/data/stored_eq_document.h"
#include "app/features/smart_eq/domain/simple_eq_projection.h"

#include "platform/state/async_tasks.h"

#include <algorithm>
#include <cmath>

namespace torvelina::smart_eq {

namespace {

// Gains closer than this count as equal, so repeated slider events at one position cause no new
// state and no push.
constexpr double kUnchangedBandGainDb = 1e-9;

QCoro::Task<Result<void>> simpleRefused(Error error) { co_return error; }
QCoro::Task<Result<void>> simpleUnchanged() { co_return Result<void>::success(); }

// Pairs gains with points by index and stops at the shorter list: points without a gain keep their
// own, and surplus gains are ignored.
QList<eq::EqPoint> withGains(QList<eq::EqPoint> points, const QList<double>& gains) {
    for (qsizetype i = 0; i < points.size() && i < gains.size(); ++i) points[i].gainDb = gains[i];
    return points;
}

QList<double> gainsOf(const QList<eq::EqPoint>& points) {
    QList<double> gains;
    for (const eq::EqPoint& point : points) gains.append(point.gainDb);
    return gains;
}

}  // namespace

SimpleEqController::SimpleEqController(std::shared_ptr<EqOutputRouter> router,
                                       std::shared_ptr<ParametricEqStore> parametricStore,
                                       std::shared_ptr<SimpleEqStore> store, Clock& clock)
    : Notifier(SimpleEqState::initial()),
      parametricStore_(std::move(parametricStore)),
      store_(std::move(store)),
      output_(std::move(router), EqSurface::simple, clock) {}

void SimpleEqController::startLoading() { startDetached(loadSteps(keepAlive(), this), "loading the graphic EQ"); }

// The alive parameter lives in the coroutine frame and keeps self valid until the submit has
// finished; disposal is a separate matter and is checked on its own.
QCoro::Task<> SimpleEqController::loadSteps(std::shared_ptr<void> alive, SimpleEqController* self) {
    // Synchronous up to the engine's answer, as the parametric controller's load.
    if (self->disposed()) co_return;
    std::shared_ptr<ParametricEqStore> parametric = self->parametricStore_;
    const eq::EqDocument loaded = self->store_->loadOrSeedFrom([parametric] { return parametric->loadOrMigrate(); });
    if (self->disposed()) co_return;
    // An edit made meanwhile stays: the stored document does not replace it.
    self->setState(self->edited_ ? self->state().withLoading(false) : SimpleEqState(loaded, false));
    // Submits the document now in the state rather than the loaded one, so an edit that was kept
    // is also what reaches the output.
    auto submitted = self->output_.submitLoaded(self->state().document());
    co_await std::move(submitted);
    (void)alive;
}

QCoro::Task<Result<void>> SimpleEqController::commit() {
    // Set here too because commit() is public: a direct call also has to stop a later load from
    // replacing the document.
    edited_ = true;
    std::shared_ptr<SimpleEqStore> store = store_;
    // The callback holds its own shared pointer to the store, so saving does not depend on the
    // controller's member.
    return output_.commit(state().document(), [store](const eq::EqDocument& document) { return store->save(document); });
}

QCoro::Task<Result<void>> SimpleEqController::commitDocument(eq::EqDocument document) {
    edited_ = true;
    // The state has to change before commit(), which takes its document from there.
    setState(state().withDocument(std::move(document)));
    return commit();
}

QCoro::Task<Result<void>> SimpleEqController::renameDocument(QString name) {
    try {
        // copyWith runs before commitDocument is entered, so a refused name leaves the state and
        // edited_ as they were and comes back as a failed result.
        return commitDocument(state().document().copyWith({.name = std::move(name)}));
    } catch (const ArgumentError& refused) {
        return simpleRefused(Error(refused.what()));
    }
}

void SimpleEqController::previewBandGain(int index, double gainDb) {
    const QList<eq::EqPoint>& points = state().document().graphicPoints();
    if (index < 0 || index >= points.size()) return;
    // A request of 15 dB becomes 12; if the band is already at 12, the next check ends the call.
    const double gain = std::clamp(gainDb, -kMaximumGainDb, kMaximumGainDb);
    if (std::abs(gain - points[index].gainDb) <= kUnchangedBandGainDb) return;
    QList<eq::EqPoint> next = points;
    next[index].gainDb = gain;
    edited_ = true;
    setState(state().withDocument(state().document().copyWith({.graphicPoints = std::move(next)})));
    // The second argument reads the state when it is called, so a delayed push can send the newest
    // gains instead of those of this call.
    output_.schedulePush(state().document(), [this] { return state().document(); });
}

QCoro::Task<Result<void>> SimpleEqController::applyBuiltinPreset(QString id) {
    std::optional<eq::EqDocument> builtin = eq::EqBuiltinPresets::byId(id);
    if (!builtin) return simpleUnchanged();
    return applyCurveOf(std::move(*builtin));
}

// Samples the given curve at the current band frequencies and puts the gains on the existing
// points, so this surface keeps its own mode and id whatever kind of document comes in.
QCoro::Task<Result<void>> SimpleEqController::applyCurveOf(eq::EqDocument document) {
    const QList<double> gains = SimpleEqProjection::fromDocument(document, state().bandFrequencies());
    return commitDocument(state().document().copyWith(
        {.name = document.name(), .enabled = true, .graphicPoints = withGains(state().document().graphicPoints(), gains)}));
}

QCoro::Task<Result<void>> SimpleEqController::setEnabled(bool enabled) {
    if (enabled == state().document().enabled()) return simpleUnchanged();
    return commitDocument(state().document().copyWith({.enabled = enabled}));
}

QCoro::Task<Result<void>> SimpleEqController::reset() {
    const eq::EqDocument& current = state().document();
    eq::EqDocument flat =
        eq::EqDocument::flat(current.mode(), QString::fromLatin1(kSmartEqDefaultName), current.presetId());
    // flat() is given mode, name and id but no switch, so the current one is copied over
    // afterwards.
    return commitDocument(flat.copyWith({.enabled = current.enabled()}));
}

// Going from 10 to 31 bands, the 10 gains are resampled at the 31 new frequencies and laid onto
// the 31 points of a flat document. Name, id and switch carry over.
QCoro::Task<Result<void>> SimpleEqController::setMode(eq::EqMode mode) {
    const eq::EqDocument& current = state().document();
    if (eq::familyOf(mode) != eq::EqFamily::graphic || mode == current.mode()) return simpleUnchanged();
    const QList<double> gains = SimpleEqProjection::resample(state().bandFrequencies(), gainsOf(current.graphicPoints()),
                                                             eq::EqFrequencySets::forMode(mode));
    const eq::EqDocument flat = eq::EqDocument::flat(mode, current.name(), current.presetId());
    return commitDocument(
        flat.copyWith({.enabled = current.enabled(), .graphicPoints = withGains(flat.graphicPoints(), gains)}));
}

}  // namespace torvelina::smart_eq
