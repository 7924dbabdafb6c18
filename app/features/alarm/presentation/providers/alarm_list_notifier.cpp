/*
 * Keeps the published alarm list in step with the box, and the box in step with what is armed. The
 * operations are coroutines that call the notification service, write the box and then call load,
 * which sorts and publishes the whole list anew; other changes to the box reach load through the
 * watch. A coroutine can be suspended while the service works, so each one here first takes
 * keepAlive. At the start init runs the clean-up and the arming in turn, and callers of started
 * wait until it is through.
 */
#include "app/features/alarm/presentation/providers/alarm_list_notifier.h"

#include "app/core/localization/l10n.h"
#include "app/features/alarm/data/alarm_next_occurrence.h"
#include "platform/state/async_tasks.h"

#include <algorithm>

namespace torvelina::alarm {

namespace {

Error refusedTimeError(const QString& problem) {
    return Error("The alarm's time cannot be set: " + problem.toStdString());
}

}  // namespace

std::shared_ptr<AlarmListNotifier> AlarmListNotifier::create(std::shared_ptr<store::Box<AlarmModel>> box,
                                                             bool supported, NotificationService notifications) {
    std::shared_ptr<AlarmListNotifier> notifier(
        new AlarmListNotifier(std::move(box), supported, std::move(notifications)));
    // Started here and not in the constructor, so that a shared pointer already owns the object
    // when init calls keepAlive.
    startDetached(notifier->init(), "starting the alarm list");
    return notifier;
}

AlarmListNotifier::AlarmListNotifier(std::shared_ptr<store::Box<AlarmModel>> box, bool supported,
                                     NotificationService notifications)
    : Notifier(AlarmList{}), box_(std::move(box)), supported_(supported), notifications_(std::move(notifications)) {
    if (box_) boxChanges_ = box_->watch([this] { load(); });
}

// The watch callback holds a bare `this`, so the watch has to end together with the notifier's
// use.
void AlarmListNotifier::onDispose() { boxChanges_.cancel(); }

// The order matters: the presets go first so that rescheduleAll does not arm them again, and load
// comes before started_ so that callers of started find the list filled.
QCoro::Task<> AlarmListNotifier::init() {
    auto alive = keepAlive();
    if (supported_) {
        co_await removeLegacyPresets();
        co_await rescheduleAll();
    }
    load();
    started_ = true;
    // The waiters are moved out first, so the loop runs over its own vector whatever a resumed
    // caller does with the notifier.
    for (auto waiter : std::exchange(startWaiters_, {})) waiter.resume();
}

QCoro::Task<> AlarmListNotifier::started() {
    // Lets started pass at once when the start-up is over; otherwise its handle is parked in
    // startWaiters_ until init resumes it.
    struct Wait {
        AlarmListNotifier* notifier;
        bool await_ready() const noexcept { return notifier->started_; }
        void await_suspend(std::coroutine_handle<> caller) { notifier->startWaiters_.push_back(caller); }
        void await_resume() const noexcept {}
    };
    auto alive = keepAlive();
    Wait wait{this};
    co_await wait;
}

// Gives nullopt alike for a missing box, a closed one, an unknown id and an entry without a value,
// so callers need a single test.
std::optional<AlarmModel> AlarmListNotifier::stored(const QString& id) const {
    if (!box_ || !box_->raw().isOpen()) return std::nullopt;
    const auto found = box_->get(store::BoxKey(id));
    if (!found || !*found) return std::nullopt;
    return **found;
}

// A missing or closed box leaves the last published list as it is, instead of emptying it.
void AlarmListNotifier::load() {
    if (!box_ || !box_->raw().isOpen()) return;
    AlarmList alarms;
    for (const auto& alarm : box_->values())
        if (alarm) alarms.push_back(*alarm);
    // Compares minutes since midnight: 7:30 is 450 and comes before 8:05, which is 485. The stable
    // sort keeps alarms of the same time in the box's order.
    std::stable_sort(alarms.begin(), alarms.end(), [](const AlarmModel& a, const AlarmModel& b) {
        return a.hour * 60 + a.minute < b.hour * 60 + b.minute;
    });
    setState(std::move(alarms));
}

QCoro::Task<> AlarmListNotifier::removeLegacyPresets() {
    auto alive = keepAlive();
    std::vector<AlarmModel> legacy;
    for (const char* id : kLegacyPresetIds)
        if (auto alarm = stored(QString::fromLatin1(id))) legacy.push_back(*alarm);
    for (const AlarmModel& alarm : legacy) {
        auto cancelling = notifications_.cancelAlarm(alarm);
        (void)co_await cancelling;
    }
    // Tested again after the awaits, during which the notifier may have been disposed or the box
    // closed. A null box does not get past legacy.empty(), because stored finds nothing in it.
    if (legacy.empty() || disposed() || !box_->raw().isOpen()) co_return;
    std::vector<store::BoxKey> keys;
    for (const AlarmModel& alarm : legacy) keys.emplace_back(alarm.id);
    if (const Result<void> removed = box_->deleteAll(keys); !removed.ok())
        qWarning("The old alarm presets could not be removed: %s", removed.errorMessage().c_str());
}

QCoro::Task<> AlarmListNotifier::rescheduleAll() {
    auto alive = keepAlive();
    if (!supported_ || !box_ || !box_->raw().isOpen()) co_return;
    for (const auto& alarm : box_->values()) {
        if (!alarm || !alarm->isEnabled) continue;
        auto scheduling = notifications_.scheduleAlarm(*alarm);
        (void)co_await scheduling;
    }
}

// Turns the service's plain false into an Error worded in the current language, which the page can
// show as it is.
QCoro::Task<Result<void>> AlarmListNotifier::scheduleFromUserAction(AlarmModel alarm) {
    auto alive = keepAlive();
    auto scheduling = notifications_.scheduleAlarm(std::move(alarm));
    if (!co_await scheduling) co_return Error(L10n::current().alarmAndroidFailed().toStdString());
    co_return Result<void>{};
}

QCoro::Task<Result<void>> AlarmListNotifier::addAlarm(AlarmModel alarm) {
    auto alive = keepAlive();
    if (!supported_) co_return Result<void>{};
    // Checked before arming and writing, so a refused time changes neither the service nor the
    // box.
    if (const auto problem = alarmTimeProblem(alarm)) co_return refusedTimeError(*problem);
    if (alarm.isEnabled) TORVELINA_CO_TRY(co_await scheduleFromUserAction(alarm));
    TORVELINA_CO_TRY(box_->put(store::BoxKey(alarm.id), std::make_shared<const AlarmModel>(alarm)));
    load();
    co_return Result<void>{};
}

QCoro::Task<Result<void>> AlarmListNotifier::updateAlarm(AlarmModel alarm) {
    auto alive = keepAlive();
    if (!supported_) co_return Result<void>{};
    if (const auto problem = alarmTimeProblem(alarm)) co_return refusedTimeError(*problem);
    // Disarming is given the stored version and not the new one, whose time or other fields may
    // already differ from what was armed.
    if (const auto previous = stored(alarm.id)) {
        auto cancelling = notifications_.cancelAlarm(*previous);
        (void)co_await cancelling;
    }
    TORVELINA_CO_TRY(box_->put(store::BoxKey(alarm.id), std::make_shared<const AlarmModel>(alarm)));
    // A refusal is kept until the end instead of returned at once, so that load still publishes
    // the version already stored.
    Result<void> armed;
    if (alarm.isEnabled) {
        auto scheduling = notifications_.scheduleAlarm(alarm);
        if (!co_await scheduling) armed = Error(L10n::current().alarmAndroidFailed().toStdString());
    }
    load();
    co_return armed;
}

QCoro::Task<Result<void>> AlarmListNotifier::toggleAlarm(QString id) {
    auto alive = keepAlive();
    if (!supported_) co_return Result<void>{};
    const auto current = stored(id);
    if (!current) co_return Result<void>{};
    const AlarmModel toggled = current->copyWith(!current->isEnabled);
    // The time matters only when switching on; an alarm whose time is refused can still be
    // switched off.
    if (const auto problem = alarmTimeProblem(toggled); problem && toggled.isEnabled)
        co_return refusedTimeError(*problem);
    if (toggled.isEnabled) {
        TORVELINA_CO_TRY(co_await scheduleFromUserAction(toggled));
    } else {
        auto cancelling = notifications_.cancelAlarm(toggled);
        (void)co_await cancelling;
    }
    TORVELINA_CO_TRY(box_->put(store::BoxKey(id), std::make_shared<const AlarmModel>(toggled)));
    load();
    co_return Result<void>{};
}

QCoro::Task<Result<void>> AlarmListNotifier::deleteAlarm(QString id) {
    auto alive = keepAlive();
    if (!supported_) co_return Result<void>{};
    // An id that is not stored has nothing to disarm, but the key is still deleted below.
    if (const auto current = stored(id)) {
        auto cancelling = notifications_.cancelAlarm(*current);
        (void)co_await cancelling;
    }
    TORVELINA_CO_TRY(box_->deleteKey(store::BoxKey(id)));
    load();
    co_return Result<void>{};
}

}  // namespace torvelina::alarm
