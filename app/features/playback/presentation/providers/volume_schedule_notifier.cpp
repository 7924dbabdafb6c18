/*
 * Picks the volume slot in force from the time of day and hands its volume to the player. User
 * edits run through changeSlots, which publishes the new list, applies the current slot and stores
 * the whole state as JSON; toggle does the same for the switch. A periodic timer calls
 * applyCurrentSlot while the schedule is on, and that method acts only when the active slot or its
 * volume has changed. Call load once the dependencies are ready, as the constructor publishes an
 * empty, switched-off schedule.
 */
#include "app/features/playback/presentation/providers/volume_schedule_notifier.h"

#include "app/core/localization/l10n.h"
#include "app/core/logging/ignored_failure.h"
#include "platform/state/async_tasks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace torvelina::playback {

namespace {

// Stable, so slots with the same start keep their order. addSlot appends before sorting, so a new
// slot lands behind an equal one and wins, because activeSlotAt searches from the back.
void sortByStart(QList<VolumeSlot>& slotList) {
    std::stable_sort(slotList.begin(), slotList.end(), [](const VolumeSlot& a, const VolumeSlot& b) {
        return a.minutesOfDay() < b.minutesOfDay();
    });
}

VolumeScheduleState defaultState() {
    return VolumeScheduleState{false, VolumeScheduleState::defaultSlots(), -1};
}

// Takes the function by value: the coroutine frame then owns it for as long as the call is
// awaited.
QCoro::Task<> applyVolumeQuietly(std::function<QCoro::Task<Result<void>>(double)> setVolume, double volume) {
    auto applied = setVolume(volume);
    if (const Result<void> set = co_await applied; !set)
        logIgnoredFailure(QStringLiteral("Volume schedule: applying the slot's volume"),
                          QStringLiteral("the schedule tries again when the active slot changes"),
                          set.error());
}

}  // namespace

QList<VolumeSlot> VolumeScheduleState::defaultSlots() {
    const AppLocalizations& l10n = L10n::current();
    return {VolumeSlot{7, 0, 0.4, l10n.morning()}, VolumeSlot{12, 0, 0.7, l10n.day()},
            VolumeSlot{18, 0, 0.5, l10n.evening()}, VolumeSlot{23, 0, 0.2, l10n.night()}};
}

QString VolumeScheduleState::toJsonText() const {
    QJsonArray stored;
    for (const VolumeSlot& slot : slotList) stored.push_back(slot.toJson());
    const QJsonObject root{{QStringLiteral("enabled"), enabled}, {QStringLiteral("slots"), stored}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// All or nothing: one bad slot discards the whole text, including the stored switch, rather than
// keeping part of a schedule. The slots stay in stored order.
VolumeScheduleState VolumeScheduleState::fromJsonText(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return defaultState();
    const QJsonObject root = document.object();
    const QJsonValue storedSlots = root.value(QStringLiteral("slots"));
    const QJsonValue enabled = root.value(QStringLiteral("enabled"));
    if (!storedSlots.isArray()) return defaultState();
    // A missing or null switch is allowed and reads as off; any other non-boolean rejects the
    // text.
    if (!enabled.isUndefined() && !enabled.isNull() && !enabled.isBool()) return defaultState();
    VolumeScheduleState state;
    state.enabled = enabled.toBool(false);
    for (const QJsonValue& value : storedSlots.toArray()) {
        if (!value.isObject()) return defaultState();
        const auto slot = VolumeSlot::fromJson(value.toObject());
        if (!slot) return defaultState();
        state.slotList.push_back(*slot);
    }
    return state;
}

VolumeScheduleNotifier::VolumeScheduleNotifier(Clock& clock, VolumeScheduleDependencies dependencies)
    : Notifier(VolumeScheduleState{}), clock_(clock), deps_(std::move(dependencies)) {}

void VolumeScheduleNotifier::load() {
    const std::optional<QString> stored = deps_.readStored ? deps_.readStored() : std::nullopt;
    VolumeScheduleState loaded = stored ? VolumeScheduleState::fromJsonText(*stored) : defaultState();
    loaded.activeSlotIndex = -1;
    setState(loaded);
    if (state().enabled) {
        // Applied here because the periodic check first fires a full interval later.
        applyCurrentSlot();
        startChecking();
    }
}

int VolumeScheduleNotifier::activeSlotAt(const QList<VolumeSlot>& slotList, int minutesOfDay) {
    if (slotList.isEmpty()) return -1;
    // With the default slots, 13:00 is minute 780: 1380 and 1080 are later, 720 fits, so the
    // result is 1. At 06:30, minute 390, nothing fits and the 23:00 slot, index 3, still holds.
    for (int i = int(slotList.size()) - 1; i >= 0; --i)
        if (slotList[i].minutesOfDay() <= minutesOfDay) return i;
    return int(slotList.size()) - 1;
}

void VolumeScheduleNotifier::applyCurrentSlot() {
    if (!state().enabled || state().slotList.isEmpty()) return;
    const QTime now = deps_.now ? deps_.now() : QTime::currentTime();
    const int active = activeSlotAt(state().slotList, now.hour() * 60 + now.minute());
    const double volume = state().slotList[active].volume;
    // Comparing the volume as well lets an edit of the active slot take effect at once. With both
    // unchanged nothing is sent, which is what leaves a volume set by hand alone.
    if (active == state().activeSlotIndex && lastAppliedVolume_ == volume) return;
    VolumeScheduleState next = state();
    next.activeSlotIndex = active;
    setState(next);
    // Recorded before the outcome is known, so a failed call is not repeated at every check.
    lastAppliedVolume_ = volume;
    if (deps_.setVolume) startDetached(applyVolumeQuietly(deps_.setVolume, volume), "scheduled volume");
}

void VolumeScheduleNotifier::startChecking() {
    stopChecking();
    checkTimer_ =
        ClockTimer::start(clock_, kCheckInterval, TimerRepeat::periodic, [this] { applyCurrentSlot(); });
}

void VolumeScheduleNotifier::toggle() {
    VolumeScheduleState next = state();
    next.enabled = !next.enabled;
    setState(next);
    // Forgetting the last volume, together with the index of -1 set when switching off, makes the
    // next switch-on apply its slot again, even over a volume set by hand.
    lastAppliedVolume_.reset();
    if (next.enabled) {
        applyCurrentSlot();
        startChecking();
    } else {
        stopChecking();
        VolumeScheduleState off = state();
        off.activeSlotIndex = -1;
        setState(off);
    }
    save();
}

// Expects the list in ascending order. The first publish still carries the old active index, which
// may not fit the new list until applyCurrentSlot corrects it, so watchers must not index with it
// unchecked.
void VolumeScheduleNotifier::changeSlots(QList<VolumeSlot> slotList) {
    VolumeScheduleState next = state();
    next.slotList = std::move(slotList);
    setState(next);
    applyCurrentSlot();
    save();
}

void VolumeScheduleNotifier::addSlot(const VolumeSlot& slot) {
    QList<VolumeSlot> slotList = state().slotList;
    slotList.push_back(slot);
    sortByStart(slotList);
    changeSlots(std::move(slotList));
}

// The index counts in the list before sorting; a new start time may move the slot elsewhere. An
// index out of range is ignored.
void VolumeScheduleNotifier::updateSlot(int index, const VolumeSlot& slot) {
    if (index < 0 || index >= state().slotList.size()) return;
    QList<VolumeSlot> slotList = state().slotList;
    slotList[index] = slot;
    sortByStart(slotList);
    changeSlots(std::move(slotList));
}

void VolumeScheduleNotifier::removeSlot(int index) {
    // At least two slots remain: with two or fewer the call does nothing.
    if (index < 0 || index >= state().slotList.size() || state().slotList.size() <= 2) return;
    QList<VolumeSlot> slotList = state().slotList;
    slotList.removeAt(index);
    changeSlots(std::move(slotList));
}

void VolumeScheduleNotifier::resetToDefaults() { changeSlots(VolumeScheduleState::defaultSlots()); }

void VolumeScheduleNotifier::save() const {
    if (deps_.store) deps_.store(state().toJsonText());
}

}  // namespace torvelina::playback
