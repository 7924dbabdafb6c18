// The controller's document operations: nodes of the free-curve editor, the EQ switch, reset,
// built-in and user presets. Each waits for the start-up load, then changes the document and
// applies it (previews only change it).

#include "app/features/eq/presentation/providers/eq_controller.h"

#include "app/core/localization/error_text.h"
#include "app/core/logging/log.h"
#include "app/features/eq/domain/eq_builtin_presets.h"
#include "app/features/eq/domain/eq_layers.h"

#include <algorithm>
#include <chrono>

namespace torvelina {

using eq::EqDocument;
using eq::EqLayers;
using eq::EqParametricNode;

namespace {

// Bounds a frequency in Hz. Adding and dragging apply it before they measure the curve, so the
// gain is worked out at the frequency the node really gets: a request for 25000 Hz is measured and
// placed at 20000 Hz.
double clampFrequencyHz(double hz) { return std::clamp(hz, 20.0, 20000.0); }
// Bounds the node's own gain in dB, not the gain of the whole curve, which may go beyond 12 dB
// where several nodes add up.
double clampGainDb(double db) { return std::clamp(db, -12.0, 12.0); }
double clampQuality(double q) { return std::clamp(q, 0.1, 18.0); }

// The document with the node of that id changed (the others as they are).
EqDocument withNode(const EqDocument& document, const QString& id, const EqParametricNode::Changes& changes) {
    // Works on a copy of the list. An id that no node has leaves the nodes as they were, so a late
    // call for a deleted node changes nothing.
    QList<EqParametricNode> nodes = document.parametricNodes();
    for (EqParametricNode& node : nodes)
        if (node.id == id) node = node.copyWith(changes);
    // The fields not named here, such as the document's id and its switch, are carried over.
    return document.copyWith({.parametricNodes = std::move(nodes)});
}

}  // namespace

// Publishes the document and clears the error in one state change. It neither compiles nor saves:
// an operation that should be heard calls apply() afterwards.
void EqController::setDocument(EqDocument document) {
    publish({.document = std::move(document), .errorMessage = kClearError});
}

// ---- Nodes

QString EqController::addNode(double frequencyHz, double gainDb, double quality) {
    const EqDocument& document = state().document();
    // While the load runs, the state does not hold the stored document yet, so its node count says
    // nothing about the limit; addNodeNow checks again later. When the document is full, the
    // caller gets the id of an existing node instead of a new one.
    if (!holding() && document.parametricNodes().size() >= eq::controlCountOf(document.mode())) {
        const QList<EqParametricNode>& corrections = state().visualModel().correctionNodes;
        if (!corrections.isEmpty()) return corrections.last().id;
        // The id is empty when the document has no nodes at all.
        return document.parametricNodes().isEmpty() ? QString() : document.parametricNodes().last().id;
    }
    // The serial keeps ids apart when two nodes are added within the same microsecond: the second
    // one ends in _1 where the first ended in _0.
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(deps_.clock->wallNow().time_since_epoch())
            .count();
    const QString id = QStringLiteral("fluid_%1_%2").arg(micros).arg(nodeSerial_++);
    // The id is fixed before the node exists, so the caller can hold it while the operation waits.
    // The values are captured by copy because the operation may run after this call has returned.
    // If the loaded document turns out to be full, the id names no node.
    runOrHold([this, id, frequencyHz, gainDb, quality] { addNodeNow(id, frequencyHz, gainDb, quality); });
    return id;
}

void EqController::addNodeNow(const QString& id, double frequencyHz, double gainDb, double quality) {
    const EqDocument& document = state().document();
    QList<EqParametricNode> nodes = document.parametricNodes();
    // A node held during the load may find the loaded document already full.
    if (nodes.size() >= eq::controlCountOf(document.mode())) return;
    const double hz = clampFrequencyHz(frequencyHz);
    // A peak adds exactly its gain at its centre, so the curve then passes through `gainDb` there.
    const double base = EqLayers::gainDbAt(nodes, hz, state().sampleRateHz());
    nodes.append(
        {id, eq::EqFilterType::peak, hz, clampGainDb(gainDb - base), clampQuality(quality), 1.0, true});
    setDocument(document.copyWith({.parametricNodes = std::move(nodes)}));
}

void EqController::previewNode(const NodePreview& preview) {
    // Held previews share the queue with the other document operations, so a preview of a node
    // added during the load runs after the node has been added.
    runOrHold([this, preview] { previewNodeNow(preview); });
}

void EqController::previewNodeNow(const NodePreview& preview) {
    // A value missing from the preview stays unset in the changes, and the node keeps what it has.
    // The result is state only, to be heard with commitNodes.
    EqParametricNode::Changes changes;
    if (preview.frequencyHz) changes.frequencyHz = clampFrequencyHz(*preview.frequencyHz);
    if (preview.gainDb) changes.gainDb = clampGainDb(*preview.gainDb);
    if (preview.quality) changes.quality = clampQuality(*preview.quality);
    if (preview.shelfSlope) changes.shelfSlope = std::clamp(*preview.shelfSlope, 0.1, 1.0);
    setDocument(withNode(state().document(), preview.id, changes));
}

void EqController::previewGraphNode(const QString& id, double frequencyHz, double targetGainDb) {
    runOrHold([this, id, frequencyHz, targetGainDb] { previewGraphNodeNow(id, frequencyHz, targetGainDb); });
}

void EqController::previewGraphNodeNow(const QString& id, double frequencyHz, double targetGainDb) {
    // An id that is not among the visual model's correction nodes is ignored, and a standing error
    // text then stays as well.
    const QList<EqParametricNode>& corrections = state().visualModel().correctionNodes;
    if (std::none_of(corrections.begin(), corrections.end(),
                     [&](const EqParametricNode& node) { return node.id == id; }))
        return;
    const double hz = clampFrequencyHz(frequencyHz);
    // The dragged node is left out before the curve is measured, or its own gain would count
    // twice. With the others at 2 dB and a target of 6, it gets 4 dB; measured with itself
    // included, the base would already be 6 and the next pointer step would give it 0.
    QList<EqParametricNode> others = state().document().parametricNodes();
    others.removeIf([&](const EqParametricNode& node) { return node.id == id; });
    const double base = EqLayers::gainDbAt(others, hz, state().sampleRateHz());
    // The gain is clamped in previewNodeNow: a target of 6 dB over a base of -8 dB asks for 14 and
    // gets 12.
    previewNodeNow({.id = id, .frequencyHz = hz, .gainDb = targetGainDb - base});
}

QCoro::Task<> EqController::deleteNode(QString id) {
    // Keeps the controller alive across the suspensions below. Waiting operations are resumed on
    // disposal too, hence the check after the wait, before the state is touched.
    auto alive = keepAlive();
    co_await untilLoaded();
    if (disposed()) co_return;
    // The nodes are read after the wait, so the change is made to the loaded document.
    QList<EqParametricNode> nodes = state().document().parametricNodes();
    nodes.removeIf([&](const EqParametricNode& node) { return node.id == id; });
    setDocument(state().document().copyWith({.parametricNodes = std::move(nodes)}));
    co_await apply();
}

QCoro::Task<> EqController::toggleNodeBypass(QString id) {
    auto alive = keepAlive();
    co_await untilLoaded();
    if (disposed()) co_return;
    QList<EqParametricNode> nodes = state().document().parametricNodes();
    // The switch is flipped from its value after the wait, so two toggles held during the load
    // cancel each other.
    for (EqParametricNode& node : nodes)
        if (node.id == id) node.enabled = !node.enabled;
    setDocument(state().document().copyWith({.parametricNodes = std::move(nodes)}));
    co_await apply();
}

QCoro::Task<> EqController::changeNodeType(QString id, eq::EqFilterType type) {
    auto alive = keepAlive();
    co_await untilLoaded();
    if (disposed()) co_return;
    setDocument(withNode(state().document(), id, {.type = type}));
    co_await apply();
}

QCoro::Task<> EqController::commitNodes() {
    auto alive = keepAlive();
    co_await untilLoaded();
    if (disposed()) co_return;
    // Applies the document as the previews left it; previews held during the load arrived earlier
    // and have run by now.
    co_await apply();
}

// ---- The document and presets (the document keeps its id, so it is always saved to one file)

QCoro::Task<> EqController::setEnabled(bool enabled) {
    auto alive = keepAlive();
    co_await untilLoaded();
    if (disposed()) co_return;
    setDocument(state().document().copyWith({.enabled = enabled}));
    co_await apply();
}

QCoro::Task<> EqController::reset() {
    auto alive = keepAlive();
    co_await untilLoaded();
    if (disposed()) co_return;
    // The EQ switch survives a reset: a document that was off gets the default curve and stays
    // off.
    setDocument(EqState::defaultDocument().copyWith({.enabled = state().document().enabled()}));
    co_await apply();
}

QCoro::Task<> EqController::applyBuiltinPreset(QString presetId) {
    auto alive = keepAlive();
    co_await untilLoaded();
    if (disposed()) co_return;
    const std::optional<EqDocument> preset = eq::EqBuiltinPresets::byId(presetId);
    // An unknown preset id ends here with the document, the error text and the output untouched.
    if (!preset) co_return;
    // Takes just the name and the nodes from the preset; the current id and switch stay.
    setDocument(
        state().document().copyWith({.name = preset->name(), .parametricNodes = preset->parametricNodes()}));
    co_await apply();
}

QCoro::Task<> EqController::applyUserPreset(EqDocument preset) {
    auto alive = keepAlive();
    co_await untilLoaded();
    if (disposed()) co_return;
    // As with a built-in preset, the preset's own id and switch are not taken over.
    setDocument(
        state().document().copyWith({.name = preset.name(), .parametricNodes = preset.parametricNodes()}));
    co_await apply();
}

QCoro::Task<Result<bool>> EqController::saveUserPreset(QString name) {
    auto alive = keepAlive();
    co_await untilLoaded();
    const QString trimmed = name.trimmed();
    // The desktop default name is not reserved: only the built-in presets' and the smart EQ's.
    if (disposed() || trimmed.isEmpty() || eq::UserEqPresetsStore::isBuiltinName(trimmed)) co_return false;
    // Checked after the name, so an empty or reserved name gives false even when there is no
    // store.
    if (!deps_.userPresets) co_return Result<bool>::failure(kNoUserPresetStore);
    const eq::UserEqPresetsStore::Presets saved =
        co_await deps_.userPresets->save(state().document(), trimmed);
    if (!saved) {
        // The list on disk is as it was; the caller hears why nothing was saved.
        Log::warning(QStringLiteral("EQ preset was not saved: ") + trimmed,
                     QString::fromStdString(saved.errorMessage()));
        co_return saved.error();
    }
    // The preset is stored by now, so the answer is true although there is no state left to
    // update.
    if (disposed()) co_return true;
    // The document is read again after the save, so an edit made meanwhile is kept and gets the
    // new name. The raised revision tells watchers to read userPresets() again, since the list
    // itself is fetched from the store.
    publish({.document = state().document().copyWith({.name = trimmed}),
             .errorMessage = kClearError,
             .userPresetsRevision = state().userPresetsRevision() + 1});
    // Applied because the current document has a new name, which is saved with it.
    co_await apply();
    co_return true;
}

QCoro::Task<> EqController::deleteUserPreset(QString name) {
    auto alive = keepAlive();
    co_await untilLoaded();
    if (disposed()) co_return;
    // Without a store nothing is removed, yet the revision below still goes up. A failed removal
    // is logged and leaves the state alone.
    if (deps_.userPresets) {
        const eq::UserEqPresetsStore::Presets left = co_await deps_.userPresets->remove(name);
        if (!left) {
            Log::warning(QStringLiteral("EQ preset was not deleted: ") + name,
                         QString::fromStdString(left.errorMessage()));
            co_return;
        }
    }
    if (disposed()) co_return;
    // The current document keeps its name and nodes even when it came from the deleted preset, so
    // nothing needs to be applied.
    publish({.errorMessage = kClearError, .userPresetsRevision = state().userPresetsRevision() + 1});
}

QList<EqDocument> EqController::userPresets() const {
    return deps_.userPresets ? deps_.userPresets->load() : QList<EqDocument>();
}

}  // namespace torvelina
