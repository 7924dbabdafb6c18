#include "app/features/smart_eq/presentation/providers/surface_output.h"

#include "platform/state/async_tasks.h"

namespace torvelina::smart_eq {

SurfaceOutput::SurfaceOutput(std::shared_ptr<EqOutputRouter> router, EqSurface surface, Clock& clock)
    : router_(std::move(router)), surface_(surface), throttle_(clock) {}

void SurfaceOutput::pushNow(eq::EqDocument document) {
    startDetached(router_->submit(surface_, std::move(document), true), "a live EQ push");
}

void SurfaceOutput::schedulePush(const eq::EqDocument& document, Current current) {
    if (throttle_.takeImmediatePush()) pushNow(document);
    throttle_.scheduleTrailing([this, current = std::move(current)] {
        throttle_.markPushed();
        pushNow(current());
    });
}

QCoro::Task<Result<void>> SurfaceOutput::submitLoaded(eq::EqDocument document) {
    return router_->submit(surface_, std::move(document), false);
}

QCoro::Task<Result<void>> SurfaceOutput::commit(eq::EqDocument document, Save save) {
    throttle_.cancelTrailing();
    return commitSteps(router_, surface_, std::move(document), std::move(save));
}

QCoro::Task<Result<void>> SurfaceOutput::commitSteps(std::shared_ptr<EqOutputRouter> router, EqSurface surface,
                                                     eq::EqDocument document, Save save) {
    auto submitted = router->submit(surface, document, true);
    TORVELINA_CO_TRY(co_await std::move(submitted));
    co_return save(document);
}

}  // namespace torvelina::smart_eq
