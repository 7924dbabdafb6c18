/*
 * Records every submitted document by surface and passes on to the engine only what the active
 * surface holds. Switching surfaces replays the record, so submit has to store before it looks at
 * which surface is active.
 */
#include "app/features/smart_eq/presentation/providers/eq_output_router.h"

namespace torvelina::smart_eq {

namespace {

QCoro::Task<Result<void>> routedNowhere() { co_return Result<void>::success(); }

}  // namespace

EqOutputRouter::EqOutputRouter(std::shared_ptr<SmartEqEngine> engine, EqSurface activeSurface)
    : engine_(std::move(engine)), active_(activeSurface) {}

// Returns a copy; an empty result means the surface has submitted nothing.
std::optional<eq::EqDocument> EqOutputRouter::documentFor(EqSurface surface) const {
    const auto found = documents_.find(surface);
    if (found == documents_.end()) return std::nullopt;
    return found->second;
}

QCoro::Task<Result<void>> EqOutputRouter::submit(EqSurface surface, eq::EqDocument document,
                                                 bool smoothTransition) {
    documents_.insert_or_assign(surface, document);
    // An inactive surface's submission counts as a success although the engine hears nothing.
    if (surface != active_) return routedNowhere();
    // The engine takes its copy before its first wait, so the router may go on.
    return engine_->setParametricEqDocument(std::move(document), smoothTransition);
}

QCoro::Task<Result<void>> EqOutputRouter::setActive(EqSurface surface) {
    if (surface == active_) return routedNowhere();
    // Switched before the engine answers, so submissions made meanwhile already follow the new
    // surface.
    active_ = surface;
    return engine_->setParametricEqDocument(documentFor(surface), true);
}

}  // namespace torvelina::smart_eq
