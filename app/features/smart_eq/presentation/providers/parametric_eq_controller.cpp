/*
 * Edits the parametric document on two paths. Finished edits go through commitWith, which
 * publishes the changed document and then commits it to the output along with a save function.
 * Drags and added nodes go through previewDocument, which publishes and schedules a push without
 * one. Every edit works on a copy of the node list from the current state, and both paths set
 * edited_, which keeps a load from replacing the user's work.
 */
#include "app/features/smart_eq/presentation/providers/parametric_eq_controller.h"

#include "app/core/utils/value_errors.h"
#include "app/features/eq/domain/eq_builtin_presets.h"
#include "app/features/eq/domain/eq_layers.h"
#include "app/features/smart_eq/data/stored_eq_document.h"
#include "app/features/smart_eq/domain/simple_eq_projection.h"

#include "platform/state/async_tasks.h"

#include <algorithm>
#include <chrono>

namespace torvelina::smart_eq {

namespace {

constexpr double kMinimumQuality = 0.1;
constexpr double kMaximumQuality = 18.0;
constexpr double kMinimumSlope = 0.1;
constexpr double kMaximumSlope = 1.0;

// These two give callers that are not coroutines themselves a finished task to return.
QCoro::Task<Result<void>> parametricRefused(Error error) { co_return error; }
QCoro::Task<Result<void>> parametricUnchanged() { co_return Result<void>::success(); }

double clampedFrequency(double frequencyHz) {
    return std::clamp(frequencyHz, ParametricEqController::kMinimumFrequencyHz,
                      ParametricEqController::kMaximumFrequencyHz);
}

double clampedGain(double gainDb) {
    return std::clamp(gainDb, -ParametricEqController::kMaximumGainDb, ParametricEqController::kMaximumGainDb);
}

// Works on its own copy of the list; an id that no node carries returns it unchanged.
QList<eq::EqParametricNode> withNode(QList<eq::EqParametricNode> nodes, const QString& id,
                                     const eq::EqParametricNode::Changes& changes) {
    for (eq::EqParametricNode& node : nodes)
        if (node.id == id) node = node.copyWith(changes);
    return nodes;
}

}  // namespace

ParametricEqController::ParametricEqController(std::shared_ptr<EqOutputRouter> router,
                                               std::shared_ptr<ParametricEqStore> store, Clock& clock)
    : Notifier(ParametricEqState::initial()),
      router_(router),
      store_(std::move(store)),
      clock_(clock),
      output_(std::move(router), EqSurface::parametric, clock) {}

// The task holds the controller through keepAlive, so self stays valid across its wait.
void ParametricEqController::startLoading() { startDetached(loadSteps(keepAlive(), this), "loading the parametric EQ"); }

QCoro::Task<> ParametricEqController::loadSteps(std::shared_ptr<void> alive, ParametricEqController* self) {
    // The stores read and write the preferences synchronously, so the document is in place
    // before the controller is handed out and no edit can come before it. (A wait here would
    // hold the controller until the event loop turns, and past the end of a run that never does.)
    if (self->disposed()) co_return;
    const eq::EqDocument loaded = self->store_->loadOrMigrate();
    if (self->disposed()) co_return;
    // An edit made meanwhile is the user's latest word: it stays, the stored document does not
    // replace it.
    if (self->edited_)
        self->setState(self->state().withLoading(false));
    else
        self->setState(ParametricEqState(loaded, false));
    // Reads the state again, so the output gets whichever document won above, the stored one or
    // the user's edit.
    auto submitted = self->output_.submitLoaded(self->state().document());
    co_await std::move(submitted);
    (void)alive;
}

// Sends the document already in the state, so callers publish first. The save function captures
// the store instead of this and so does not depend on the controller.
QCoro::Task<Result<void>> ParametricEqController::commit() {
    edited_ = true;
    std::shared_ptr<ParametricEqStore> store = store_;
    return output_.commit(state().document(), [store](const eq::EqDocument& document) { return store->save(document); });
}

QCoro::Task<Result<void>> ParametricEqController::commitWith(eq::EqDocument::Changes changes) {
    edited_ = true;
    try {
        // The new document is complete before setState is called, so when the values are refused
        // with an ArgumentError the published document stays as it was and the caller gets the
        // message as an error.
        eq::EqDocument next = state().document().copyWith(std::move(changes));
        setState(state().withDocument(std::move(next)));
    } catch (const ArgumentError& refused) {
        return parametricRefused(Error(refused.what()));
    }
    return commit();
}

void ParametricEqController::previewDocument(eq::EqDocument document) {
    edited_ = true;
    setState(state().withDocument(std::move(document)));
    // The output gets the document of this moment and a way to ask for the current one, so a push
    // that runs later can send the newest state instead of this snapshot.
    output_.schedulePush(state().document(), [this] { return state().document(); });
}

QCoro::Task<Result<void>> ParametricEqController::renameDocument(QString name) {
    return commitWith({.name = std::move(name)});
}

// An unknown id removes nothing, yet the document is still committed.
QCoro::Task<Result<void>> ParametricEqController::deleteNode(QString id) {
    QList<eq::EqParametricNode> nodes = state().document().parametricNodes();
    nodes.removeIf([&](const eq::EqParametricNode& node) { return node.id == id; });
    return commitWith({.parametricNodes = std::move(nodes)});
}

QCoro::Task<Result<void>> ParametricEqController::toggleNodeBypass(QString id) {
    QList<eq::EqParametricNode> nodes = state().document().parametricNodes();
    for (eq::EqParametricNode& node : nodes)
        if (node.id == id) node.enabled = !node.enabled;
    return commitWith({.parametricNodes = std::move(nodes)});
}

QCoro::Task<Result<void>> ParametricEqController::changeNodeType(QString id, eq::EqFilterType type) {
    return commitWith({.parametricNodes = withNode(state().document().parametricNodes(), id, {.type = type})});
}

void ParametricEqController::previewNode(const QString& id, std::optional<double> frequencyHz,
                                         std::optional<double> gainDb, std::optional<double> quality,
                                         std::optional<double> shelfSlope) {
    eq::EqParametricNode::Changes changes;
    if (frequencyHz) changes.frequencyHz = clampedFrequency(*frequencyHz);
    if (gainDb) changes.gainDb = clampedGain(*gainDb);
    if (quality) changes.quality = std::clamp(*quality, kMinimumQuality, kMaximumQuality);
    if (shelfSlope) changes.shelfSlope = std::clamp(*shelfSlope, kMinimumSlope, kMaximumSlope);
    const QList<eq::EqParametricNode> nodes = withNode(state().document().parametricNodes(), id, changes);
    previewDocument(state().document().copyWith({.parametricNodes = nodes}));
}

// The point dragged lies on the sum of all nodes, so the node gets only what the others do not
// already supply at that frequency. If they add up to +2 dB there and the point is dragged to +5
// dB, the node's gain becomes +3 dB. The node itself is taken out first, or its old gain would be
// subtracted as well.
void ParametricEqController::previewGraphNode(const QString& id, double frequencyHz, double gainDb) {
    if (!state().visualModel().hasCorrection(id)) return;
    const double f = clampedFrequency(frequencyHz);
    QList<eq::EqParametricNode> others = state().document().parametricNodes();
    others.removeIf([&](const eq::EqParametricNode& node) { return node.id == id; });
    const double level = eq::EqLayers::gainDbAt(others, f, SimpleEqProjection::kSampleRateHz);
    previewNode(id, f, clampedGain(gainDb - level));
}

// Adds a peak so that the whole curve meets the chosen point, within the gain limit: where the
// present nodes give -1 dB and the point is at +4 dB, the new node gets +5 dB before clamping.
// Returns the new id, or nothing when no correction slot is left.
std::optional<QString> ParametricEqController::addNodeAt(double frequencyHz, double gainDb) {
    if (state().remainingCorrectionSlots() < 1) return std::nullopt;
    const double f = clampedFrequency(frequencyHz);
    QList<eq::EqParametricNode> nodes = state().document().parametricNodes();
    const double level = eq::EqLayers::gainDbAt(nodes, f, SimpleEqProjection::kSampleRateHz);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            clock_.wallNow().time_since_epoch())
                            .count();
    // The counter keeps ids apart when two nodes are added within the same microsecond or the wall
    // clock is set back: 1500 microseconds with the counter at 3 gives fluid_1500_3.
    const QString id = QStringLiteral("fluid_%1_%2").arg(micros).arg(nodeCounter_++);
    nodes.append({id, eq::EqFilterType::peak, f, clampedGain(gainDb - level), 1.0, 1.0, true});
    previewDocument(state().document().copyWith({.parametricNodes = std::move(nodes)}));
    return id;
}

// The enabled flag is not among the changes, so resetting an equalizer that is off does not turn
// it on.
QCoro::Task<Result<void>> ParametricEqController::reset() {
    return commitWith({.name = QString::fromLatin1(kSmartEqDefaultName), .parametricNodes = QList<eq::EqParametricNode>{}});
}

QCoro::Task<Result<void>> ParametricEqController::applyBuiltinPreset(QString id) {
    const std::optional<eq::EqDocument> builtin = eq::EqBuiltinPresets::byId(id);
    // An unknown preset id counts as success and leaves the document, the output and edited_
    // untouched.
    if (!builtin) return parametricUnchanged();
    return commitWith({.name = builtin->name(), .enabled = true, .parametricNodes = builtin->parametricNodes()});
}

// Takes over the preset's name and nodes and switches the equalizer on, so that the choice is
// heard even if it was off.
QCoro::Task<Result<void>> ParametricEqController::applyUserPreset(eq::EqDocument preset) {
    QList<eq::EqParametricNode> nodes = preset.parametricNodes();
    // A preset without parametric nodes is converted from its graphic points. The two lists grow
    // together, so each gain keeps the index of its frequency. When the preset has nodes, its
    // graphic points are not used.
    if (nodes.isEmpty()) {
        QList<double> frequencies;
        QList<double> gains;
        for (const eq::EqPoint& point : preset.graphicPoints()) {
            frequencies.append(point.frequencyHz);
            gains.append(point.gainDb);
        }
        nodes = SimpleEqProjection::toParametricNodes(frequencies, gains);
    }
    return commitWith({.name = preset.name(), .enabled = true, .parametricNodes = std::move(nodes)});
}

QCoro::Task<Result<void>> ParametricEqController::setEnabled(bool enabled) {
    // Setting the present value again neither saves nor pushes, and does not count as an edit that
    // would hold back a loaded document.
    if (enabled == state().document().enabled()) return parametricUnchanged();
    return commitWith({.enabled = enabled});
}

}  // namespace torvelina::smart_eq
