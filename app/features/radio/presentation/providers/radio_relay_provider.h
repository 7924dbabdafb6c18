#pragma once
// `radioRelayProvider`: the relay settings' controller over the preferences, and where the key
// rests (`radioRelayKeyVaultProvider`: the desktop keyring, else a file beside the preferences).

#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/radio/data/radio_relay_keyring_vault.h"
#include "app/features/radio/presentation/providers/radio_relay_controller.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/provider.h"

#include <QFileInfo>

#include <memory>

namespace torvelina::radio {

inline const Provider<std::shared_ptr<RadioRelayKeyVault>> radioRelayKeyVaultProvider{
    "radioRelayKeyVault", [](Ref& ref) -> std::shared_ptr<RadioRelayKeyVault> {
        const auto preferences = ref.read(sharedPreferencesProvider);
        return std::make_shared<KeyringRadioRelayKeyVault>(
            std::make_shared<FileRadioRelayKeyVault>(QFileInfo(preferences->filePath()).absolutePath()));
    }};

inline const NotifierProvider<RadioRelayController> radioRelayProvider{
    "radioRelay", [](Ref& ref) {
        return std::make_shared<RadioRelayController>(ref.read(sharedPreferencesProvider),
                                                      ref.read(radioRelayKeyVaultProvider));
    }};

}  // namespace torvelina::radio
