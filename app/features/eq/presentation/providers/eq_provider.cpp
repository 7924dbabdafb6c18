// The providers that eq_provider.h declares.
#include "app/features/eq/presentation/providers/eq_provider.h"

namespace torvelina {

// A failure is kept as the provider's value, so the document store can hand its reason to each
// read and save.
const Provider<Result<std::shared_ptr<eq::EqPresetRepository>>> eqPresetRepositoryProvider{
    "windowsEqPresetRepository", [](Ref&) { return eq::EqPresetRepository::forCurrentUser(); }};

const Provider<std::shared_ptr<EqNativeEngine>> eqNativeEngineProvider{
    "eqNativeEngine", [](Ref&) { return std::shared_ptr<EqNativeEngine>(); }};

const Provider<Stream<std::map<int, double>>> eqHearingContourProvider{
    "eqHearingContour", [](Ref&) { return Stream<std::map<int, double>>(); }};

// Watching ties the controller to its inputs: when a watched one changes, a new controller is
// built from a fresh set of dependencies.
const NotifierProvider<EqController> eqProvider{
    "windowsEq", [](Ref& ref) {
        EqController::Dependencies deps;
        deps.documents = std::make_shared<RepositoryEqDocumentStore>(ref.watch(eqPresetRepositoryProvider));
        deps.mediaPlayer = std::make_shared<MpvEqMediaPlayerFilter>();
        deps.engine = ref.watch(eqNativeEngineProvider);
        deps.hearingContour = ref.watch(eqHearingContourProvider);
        deps.preferences = ref.watch(sharedPreferencesProvider);
        // The user presets store is asked for only when there are preferences; otherwise the field
        // keeps its default.
        if (deps.preferences) deps.userPresets = ref.watch(eq::userEqPresetsStoreProvider);
        return EqController::create(std::move(deps));
    }};

}  // namespace torvelina
