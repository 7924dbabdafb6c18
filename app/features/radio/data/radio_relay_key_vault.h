#pragma once
// Where the relay key rests: the preferences hold only a reference to it ("keyring:" or "file:"
// and the entry's name), never the key. The desktop keyring keeps it when one answers; without
// one (headless sessions) a file that only the user may read, beside the preferences.

#include "platform/base/result.h"

#include <QString>

#include <memory>

namespace torvelina::radio {

class RadioRelayKeyVault {
public:
    virtual ~RadioRelayKeyVault() = default;
    // Stores `key` and returns the reference the preferences keep.
    virtual Result<QString> store(const QString& key) = 0;
    // The key behind a reference this vault gave.
    virtual Result<QString> fetch(const QString& reference) const = 0;
    // Whether `reference` is one of this vault's; any other stored text is a key written plain.
    virtual bool holds(const QString& reference) const = 0;
    // Where the key rests, in words for the user.
    virtual QString whereText() const = 0;
};

// The key in a file only its owner may read or write (mode 0600).
class FileRadioRelayKeyVault final : public RadioRelayKeyVault {
public:
    static constexpr const char* kReference = "file:radio_relay_key";

    explicit FileRadioRelayKeyVault(QString folder) : folder_(std::move(folder)) {}

    Result<QString> store(const QString& key) override;
    Result<QString> fetch(const QString& reference) const override;
    bool holds(const QString& reference) const override;
    QString whereText() const override;
    QString filePath() const;

private:
    QString folder_;
};

}  // namespace torvelina::radio
