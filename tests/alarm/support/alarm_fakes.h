#pragma once
// What the alarm tests put in place of time, timers and the alarm's player: a wall clock that
// stands still until moved, timers that fire only when told, and a player that records what it
// was asked and reports playing only when the test says so.

#include "app/features/alarm/data/alarm_player.h"
#include "app/features/alarm/data/alarm_scheduler.h"
#include "app/features/alarm/data/models/alarm_model.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace torvelina::alarm::testing {

inline AlarmModel alarmAt(const QString& id, int hour, int minute, QList<std::int64_t> days = {},
                          bool enabled = true) {
    AlarmModel alarm;
    alarm.id = id;
    alarm.hour = hour;
    alarm.minute = minute;
    alarm.label = QStringLiteral("Alarm ") + id;
    alarm.repeatDays = std::move(days);
    alarm.isEnabled = enabled;
    return alarm;
}

inline QTimeZone berlin() { return QTimeZone(QByteArrayLiteral("Europe/Berlin")); }

inline QDateTime berlinTime(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), berlin());
}

// The wall clock of a test.
struct TestClock {
    QDateTime now = berlinTime(2025, 1, 15, 10, 0, 30);  // a Wednesday
    AlarmScheduler::Now reader() {
        return [this] { return now; };
    }
};

// Timers that fire when the test fires them; each remembers its delay.
class FakeTimers {
public:
    struct Pending {
        std::chrono::milliseconds delay;
        std::function<void()> fire;
        bool alive = true;
    };

    AlarmScheduler::TimerFactory factory() {
        return [this](std::chrono::milliseconds delay, std::function<void()> fire) -> std::unique_ptr<AlarmTimer> {
            auto pending = std::make_shared<Pending>(Pending{delay, std::move(fire)});
            made.push_back(pending);
            return std::make_unique<Handle>(pending);
        };
    }
    // Live timers, newest last.
    std::vector<std::shared_ptr<Pending>> live() const {
        std::vector<std::shared_ptr<Pending>> out;
        for (const auto& p : made)
            if (p->alive) out.push_back(p);
        return out;
    }
    // Fires the newest live timer.
    bool fireNewest() {
        auto all = live();
        if (all.empty()) return false;
        auto timer = all.back();
        timer->fire();
        return true;
    }

    std::vector<std::shared_ptr<Pending>> made;

private:
    struct Handle : AlarmTimer {
        explicit Handle(std::shared_ptr<Pending> p) : pending(std::move(p)) {}
        ~Handle() override { pending->alive = false; }
        std::shared_ptr<Pending> pending;
    };
};

// A player that does what it is told and says it plays when the test lets it.
class FakeAlarmPlayer final : public AlarmPlayer {
public:
    struct Script {
        QStringList calls;
        bool startsPlaying = true;      // play() makes it report playing at once
        bool assetFails = false;
        QStringList filesThatFail;      // openFile fails for these
    };

    explicit FakeAlarmPlayer(std::shared_ptr<Script> log) : log_(std::move(log)) {}

    QCoro::Task<Result<void>> openFile(QString path) override {
        log_->calls << QStringLiteral("open ") + path;
        if (log_->filesThatFail.contains(path)) co_return Error("cannot decode");
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> loadAsset(QString key) override {
        log_->calls << QStringLiteral("asset ") + key;
        if (log_->assetFails) co_return Error("asset missing");
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> loopOneItem() override {
        log_->calls << QStringLiteral("loop");
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> setVolume(double volume) override {
        log_->calls << QStringLiteral("volume %1").arg(volume);
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> play() override {
        log_->calls << QStringLiteral("play");
        if (log_->startsPlaying) playing_.add(true);
        co_return Result<void>{};
    }
    QCoro::Task<Result<void>> stop() override {
        log_->calls << QStringLiteral("stop");
        playing_.add(false);
        co_return Result<void>{};
    }
    Stream<bool> playing() const override { return playing_.stream().distinct(); }
    Stream<Error> failures() const override { return failures_.stream(); }

    void fail(const Error& error) { failures_.add(error); }
    void startPlaying() { playing_.add(true); }

private:
    std::shared_ptr<Script> log_;
    BehaviorSubject<bool> playing_{false};
    StreamController<Error> failures_;
};

}  // namespace torvelina::alarm::testing
