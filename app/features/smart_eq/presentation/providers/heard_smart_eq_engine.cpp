/*
 * Keeps each document first, then forwards it to the link only when there is one and the change is
 * smooth.
 */
#include "app/features/smart_eq/presentation/providers/heard_smart_eq_engine.h"

namespace torvelina::smart_eq {

QCoro::Task<Result<void>> HeardSmartEqEngine::setParametricEqDocument(std::optional<eq::EqDocument> document,
                                                                      bool smoothTransition) {
    // Passed as a copy, because the link may still need the document below.
    co_await kept_.setParametricEqDocument(document, smoothTransition);
    if (!smoothTransition || !document || !link_) co_return {};
    co_return co_await link_->document(std::move(*document));
}

}  // namespace torvelina::smart_eq
