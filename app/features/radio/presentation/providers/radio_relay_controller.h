#pragma once
// The relay settings kept in the preferences. Made at start-up, so a relay the user saved is in
// force from the program's start, not only once its page has been opened; every save makes the
// new settings current at once.

#include "app/core/storage/preferences_store.h"
#include "app/features/radio/data/radio_relay_key_vault.h"
#include "app/features/radio/domain/radio_relay.h"
#include "platform/base/result.h"
#include "platform/state/notifier.h"

#include <memory>

namespace torvelina::radio {

class RadioRelayController : public Notifier<RadioRelay> {
public:
    static constexpr const char* kEnabledKey = "radio_relay_enabled_v1";
    static constexpr const char* kBaseUrlKey = "radio_relay_base_url_v1";
    static constexpr const char* kKeyKey = "radio_relay_key_v1";

    RadioRelayController(std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<RadioRelayKeyVault> vault);

    // Normalizes the base and trims the key, makes the settings current, then writes the switch,
    // the base and the key's reference in that order; the first failed write fails the save.
    Result<void> save(const QString& baseUrl, bool enabled, const QString& key);

    // Where the key rests, for the page.
    QString keyWhereText() const { return vault_->whereText(); }

private:
    RadioRelay readStored() const;

    std::shared_ptr<PreferencesStore> preferences_;
    std::shared_ptr<RadioRelayKeyVault> vault_;
};

}  // namespace torvelina::radio
