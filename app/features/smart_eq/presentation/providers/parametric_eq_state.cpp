/*
 * Builds the successive state values of the parametric surface, each pairing a document with the
 * visual model computed from its parametric nodes. The public constructor computes that model,
 * while the private one takes a finished model. withLoading and, for an equal document,
 * withDocument use the private one, so the nodes are not worked through again.
 */
#include "app/features/smart_eq/presentation/providers/parametric_eq_state.h"

#include "app/features/smart_eq/data/parametric_eq_store.h"
#include "app/features/smart_eq/data/stored_eq_document.h"

#include <algorithm>

namespace torvelina::smart_eq {

namespace {

std::shared_ptr<const ParametricEqVisualModel> modelOf(const eq::EqDocument& document) {
    return std::make_shared<const ParametricEqVisualModel>(ParametricEqVisualModel::of(document.parametricNodes()));
}

}  // namespace

ParametricEqState ParametricEqState::initial() {
    eq::EqDocument::Fields fields;
    fields.presetId = QString::fromLatin1(ParametricEqStore::kDocumentId);
    fields.name = QString::fromLatin1(kSmartEqDefaultName);
    fields.mode = eq::EqMode::parametric24;
    return ParametricEqState(eq::EqDocument(std::move(fields)), true);
}

// The model is built from the member document_, not from the parameter, which has been moved from
// by then. This needs document_ to stay declared before visualModel_ in the class, since members
// are initialized in declaration order.
ParametricEqState::ParametricEqState(eq::EqDocument document, bool isLoading)
    : document_(std::move(document)), isLoading_(isLoading), visualModel_(modelOf(document_)) {}

ParametricEqState::ParametricEqState(eq::EqDocument document, bool isLoading,
                                     std::shared_ptr<const ParametricEqVisualModel> model)
    : document_(std::move(document)), isLoading_(isLoading), visualModel_(std::move(model)) {}

ParametricEqState ParametricEqState::withDocument(eq::EqDocument document) const {
    if (document == document_) return ParametricEqState(std::move(document), isLoading_, visualModel_);
    return ParametricEqState(std::move(document), isLoading_);
}

ParametricEqState ParametricEqState::withLoading(bool isLoading) const {
    return ParametricEqState(document_, isLoading, visualModel_);
}

// With 5 corrections among 20 nodes and a capacity of 24, the limits are 16 - 5 = 11 and 24 - 20 =
// 4, so 4 is returned.
int ParametricEqState::remainingCorrectionSlots() const {
    const int byCorrections = kMaximumCorrections - static_cast<int>(visualModel_->corrections.size());
    const int byCapacity = eq::controlCountOf(document_.mode()) - static_cast<int>(document_.parametricNodes().size());
    return std::max(0, std::min(byCorrections, byCapacity));
}

}  // namespace torvelina::smart_eq
