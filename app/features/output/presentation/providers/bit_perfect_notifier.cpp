/*
 * Holds the user's output choice as state and passes it on to the preferences and the engine.
 * create() starts a detached sequence: saved choice to the engine, outputReady_ completed, then
 * the device list fetched. Later changes update the state first, then the preferences, then the
 * engine, so a refusal by the engine is only logged and the choice stands.
 */
#include "app/features/output/presentation/providers/bit_perfect_notifier.h"

#include "app/core/logging/ignored_failure.h"
#include "app/core/storage/preference_keys.h"
#include "platform/state/async_tasks.h"

namespace torvelina {

// With devices A and B, B being the default, a saved id of C that is no longer listed yields B; if
// neither were the default it would yield A. deviceId itself is left alone, so C is matched again
// once it reappears in the list.
std::optional<native_audio::OutputDevice> BitPerfectState::selectedDevice() const {
    if (devices.isEmpty()) return std::nullopt;
    for (const auto& device : devices)
        if (device.id == deviceId) return device;
    for (const auto& device : devices)
        if (device.isDefault) return device;
    return devices.front();
}

// Answers for the fallback device when the saved one is not listed, and false when there are no
// devices.
bool BitPerfectState::selectedSupportsBitPerfect() const {
    const auto device = selectedDevice();
    return device && device->supportsBitPerfect();
}

BitPerfectNotifier::BitPerfectNotifier(std::shared_ptr<PreferencesStore> preferences,
                                       std::shared_ptr<playback::AudioEngine> engine,
                                       std::shared_ptr<const native_audio::AudioEngineBridge> bridge)
    : Notifier(BitPerfectState{}),
      preferences_(std::move(preferences)),
      engine_(std::move(engine)),
      bridge_(std::move(bridge)) {}

std::shared_ptr<BitPerfectNotifier> BitPerfectNotifier::create(
    std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<playback::AudioEngine> engine,
    std::shared_ptr<const native_audio::AudioEngineBridge> bridge) {
    auto notifier =
        std::make_shared<BitPerfectNotifier>(std::move(preferences), std::move(engine), std::move(bridge));
    // The notifier is passed as a parameter, not captured: parameters live in the coroutine frame,
    // while the lambda is gone once create() returns.
    auto start = [](std::shared_ptr<BitPerfectNotifier> self) -> QCoro::Task<> {
        co_await self->applySavedOutput();
        // Reached even when the engine refused the choice, because applySavedOutput logs refusals
        // and returns normally. It comes before the device listing, so waiters are not held up by
        // that.
        self->outputReady_.complete();
        if (self->disposed()) co_return;
        co_await self->refreshDevices();
    };
    startDetached(start(notifier), "applying the saved output");
    return notifier;
}

QCoro::Task<> BitPerfectNotifier::outputReady() const {
    // The copy lives in this coroutine's frame, so the wait does not go back to the notifier's
    // member after suspending.
    const audio::Completer<> ready = outputReady_;
    co_await ready;
}

// The device goes to the engine before the mode, and a refused device ends the sequence, so the
// mode is then not sent.
QCoro::Task<> BitPerfectNotifier::applySavedOutput() {
    auto alive = keepAlive();
    const bool enabled = preferences_->getBool(prefs::bitPerfectEnabledV1.key()).value_or(false);
    const QString deviceId = preferences_->getString(prefs::bitPerfectDeviceV1.key()).value_or(QString());
    BitPerfectState next = state();
    next.enabled = enabled;
    next.deviceId = deviceId;
    setState(next);
    const QString what = QStringLiteral("Bit-perfect output: applying the stored choice");
    const QString why = QStringLiteral("the choice stays stored and is sent again when changed");
    // An empty id sends nothing: the engine keeps the system's default device.
    if (!deviceId.isEmpty()) {
        auto device = engine_->setOutputDevice(deviceId);
        if (const auto chosen = co_await device; !chosen) {
            logIgnoredFailure(what, why, chosen.error());
            co_return;
        }
    }
    auto mode = engine_->setBitPerfect(enabled);
    if (const auto switched = co_await mode; !switched) logIgnoredFailure(what, why, switched.error());
}

QCoro::Task<> BitPerfectNotifier::refreshDevices() {
    auto alive = keepAlive();
    BitPerfectState loading = state();
    loading.loading = true;
    setState(loading);
    auto listed = bridge_->listOutputDevices();
    Result<QList<native_audio::OutputDevice>> devices = co_await listed;
    // The state is read afresh after the wait. Writing back the `loading` copy would undo a device
    // or mode chosen while the list was being fetched.
    BitPerfectState next = state();
    // A refused list leaves the devices shown before: the choice is kept either way.
    if (devices) next.devices = std::move(devices).value();
    next.loading = false;
    setState(next);
}

// Taking the id by value keeps it in the coroutine frame while the engine's task is awaited.
QCoro::Task<> BitPerfectNotifier::selectDevice(QString deviceId) {
    auto alive = keepAlive();
    BitPerfectState next = state();
    next.deviceId = deviceId;
    setState(next);
    preferences_->setString(prefs::bitPerfectDeviceV1.key(), deviceId);
    const QString what = QStringLiteral("Bit-perfect output: choosing the device");
    const QString why = QStringLiteral("the choice stays stored and the engine keeps its device");
    auto device = engine_->setOutputDevice(deviceId);
    if (const auto chosen = co_await device; !chosen) logIgnoredFailure(what, why, chosen.error());
}

QCoro::Task<> BitPerfectNotifier::setEnabled(bool enabled) {
    auto alive = keepAlive();
    BitPerfectState next = state();
    next.enabled = enabled;
    setState(next);
    preferences_->setBool(prefs::bitPerfectEnabledV1.key(), enabled);
    // Only the mode is sent; the engine is not given the device again.
    auto mode = engine_->setBitPerfect(enabled);
    if (const auto switched = co_await mode; !switched)
        logIgnoredFailure(QStringLiteral("Bit-perfect output: switching"),
                          QStringLiteral("the choice stays stored and the engine keeps its mode"),
                          switched.error());
}

}  // namespace torvelina
