/*
 * Sends a surface's documents to the router by three paths: throttled pushes during a drag, the
 * first submission after loading, and the commit. The latter two run as static coroutines with
 * their own reference to the router, so they do not depend on this object while they wait.
 */
#include "app/features/smart_eq/presentation/providers/surface_output.h"

#include "app/core/logging/log.h"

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
        // Marked before the push goes out, so the throttle counts it when the next edit asks for
        // an immediate one. The document is fetched only now and thus includes edits made since
        // scheduling.
        throttle_.markPushed();
        pushNow(current());
    });
}

QCoro::Task<> SurfaceOutput::submitLoaded(eq::EqDocument document) {
    return submitLoadedSteps(router_, surface_, std::move(document));
}

QCoro::Task<> SurfaceOutput::submitLoadedSteps(std::shared_ptr<EqOutputRouter> router, EqSurface surface,
                                               eq::EqDocument document) {
    auto submitted = router->submit(surface, std::move(document), false);
    const Result<void> result = co_await std::move(submitted);
    if (!result)
        Log::warning(QStringLiteral("Smart EQ: the loaded %1 document did not reach the output").arg(nameOf(surface)),
                     QString::fromStdString(result.error().message));
}

QCoro::Task<Result<void>> SurfaceOutput::commit(eq::EqDocument document, Save save) {
    // Otherwise a push left over from the drag could go out after the committed document.
    throttle_.cancelTrailing();
    return commitSteps(router_, surface_, std::move(document), std::move(save));
}

QCoro::Task<Result<void>> SurfaceOutput::commitSteps(std::shared_ptr<EqOutputRouter> router, EqSurface surface,
                                                     eq::EqDocument document, Save save) {
    auto submitted = router->submit(surface, document, true);
    // A failed submission returns here, so a document the router refused is not saved.
    TORVELINA_CO_TRY(co_await std::move(submitted));
    co_return save(document);
}

}  // namespace torvelina::smart_eq
