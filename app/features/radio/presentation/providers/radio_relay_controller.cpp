/*
 * Keeps the relay settings in step between this notifier's state, the current RadioRelay and the
 * preferences. Construction fills the first two from the preferences, and save updates them before
 * it writes. The key takes a detour through the vault: save stores it there and keeps the returned
 * reference in the preferences, and readStored exchanges that reference for the key.
 */
#include "app/features/radio/presentation/providers/radio_relay_controller.h"

#include "app/core/services/radio_journal.h"

namespace torvelina::radio {

RadioRelayController::RadioRelayController(std::shared_ptr<PreferencesStore> preferences,
                                           std::shared_ptr<RadioRelayKeyVault> vault)
    : Notifier<RadioRelay>(RadioRelay{}), preferences_(std::move(preferences)), vault_(std::move(vault)) {
    RadioRelay stored = readStored();
    // The state takes a copy first, because the next line moves the value away.
    setState(stored);
    RadioRelay::setCurrent(std::move(stored));
}

RadioRelay RadioRelayController::readStored() const {
    RadioRelay stored;
    stored.enabled = preferences_->getBool(QString::fromLatin1(kEnabledKey)).value_or(false);
    stored.baseUrl = preferences_->getString(QString::fromLatin1(kBaseUrlKey)).value_or(QString());
    const QString reference = preferences_->getString(QString::fromLatin1(kKeyKey)).value_or(QString());
    if (reference.isEmpty() || !vault_->holds(reference)) {
        // A key written plain by an older version is taken as it is; the next save protects it.
        stored.key = reference;
        return stored;
    }
    if (auto key = vault_->fetch(reference)) {
        stored.key = key.value();
    } else {
        // An unreadable key is only journalled: the switch and the base still load, without the
        // key.
        RadioJournal::write(QStringLiteral("ключ сервера радио не прочитан: ") +
                            QString::fromStdString(key.errorMessage()));
    }
    return stored;
}

Result<void> RadioRelayController::save(const QString& baseUrl, bool enabled, const QString& key) {
    RadioRelay next{enabled, RadioRelay::normalizeBase(baseUrl), key.trimmed()};
    // In force before the writes, so a failed write is reported while the new settings still apply
    // to the running program.
    setState(next);
    RadioRelay::setCurrent(next);
    if (!preferences_->setBool(QString::fromLatin1(kEnabledKey), next.enabled))
        return Error("Не записано, включён ли сервер радио");
    if (!preferences_->setString(QString::fromLatin1(kBaseUrlKey), next.baseUrl))
        return Error("Не записан адрес сервера радио");
    // Stays empty for an empty key, so the next start reads no key. A vault failure returns before
    // the write below, which leaves the earlier reference in the preferences.
    QString reference;
    if (!next.key.isEmpty()) {
        auto stored = vault_->store(next.key);
        if (!stored) return stored.error();
        reference = stored.value();
    }
    if (!preferences_->setString(QString::fromLatin1(kKeyKey), reference)) return Error("Не записан ключ сервера радио");
    return {};
}

}  // namespace torvelina::radio
