// The providers that radio_relay_provider.h declares.
#include "app/features/radio/presentation/providers/radio_relay_provider.h"

namespace torvelina::radio {

const Provider<std::shared_ptr<RadioRelayKeyVault>> radioRelayKeyVaultProvider{
    "radioRelayKeyVault", [](Ref& ref) -> std::shared_ptr<RadioRelayKeyVault> {
        const auto preferences = ref.read(sharedPreferencesProvider);
        // The file vault gets the folder that holds the preferences file: for
        // /home/u/app/prefs.json that is /home/u/app. The keyring vault receives it as its
        // fallback.
        return std::make_shared<KeyringRadioRelayKeyVault>(
            std::make_shared<FileRadioRelayKeyVault>(QFileInfo(preferences->filePath()).absolutePath()));
    }};

// Making this value is what puts a saved relay in force, since the controller's constructor reads
// and applies it.
const NotifierProvider<RadioRelayController> radioRelayProvider{
    "radioRelay", [](Ref& ref) {
        return std::make_shared<RadioRelayController>(ref.read(sharedPreferencesProvider),
                                                      ref.read(radioRelayKeyVaultProvider));
    }};

}  // namespace torvelina::radio
