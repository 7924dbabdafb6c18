#pragma once
// The parametric surface's state: its document, whether the first load is still under way, and
// the graph's visual model, derived once per document.

#include "app/features/eq/domain/eq_document.h"
#include "app/features/smart_eq/domain/parametric_eq_visual_model.h"

#include <memory>

namespace torvelina::smart_eq {

class ParametricEqState {
public:
    static constexpr int kMaximumCorrections = 16;

    // parametric24 "TORVELINA EQ" without nodes, switched off, loading.
    static ParametricEqState initial();
    ParametricEqState(eq::EqDocument document, bool isLoading);

    const eq::EqDocument& document() const { return document_; }
    bool isLoading() const { return isLoading_; }
    const ParametricEqVisualModel& visualModel() const { return *visualModel_; }
    // The same object until the document changes: painters compare it by identity.
    const std::shared_ptr<const ParametricEqVisualModel>& sharedVisualModel() const { return visualModel_; }

    // A new document rebuilds the visual model; the same document keeps it.
    ParametricEqState withDocument(eq::EqDocument document) const;
    ParametricEqState withLoading(bool isLoading) const;

    // How many more corrections fit: the fewer of 16 minus the corrections and the mode's node
    // capacity minus all nodes, never below 0.
    int remainingCorrectionSlots() const;

    bool operator==(const ParametricEqState& other) const {
        return isLoading_ == other.isLoading_ && document_ == other.document_;
    }

private:
    ParametricEqState(eq::EqDocument document, bool isLoading, std::shared_ptr<const ParametricEqVisualModel> model);

    eq::EqDocument document_;
    bool isLoading_;
    std::shared_ptr<const ParametricEqVisualModel> visualModel_;
};

}  // namespace torvelina::smart_eq
