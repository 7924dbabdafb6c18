#pragma once
// The relay key in the desktop keyring (Secret Service) when one answers, else in the file only
// the user reads. A keyring that does not answer within a few seconds counts as none, so a
// session without one never holds the program up.

#include "app/features/radio/data/radio_relay_key_vault.h"

#include <chrono>
#include <memory>

namespace torvelina::radio {

class KeyringRadioRelayKeyVault final : public RadioRelayKeyVault {
public:
    static constexpr const char* kReference = "keyring:radio_relay_key_v1";

    explicit KeyringRadioRelayKeyVault(std::shared_ptr<FileRadioRelayKeyVault> fallback,
                                       std::chrono::milliseconds patience = std::chrono::seconds(5))
        : fallback_(std::move(fallback)), patience_(patience) {}

    Result<QString> store(const QString& key) override;
    Result<QString> fetch(const QString& reference) const override;
    bool holds(const QString& reference) const override;
    QString whereText() const override;

    // False when the program was built without keyring support.
    static bool supported();

private:
    std::shared_ptr<FileRadioRelayKeyVault> fallback_;
    std::chrono::milliseconds patience_;
    mutable bool inFile_ = false;  // where the key rests now, as far as this run knows
};

}  // namespace torvelina::radio
