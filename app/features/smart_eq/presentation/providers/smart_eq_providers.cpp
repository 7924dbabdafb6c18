#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"

#include "platform/state/provider_container.h"

namespace torvelina::smart_eq {

QCoro::Task<Result<void>> toggleActiveEq(ProviderContainer& container) {
    if (container.read(eqSurfaceProvider) == EqSurface::parametric)
        return container.notifier(parametricEqProvider).toggleEnabled();
    return container.notifier(simpleEqProvider).toggleEnabled();
}

QCoro::Task<Result<void>> applyBuiltinPresetToActiveEq(ProviderContainer& container, QString id) {
    if (container.read(eqSurfaceProvider) == EqSurface::parametric)
        return container.notifier(parametricEqProvider).applyBuiltinPreset(std::move(id));
    return container.notifier(simpleEqProvider).applyBuiltinPreset(std::move(id));
}

}  // namespace torvelina::smart_eq
