#include "app/features/radio/data/host_aware_scan_pool.h"

#include "platform/state/async_tasks.h"

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QTimer>

#include <deque>

namespace torvelina::radio {

namespace {

// How long one turn of the event loop may spend starting workers: each start sets up a network
// request, and a whole round of them at once held the loop for tens of milliseconds.
constexpr qint64 kStartBudgetNs = 2'000'000;

struct ScanPoolState : std::enable_shared_from_this<ScanPoolState> {
    explicit ScanPoolState(HostAwareScanPoolRun r) : run(std::move(r)), queue(run.items.begin(), run.items.end()) {
        done.start();
    }

    HostAwareScanPoolRun run;
    std::deque<RadioStation> queue;
    QHash<QString, int> perHost;
    int inFlight = 0;
    // Dispatched (counted in flight) and waiting for their turn to start.
    std::deque<std::pair<RadioStation, QString>> starting;
    bool startScheduled = false;
    bool paused = false;
    bool completed = false;
    QPromise<void> done;

    bool cancelled() const { return run.token->isCancelled(); }
    bool gateHeld() const { return run.gate && run.gate->holdCount() >= 1; }

    void complete() {
        if (completed) return;
        completed = true;
        done.finish();
    }

    void write(const QString& line) const {
        if (run.journal) run.journal(line);
    }

    static QCoro::Task<> work(std::shared_ptr<ScanPoolState> self, RadioStation station, QString host) {
        try {
            auto task = self->run.worker(std::move(station));
            co_await task;
        } catch (...) {
            // A failing worker costs only its own station.
        }
        --self->inFlight;
        if (--self->perHost[host] <= 0) self->perHost.remove(host);
        self->pump();
    }

    static QCoro::Task<> waitForGate(std::shared_ptr<ScanPoolState> self) {
        const auto pausedAt = self->run.clock->now();
        auto free = self->run.gate->whenFree();
        co_await free;
        self->paused = false;
        const auto stood = std::chrono::duration_cast<std::chrono::milliseconds>(self->run.clock->now() - pausedAt);
        self->write(QStringLiteral("обход продолжен, стоял %1 мс").arg(stood.count()));
        // One round goes out even when the gate is still held after the longest wait: a hold that
        // never ends must not stall the scan for good.
        self->pump(true);
    }

    // Starts wait for a later turn of the event loop, never inside the pump.
    void scheduleStarts() {
        if (startScheduled || starting.empty()) return;
        startScheduled = true;
        QTimer::singleShot(0, [self = shared_from_this()] { self->startSome(); });
    }

    // Starts waiting workers until this turn's budget is spent; the rest go in the next turns.
    void startSome() {
        startScheduled = false;
        QElapsedTimer spent;
        spent.start();
        while (!starting.empty()) {
            auto [station, host] = std::move(starting.front());
            starting.pop_front();
            startDetached(work(shared_from_this(), std::move(station), std::move(host)), "a radio scan worker");
            if (spent.nsecsElapsed() >= kStartBudgetNs) break;
        }
        scheduleStarts();
    }

    void pump(bool pastTheGate = false) {
        if (completed) return;
        if (cancelled()) queue.clear();
        if (cancelled() || pastTheGate || !gateHeld()) {
            const int limit = run.adaptive ? run.adaptive->current() : run.maxInFlight;
            while (!cancelled() && inFlight < limit && !queue.empty()) {
                auto next = queue.end();
                for (auto it = queue.begin(); it != queue.end(); ++it)
                    if (perHost.value(run.hostKey(*it)) < run.perHostLimit) {
                        next = it;
                        break;
                    }
                if (next == queue.end()) break;
                RadioStation station = std::move(*next);
                queue.erase(next);
                const QString host = run.hostKey(station);
                ++inFlight;
                ++perHost[host];
                starting.emplace_back(std::move(station), host);
            }
            scheduleStarts();
            if (inFlight == 0 && (queue.empty() || cancelled())) complete();
            return;
        }
        if (paused) return;
        paused = true;
        write(QStringLiteral("обход придержан: человек включает станцию (осталось спросить %1)").arg(queue.size()));
        startDetached(waitForGate(shared_from_this()), "the radio scan's wait for the airtime gate");
    }
};

}  // namespace

QCoro::Task<> HostAwareScanPool::run(HostAwareScanPoolRun run) {
    if (run.items.isEmpty() || !run.token || run.token->isCancelled()) co_return;
    if (!run.clock) run.clock = &Clock::system();
    auto state = std::make_shared<ScanPoolState>(std::move(run));
    state->run.token->onCancel([weak = std::weak_ptr<ScanPoolState>(state)] {
        if (auto alive = weak.lock()) alive->pump();
    });
    state->pump();
    const QFuture<void> finished = state->done.future();
    co_await finished;
}

}  // namespace torvelina::radio
