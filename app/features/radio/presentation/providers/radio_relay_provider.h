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

extern const Provider<std::shared_ptr<RadioRelayKeyVault>> radioRelayKeyVaultProvider;

extern const NotifierProvider<RadioRelayController> radioRelayProvider;

}  // namespace torvelina::radio
