#include "app/features/radio/data/host_aware_scan_pool.h"

#include "platform/state/async_tasks.h"

#include <QCoroFuture>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QTimer>

#include <deque>

namespace torvelina::radio {

namespace {

struct ScanPoolState : std::enable_shared_from_this<ScanPoolState> {
    explicit ScanPoolState(HostAwareScanPoolRun r) : run(std::move(r)), queue(run.items.begin(), run.items.end()) {
        done.start();
    }

    HostAwareScanPoolRun run;
    std::deque<RadioStation> queue;
    QHash<QString, int> perHost;
    int inFlight = 0;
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
                QTimer::singleShot(0, [self = shared_from_this(), station = std::move(station), host] {
                    startDetached(work(self, station, host), "a radio scan worker");
                });
            }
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
