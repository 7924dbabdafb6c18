#include "app/features/windows/presentation/providers/windows_bit_perfect_notifier.h"

#include "app/core/logging/ignored_failure.h"
#include "app/core/storage/preference_keys.h"
#include "platform/state/async_tasks.h"

namespace torvelina {

std::optional<native_audio::WindowsOutputDevice> WindowsBitPerfectState::selectedDevice() const {
    if (devices.isEmpty()) return std::nullopt;
    for (const auto& device : devices)
        if (device.id == deviceId) return device;
    for (const auto& device : devices)
        if (device.isDefault) return device;
    return devices.front();
}

bool WindowsBitPerfectState::selectedSupportsBitPerfect() const {
    const auto device = selectedDevice();
    return device && device->supportsBitPerfect();
}

WindowsBitPerfectNotifier::WindowsBitPerfectNotifier(
    std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<player::AudioEngine> engine,
    std::shared_ptr<const native_audio::WindowsAudioEngineBridge> bridge)
    : Notifier(WindowsBitPerfectState{}),
      preferences_(std::move(preferences)),
      engine_(std::move(engine)),
      bridge_(std::move(bridge)) {}

std::shared_ptr<WindowsBitPerfectNotifier> WindowsBitPerfectNotifier::create(
    std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<player::AudioEngine> engine,
    std::shared_ptr<const native_audio::WindowsAudioEngineBridge> bridge) {
    auto notifier = std::make_shared<WindowsBitPerfectNotifier>(std::move(preferences), std::move(engine),
                                                                std::move(bridge));
    auto start = [](std::shared_ptr<WindowsBitPerfectNotifier> self) -> QCoro::Task<> {
        co_await self->applySavedOutput();
        self->outputReady_.complete();
        if (self->disposed()) co_return;
        co_await self->refreshDevices();
    };
    startDetached(start(notifier), "applying the saved output");
    return notifier;
}

QCoro::Task<> WindowsBitPerfectNotifier::outputReady() const {
    const audio::Completer<> ready = outputReady_;
    co_await ready;
}

QCoro::Task<> WindowsBitPerfectNotifier::applySavedOutput() {
    auto alive = keepAlive();
    const bool enabled = preferences_->getBool(prefs::windowsBitPerfectEnabledV1.key()).value_or(false);
    const QString deviceId =
        preferences_->getString(prefs::windowsBitPerfectDeviceV1.key()).value_or(QString());
    WindowsBitPerfectState next = state();
    next.enabled = enabled;
    next.deviceId = deviceId;
    setState(next);
    const QString what = QStringLiteral("Bit-perfect output: applying the stored choice");
    const QString why = QStringLiteral("the choice stays stored and is sent again when changed");
    // An empty id sends nothing: the engine keeps the system's default device.
    if (!deviceId.isEmpty()) {
        auto device = engine_->setWindowsOutputDevice(deviceId);
        if (const auto chosen = co_await device; !chosen) {
            logIgnoredFailure(what, why, chosen.error());
            co_return;
        }
    }
    auto mode = engine_->setWindowsBitPerfect(enabled);
    if (const auto switched = co_await mode; !switched) logIgnoredFailure(what, why, switched.error());
}

QCoro::Task<> WindowsBitPerfectNotifier::refreshDevices() {
    auto alive = keepAlive();
    WindowsBitPerfectState loading = state();
    loading.loading = true;
    setState(loading);
    auto listed = bridge_->listOutputDevices();
    Result<QList<native_audio::WindowsOutputDevice>> devices = co_await listed;
    WindowsBitPerfectState next = state();
    // A refused list leaves the devices shown before: the choice is kept either way.
    if (devices) next.devices = std::move(devices).value();
    next.loading = false;
    setState(next);
}

QCoro::Task<> WindowsBitPerfectNotifier::selectDevice(QString deviceId) {
    auto alive = keepAlive();
    WindowsBitPerfectState next = state();
    next.deviceId = deviceId;
    setState(next);
    preferences_->setString(prefs::windowsBitPerfectDeviceV1.key(), deviceId);
    const QString what = QStringLiteral("Bit-perfect output: choosing the device");
    const QString why = QStringLiteral("the choice stays stored and the engine keeps its device");
    auto device = engine_->setWindowsOutputDevice(deviceId);
    if (const auto chosen = co_await device; !chosen) logIgnoredFailure(what, why, chosen.error());
}

QCoro::Task<> WindowsBitPerfectNotifier::setEnabled(bool enabled) {
    auto alive = keepAlive();
    WindowsBitPerfectState next = state();
    next.enabled = enabled;
    setState(next);
    preferences_->setBool(prefs::windowsBitPerfectEnabledV1.key(), enabled);
    auto mode = engine_->setWindowsBitPerfect(enabled);
    if (const auto switched = co_await mode; !switched)
        logIgnoredFailure(QStringLiteral("Bit-perfect output: switching"),
                          QStringLiteral("the choice stays stored and the engine keeps its mode"),
                          switched.error());
}

}  // namespace torvelina
