#pragma once
// The output device and bit-perfect (exclusive) mode the user chose. Both are kept in the
// preferences and sent to the engine at start-up, before the first track plays, and on every
// change; a change takes effect at the next track, when the engine opens its output. The device
// list is the engine's own. Engine failures are swallowed: the state keeps the user's choice.
// UI thread only.

#include "app/audio_player/completer.h"
#include "app/core/storage/preferences_store.h"
#include "app/features/engine/domain/output_device.h"
#include "app/features/playback/data/datasources/audio_engine.h"
#include "platform/state/notifier.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace torvelina {

struct BitPerfectState {
    bool enabled = false;
    QString deviceId;  // empty: the system's default device
    QList<native_audio::OutputDevice> devices;
    bool loading = false;
    bool operator==(const BitPerfectState&) const = default;

    // The chosen device, else the default one, else the first; none without a list.
    std::optional<native_audio::OutputDevice> selectedDevice() const;
    bool selectedSupportsBitPerfect() const;
};

class BitPerfectNotifier final : public Notifier<BitPerfectState> {
public:
    BitPerfectNotifier(std::shared_ptr<PreferencesStore> preferences,
                       std::shared_ptr<playback::AudioEngine> engine,
                       std::shared_ptr<const native_audio::AudioEngineBridge> bridge);
    // Applies the saved output, then lists the devices.
    static std::shared_ptr<BitPerfectNotifier> create(
        std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<playback::AudioEngine> engine,
        std::shared_ptr<const native_audio::AudioEngineBridge> bridge);

    // Completes (never with an error) once the saved device and mode went to the engine.
    QCoro::Task<> outputReady() const;
    QCoro::Task<> refreshDevices();
    QCoro::Task<> selectDevice(QString deviceId);
    QCoro::Task<> setEnabled(bool enabled);

private:
    QCoro::Task<> applySavedOutput();

    std::shared_ptr<PreferencesStore> preferences_;
    std::shared_ptr<playback::AudioEngine> engine_;
    std::shared_ptr<const native_audio::AudioEngineBridge> bridge_;
    audio::Completer<> outputReady_;
};

}  // namespace torvelina
