#pragma once
// The output device and bit-perfect (exclusive) mode the user chose. Both are kept in the
// preferences and sent to the engine at start-up, before the first track plays, and on every
// change; a change takes effect at the next track, when the engine opens its output. The device
// list is the engine's own. Engine failures are swallowed: the state keeps the user's choice.
// UI thread only.

#include "app/audio_player/completer.h"
#include "app/core/storage/preferences_store.h"
#include "app/features/player/data/datasources/audio_engine.h"
#include "app/features/windows/audio/windows_output_device.h"
#include "platform/state/notifier.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace torvelina {

struct WindowsBitPerfectState {
    bool enabled = false;
    QString deviceId;  // empty: the system's default device
    QList<native_audio::WindowsOutputDevice> devices;
    bool loading = false;
    bool operator==(const WindowsBitPerfectState&) const = default;

    // The chosen device, else the default one, else the first; none without a list.
    std::optional<native_audio::WindowsOutputDevice> selectedDevice() const;
    bool selectedSupportsBitPerfect() const;
};

class WindowsBitPerfectNotifier final : public Notifier<WindowsBitPerfectState> {
public:
    WindowsBitPerfectNotifier(std::shared_ptr<PreferencesStore> preferences,
                              std::shared_ptr<player::AudioEngine> engine,
                              std::shared_ptr<const native_audio::WindowsAudioEngineBridge> bridge);
    // Applies the saved output, then lists the devices.
    static std::shared_ptr<WindowsBitPerfectNotifier> create(
        std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<player::AudioEngine> engine,
        std::shared_ptr<const native_audio::WindowsAudioEngineBridge> bridge);

    // Completes (never with an error) once the saved device and mode went to the engine.
    QCoro::Task<> outputReady() const;
    QCoro::Task<> refreshDevices();
    QCoro::Task<> selectDevice(QString deviceId);
    QCoro::Task<> setEnabled(bool enabled);

private:
    QCoro::Task<> applySavedOutput();

    std::shared_ptr<PreferencesStore> preferences_;
    std::shared_ptr<player::AudioEngine> engine_;
    std::shared_ptr<const native_audio::WindowsAudioEngineBridge> bridge_;
    audio::Completer<> outputReady_;
};

}  // namespace torvelina
