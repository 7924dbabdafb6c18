#pragma once
// How a studio surface's controller reaches the output: live pushes through the throttle while
// the user drags, and the commit (submit, then save). Shared by the graphic and parametric
// controllers.

#include "app/features/eq/domain/eq_document.h"
#include "app/features/smart_eq/domain/eq_surface.h"
#include "app/features/smart_eq/presentation/providers/eq_output_router.h"
#include "app/features/smart_eq/presentation/providers/live_push_throttle.h"

#include "platform/base/result.h"
#include "platform/state/clock.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace torvelina::smart_eq {

class SurfaceOutput {
public:
    using Save = std::function<Result<void>(const eq::EqDocument&)>;
    using Current = std::function<eq::EqDocument()>;

    SurfaceOutput(std::shared_ptr<EqOutputRouter> router, EqSurface surface, Clock& clock);

    // After an edit: `document` goes out at once when the last push lies 80 ms back, and the
    // document `current` yields then goes out 150 ms after the last edit.
    void schedulePush(const eq::EqDocument& document, Current current);
    // The first submission after loading, without a smooth transition; a failure is logged.
    QCoro::Task<> submitLoaded(eq::EqDocument document);
    // Cancels the trailing push, submits the document smoothly and then saves it.
    QCoro::Task<Result<void>> commit(eq::EqDocument document, Save save);
    void cancel() { throttle_.cancelTrailing(); }
    bool trailingPending() const { return throttle_.trailingPending(); }

private:
    static QCoro::Task<Result<void>> commitSteps(std::shared_ptr<EqOutputRouter> router, EqSurface surface,
                                                 eq::EqDocument document, Save save);
    static QCoro::Task<> submitLoadedSteps(std::shared_ptr<EqOutputRouter> router, EqSurface surface,
                                           eq::EqDocument document);
    void pushNow(eq::EqDocument document);

    std::shared_ptr<EqOutputRouter> router_;
    EqSurface surface_;
    LivePushThrottle throttle_;
};

}  // namespace torvelina::smart_eq
