#pragma once
// Which studio surface feeds the output. A change is published, handed to the router, then
// stored under "eq_surface_v1".

#include "app/core/storage/preferences_store.h"
#include "app/features/smart_eq/domain/eq_surface.h"
#include "app/features/smart_eq/presentation/providers/eq_output_router.h"

#include "platform/base/result.h"
#include "platform/state/notifier.h"

#include <QCoroTask>

#include <memory>

namespace torvelina::smart_eq {

class EqSurfaceController : public Notifier<EqSurface> {
public:
    EqSurfaceController(std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<EqOutputRouter> router);

    QCoro::Task<Result<void>> select(EqSurface surface);
    QCoro::Task<Result<void>> toggle() { return select(otherSurface(state())); }

private:
    static QCoro::Task<Result<void>> selectSteps(std::shared_ptr<void> alive, EqSurfaceController* self,
                                                 EqSurface surface);

    std::shared_ptr<PreferencesStore> preferences_;
    std::shared_ptr<EqOutputRouter> router_;
};

}  // namespace torvelina::smart_eq
