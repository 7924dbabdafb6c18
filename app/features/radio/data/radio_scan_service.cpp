/*
 * Runs a scan as a chain of worker pools that share one run state, then turns that state into a
 * report. A quick scan asks one station per host and copies its answer to the neighbours as
 * provisional results; later passes replace the copies by asking in person or write the host off.
 * A deep scan asks its stations directly. Workers drop an answer that arrives after cancellation.
 * The passes must keep their order, because each picks its stations from the measurements that the
 * earlier ones stored.
 */
#include "app/features/radio/data/radio_scan_service.h"

#include "app/core/services/radio_journal.h"
#include "app/features/radio/data/adaptive_concurrency.h"
#include "app/features/radio/data/host_aware_scan_pool.h"
#include "app/features/radio/data/http_radio_station_probe.h"
#include "app/features/radio/domain/radio_url_text.h"

#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <utility>

namespace torvelina::radio {

namespace {

UtcMicros scanWallNow(const Clock& clock) {
    return std::chrono::time_point_cast<std::chrono::microseconds>(clock.wallNow());
}

// Keeps 90 UTF-16 units and adds an ellipsis: a text of 120 becomes 91 long, one of exactly 90
// stays as it is.
QString shortScanError(const QString& text) {
    return text.size() > 90 ? text.left(90) + QStringLiteral("…") : text;
}

// Takes over only the answer, its delay and the reachability. The byte count is left out because
// those bytes were received once, and viaHost lets later passes tell a borrowed result from a
// personal one.
RadioScanMeasurement viaHostCopy(const QString& streamUrl, const RadioScanMeasurement& from) {
    RadioScanMeasurement copy;
    copy.streamUrl = streamUrl;
    copy.responded = from.responded;
    copy.ttfbMs = from.ttfbMs;
    copy.hostReachable = from.hostReachable;
    copy.viaHost = true;
    return copy;
}

// One call of scan: its stations, measurements, counters, probe and token. Workers change it only
// between their awaits, on the UI thread.
struct RadioScanRun {
    bool deep = false;
    RadioNetworkSnapshot network;
    RadioScanService::OnUpdate onUpdate;
    RadioScanService::Journal journal;
    // Each run has its own token, so cancelling an old scan does not touch the one that replaces
    // it.
    std::shared_ptr<RadioScanCancellationToken> token;
    std::shared_ptr<RadioStationProbe> probe;
    // Null until scan has worked out the figures for the network; the run owns it and the pools
    // only borrow the pointer.
    std::unique_ptr<AdaptiveConcurrency> adaptive;

    QStringList order;                      // stream addresses, first met first
    QHash<QString, RadioStation> stations;  // by stream address
    // Keeps the order of first results, which the report follows. A later result for the same
    // address replaces the value but not its place.
    QStringList measuredOrder;
    // Personal results and copies lent by a neighbour share this map; viaHost tells them apart.
    QHash<QString, RadioScanMeasurement> measurements;
    QHash<QString, QStringList> byHost;  // quick scans: host key to its stream addresses

    // Counts settled stations, not stored results: a lent copy adds nothing until a later pass
    // confirms or writes off its station.
    std::int64_t firstByteCompleted = 0;
    std::int64_t qualityCompleted = 0;
    // Stays 0 until the quality candidates have been chosen.
    std::int64_t qualityTotal = 0;
    std::int64_t receivedBytes = 0;

    bool cancelled() const { return token->isCancelled(); }

    void store(const RadioScanMeasurement& measurement) {
        if (!measurements.contains(measurement.streamUrl)) measuredOrder.append(measurement.streamUrl);
        measurements.insert(measurement.streamUrl, measurement);
    }

    // Sends the counters as they stand, so a caller must raise them first. The first-byte total is
    // the number of distinct valid stations.
    void emitUpdate(RadioScanPhase phase, std::optional<RadioScanMeasurement> measurement = std::nullopt) const {
        if (!onUpdate) return;
        onUpdate(RadioScanUpdate{phase, std::move(measurement), firstByteCompleted, std::int64_t(order.size()),
                                 qualityCompleted, qualityTotal, receivedBytes});
    }

    // Lends the measurement to the host's other stations; `keepOwn` spares those measured personally.
    void spreadOnHost(const QString& streamUrl, const RadioScanMeasurement& measurement, bool keepOwn) {
        // The host lists are filled only for quick scans.
        for (const QString& other : byHost.value(RadioScanService::hostOf(streamUrl))) {
            if (other == streamUrl) continue;
            if (keepOwn && measurements.contains(other) && !measurements.value(other).viaHost) continue;
            const RadioScanMeasurement copy = viaHostCopy(other, measurement);
            store(copy);
            emitUpdate(RadioScanPhase::firstByte, copy);
        }
    }

    QList<RadioStation> stationsOf(const QStringList& urls) const {
        QList<RadioStation> list;
        for (const QString& url : urls) list.append(stations.value(url));
        return list;
    }
};

// An empty result means the scan was cancelled during the probe. A failed probe still yields a
// measurement, with responded left false, so that silence can be stored and counted like an
// answer.
QCoro::Task<std::optional<RadioScanMeasurement>> askFirstByte(std::shared_ptr<RadioScanRun> run, RadioStation station) {
    auto probe = run->probe->firstByte(station);
    const Result<RadioFirstByteProbeSample> sample = co_await probe;
    if (run->cancelled()) co_return std::nullopt;
    RadioScanMeasurement measurement;
    measurement.streamUrl = station.streamUrl;
    if (sample.ok()) {
        measurement.responded = true;
        measurement.ttfbMs = sample.value().elapsedMs;
        measurement.receivedBytes = sample.value().bytes;
        measurement.hostReachable = true;
        co_return measurement;
    }
    // Reachability has three states. An HTTP status proves that the server is up, a hard refusal
    // marks it as down, and a timeout or other failure leaves the value unset. The quick scan
    // relies on the unset state to choose which hosts need a second question.
    const RadioProbeFailure kind = radioProbeFailureOf(sample.error());
    if (kind == RadioProbeFailure::httpStatus)
        measurement.hostReachable = true;
    else if (kind == RadioProbeFailure::hardRefusal)
        measurement.hostReachable = false;
    const QString text = QString::fromStdString(sample.errorMessage());
    const QString detail = kind == RadioProbeFailure::httpStatus ? text : shortScanError(text);
    run->journal(QStringLiteral("радар: молчит (") + detail + QStringLiteral(") — ") + radioUrlForText(station.streamUrl));
    co_return measurement;
}

// Asks the station and records the answer as settled; `lend` gives it to the host's other stations.
QCoro::Task<> askAndSettle(std::shared_ptr<RadioScanRun> run, RadioStation station, bool lend) {
    auto ask = askFirstByte(run, station);
    const std::optional<RadioScanMeasurement> measurement = co_await ask;
    // No value means cancellation: the station is neither stored nor counted.
    if (!measurement) co_return;
    run->receivedBytes += measurement->receivedBytes;
    // Silence is reported as well as answers. The retry pass makes no such report.
    run->adaptive->report(measurement->responded, measurement->ttfbMs);
    run->store(*measurement);
    // Raised before the update goes out, so that the update already includes this station.
    ++run->firstByteCompleted;
    run->emitUpdate(RadioScanPhase::firstByte, *measurement);
    // Nothing personal can be overwritten here: the quick first pass asks a single station per
    // host, so the neighbours have no results of their own yet.
    if (lend && !run->deep) run->spreadOnHost(station.streamUrl, *measurement, false);
}

QCoro::Task<> firstPassWorker(std::shared_ptr<RadioScanRun> run, RadioStation station) {
    return askAndSettle(std::move(run), std::move(station), true);
}

// Asks a silent station once more. Only an answer changes anything: a second failure leaves the
// stored measurement alone. The completed count is not raised, because askAndSettle already
// counted this station in the first pass.
QCoro::Task<> retryWorker(std::shared_ptr<RadioScanRun> run, RadioStation station) {
    auto ask = askFirstByte(run, station);
    const std::optional<RadioScanMeasurement> measurement = co_await ask;
    if (!measurement || !measurement->responded) co_return;
    run->receivedBytes += measurement->receivedBytes;
    run->store(*measurement);
    run->emitUpdate(RadioScanPhase::firstByte, *measurement);
    if (!run->deep) run->spreadOnHost(station.streamUrl, *measurement, true);
}

// Settles a station for itself alone. Lending from here would overwrite neighbours that have
// already been asked in person.
QCoro::Task<> personalWorker(std::shared_ptr<RadioScanRun> run, RadioStation station) {
    return askAndSettle(std::move(run), std::move(station), false);
}

QCoro::Task<> qualityWorker(std::shared_ptr<RadioScanRun> run, RadioStation station) {
    // Leaves without raising the quality count, so the candidates must be filtered by responded
    // beforehand or the pass would end below its total.
    if (!run->measurements.value(station.streamUrl).responded) co_return;
    auto listen = run->probe->quality(station);
    const Result<RadioQualityProbeSample> sample = co_await listen;
    if (run->cancelled()) co_return;
    // Read after the wait, so the quality figures are added to the measurement stored at that
    // moment.
    const RadioScanMeasurement stored = run->measurements.value(station.streamUrl);
    RadioScanMeasurement measured;
    if (sample.ok()) {
        const RadioQualityProbeSample& s = sample.value();
        measured = stored.withQuality(s.bytes, true, s.hadGaps, s.kbps, s.maxGapMs, s.burstMs, s.steadyKbps);
        run->receivedBytes += s.bytes;
    } else {
        // Every failure of a scan that goes on counts, or the pass would never reach its total.
        measured = stored.withQuality(0, false, true);
    }
    run->store(measured);
    ++run->qualityCompleted;
    run->emitUpdate(RadioScanPhase::quality, measured);
}

using RadioScanWorker = QCoro::Task<> (*)(std::shared_ptr<RadioScanRun>, RadioStation);

QCoro::Task<> runScanPool(std::shared_ptr<RadioScanRun> run, RadioScanWorker worker, int maxInFlight, int perHost,
                          QList<RadioStation> items, bool adaptive, std::shared_ptr<playback::RadioAirtimePriority> gate,
                          Clock* clock) {
    // Two limits apply together: maxInFlight to the whole pool and perHost to stations with the
    // same host key. When `adaptive` is false the pool gets a null pointer and works without the
    // run's adaptive limit.
    HostAwareScanPoolRun pool;
    // The captured shared pointer keeps the run alive, and with it the adaptive object that the
    // pool holds only as a raw pointer.
    pool.worker = [run, worker](RadioStation station) { return worker(run, std::move(station)); };
    pool.maxInFlight = maxInFlight;
    pool.hostKey = [](const RadioStation& station) { return RadioScanService::hostOf(station.streamUrl); };
    pool.perHostLimit = perHost;
    pool.items = std::move(items);
    pool.token = run->token;
    pool.adaptive = adaptive ? run->adaptive.get() : nullptr;
    pool.gate = std::move(gate);
    pool.journal = run->journal;
    pool.clock = clock;
    auto running = HostAwareScanPool::run(std::move(pool));
    co_await running;
}

// For a quick scan asked for quality: per group, its 30 quickest answering stations.
QList<RadioStation> qualityLeaders(const QList<RadioScanGroup>& groups, const RadioScanRun& run) {
    QList<RadioStation> leaders;
    QSet<QString> taken;
    for (const RadioScanGroup& group : groups) {
        QList<RadioStation> answered;
        for (const RadioStation& station : group.stations) {
            const auto at = run.measurements.constFind(station.streamUrl);
            if (at != run.measurements.constEnd() && at->responded && !station.isHls) answered.append(station);
        }
        // Stations with equal times keep their order within the group; a missing time counts as 0
        // and sorts to the front.
        std::stable_sort(answered.begin(), answered.end(), [&](const RadioStation& a, const RadioStation& b) {
            return run.measurements.value(a.streamUrl).ttfbMs.value_or(0) <
                   run.measurements.value(b.streamUrl).ttfbMs.value_or(0);
        });
        // The cut to 30 comes before the duplicate check. If an earlier group already took 5 of
        // this group's first 30, the group adds 25, and its 31st station does not move up.
        for (qsizetype i = 0; i < std::min<qsizetype>(30, answered.size()); ++i)
            if (!taken.contains(answered[i].streamUrl)) {
                taken.insert(answered[i].streamUrl);
                leaders.append(answered[i]);
            }
    }
    return leaders;
}

}  // namespace

// Picks the pool sizes by link type and halves or lowers them further while the player is active:
// on a mobile link the first-byte pool drops from 8 to 4, otherwise from 64 to 24.
RadioScanConcurrency RadioScanConcurrency::of(const RadioNetworkSnapshot& network, bool playbackActive) {
    const bool mobile = network.kind == RadioNetworkKind::mobile;
    RadioScanConcurrency figures;
    if (mobile) {
        figures.firstBytePool = playbackActive ? 4 : 8;
        figures.qualityPool = playbackActive ? 2 : 4;
        figures.adaptiveMaximum = 32;
    } else {
        figures.firstBytePool = playbackActive ? 24 : 64;
        figures.qualityPool = playbackActive ? 6 : 12;
        figures.adaptiveMaximum = 40;
    }
    // Comes after the link branches so that it overrides either ceiling; the pool sizes keep the
    // values of the link.
    if (network.hasVpn) figures.adaptiveMaximum = 16;
    // An answer within a third of the probe's time limit is the mark for quick. The division is
    // whole: a limit of 3000 gives 1000, one of 7000 gives 2333.
    figures.quickThresholdMs = HttpRadioStationProbe::firstByteLimitFor(mobile).count() / 3;
    return figures;
}

RadioScanService::RadioScanService(RadioStationProbeFactory probes,
                                   std::shared_ptr<playback::RadioAirtimePriority> gate, Clock& clock,
                                   Journal journal)
    : probes_(std::move(probes)), gate_(std::move(gate)), clock_(clock), journal_(std::move(journal)) {
    // Filling in the default here lets the scan call the journal without checking for an empty
    // function.
    if (!journal_) journal_ = [](const QString& line) { RadioJournal::write(line); };
}

RadioScanService::~RadioScanService() { cancel(); }

RadioStationProbeFactory RadioScanService::httpProbes() {
    return [](std::shared_ptr<RadioScanCancellationToken> token, bool mobileLink) -> std::shared_ptr<RadioStationProbe> {
        return std::make_shared<HttpRadioStationProbe>(std::move(token), mobileLink);
    };
}

// The port is not part of the key, so streams on ports 8000 and 9000 of one server share its
// limits and lent answers. An address without a readable host forms a key of its own.
QString RadioScanService::hostOf(const QString& streamUrl) {
    const QString host = QUrl(streamUrl).host();
    return host.isEmpty() ? streamUrl.toLower() : host.toLower();
}

void RadioScanService::cancel() {
    // The local copy keeps the token alive during the call. Nothing is awaited here: the running
    // scan notices the cancellation at its next check and finishes by itself.
    if (auto active = active_) active->cancel();
}

QCoro::Task<RadioScanReport> RadioScanService::scan(bool deep, QList<RadioScanGroup> groups,
                                                    RadioNetworkSnapshot network, OnUpdate onUpdate,
                                                    bool playbackActive, bool withQuality) {
    // The previous scan may still be winding down after this, but it works on its own run object
    // and cannot mix its results into the new one.
    cancel();
    const bool mobile = network.kind == RadioNetworkKind::mobile;
    auto run = std::make_shared<RadioScanRun>();
    run->deep = deep;
    run->network = network;
    run->onUpdate = std::move(onUpdate);
    run->journal = journal_;
    run->token = std::make_shared<RadioScanCancellationToken>();
    active_ = run->token;
    // The probe is given the run's token, which therefore has to exist first.
    run->probe = probes_(run->token, mobile);
    // Two readings with separate uses: this one measures the duration for the journal, the wall
    // time stamps the report.
    const auto started = clock_.now();
    const UtcMicros startedAt = scanWallNow(clock_);

    for (const RadioScanGroup& group : groups)
        for (const RadioStation& station : group.stations)
            if (station.hasValidStream() && !run->stations.contains(station.streamUrl)) {
                // Both containers are filled together, so every address in `order` can be looked
                // up in `stations`.
                run->order.append(station.streamUrl);
                run->stations.insert(station.streamUrl, station);
            }

    QList<RadioStation> firstItems;
    if (deep) {
        firstItems = run->stationsOf(run->order);
    } else {
        // A host's rank is the index of the first group with a valid station on it: a host found
        // in groups 1 and 3 gets rank 1.
        QHash<QString, int> rank;
        for (int i = 0; i < groups.size(); ++i)
            for (const RadioStation& station : groups[i].stations)
                if (station.hasValidStream() && !rank.contains(hostOf(station.streamUrl)))
                    rank.insert(hostOf(station.streamUrl), i);
        QStringList hosts;
        for (const QString& url : run->order) {
            const QString host = hostOf(url);
            if (!run->byHost.contains(host)) hosts.append(host);
            run->byHost[host].append(url);
        }
        // Hosts of earlier groups come first, then those with more stations, since one answer
        // there serves more of them. Of two hosts with rank 0, the one with 12 stations precedes
        // the one with 3; a full tie keeps the order of meeting.
        std::stable_sort(hosts.begin(), hosts.end(), [&](const QString& a, const QString& b) {
            if (rank.value(a) != rank.value(b)) return rank.value(a) < rank.value(b);
            return run->byHost.value(a).size() > run->byHost.value(b).size();
        });
        for (const QString& host : hosts) firstItems.append(run->stations.value(run->byHost.value(host).first()));
    }

    // Announces the total with nothing completed, before the first probe starts.
    run->emitUpdate(RadioScanPhase::firstByte);
    const RadioScanConcurrency figures = RadioScanConcurrency::of(network, playbackActive);
    run->adaptive = std::make_unique<AdaptiveConcurrency>(figures.adaptiveMaximum, figures.quickThresholdMs,
                                                          figures.firstBytePool);
    try {
        auto first = runScanPool(run, &firstPassWorker, figures.firstBytePool, 2, firstItems, true, gate_, &clock_);
        co_await first;

        QStringList silent;
        for (const QString& url : run->measuredOrder) {
            const RadioScanMeasurement& m = run->measurements[url];
            // Lent silence is left out, because it stems from the same question as the personal
            // result beside it.
            if (!m.responded && !m.viaHost) silent.append(url);
        }
        // Retries only when silence is the exception: of 30 stations asked, 10 silent ones are
        // asked again, while 11 are not.
        if (!run->cancelled() && !silent.isEmpty() && double(silent.size()) <= double(firstItems.size()) / 3.0) {
            auto retry = runScanPool(run, &retryWorker, mobile ? 3 : 8, 1, run->stationsOf(silent), false, gate_, &clock_);
            co_await retry;
        }

        if (!deep && !run->cancelled()) {
            QHash<QString, QString> askedHosts;  // host key to the station asked on it
            QStringList ask;
            for (const QString& url : run->order) {
                const auto at = run->measurements.constFind(url);
                // Looks for borrowed silence with unknown reachability; hostReachable is tested
                // for holding a value, not for being true. A host that refused is written off
                // further down, and one known to be up goes straight to the `second` list.
                if (at == run->measurements.constEnd() || !at->viaHost || at->responded || at->hostReachable) continue;
                const QString host = hostOf(url);
                if (askedHosts.contains(host)) continue;
                askedHosts.insert(host, url);
                ask.append(url);
            }
            run->emitUpdate(RadioScanPhase::firstByte);
            auto personal = runScanPool(run, &personalWorker, figures.firstBytePool, 8, run->stationsOf(ask), true,
                                        gate_, &clock_);
            co_await personal;

            // Stations just asked in person no longer carry viaHost and drop out below. Each
            // remaining one is either queued for its own question or counted as settled without
            // one.
            QStringList second;
            for (const QString& url : run->order) {
                const auto at = run->measurements.constFind(url);
                if (at == run->measurements.constEnd() || !at->viaHost) continue;
                if (at->responded || at->hostReachable == true) {
                    second.append(url);
                    continue;
                }
                const QString host = hostOf(url);
                // The host refused the first question, so no confirming one was sent and its
                // stations are settled as they are. With 5 stations on such a host, the first pass
                // counted 1 and this branch counts the other 4.
                if (!askedHosts.contains(host)) {
                    ++run->firstByteCompleted;
                    continue;
                }
                const auto asked = run->measurements.constFind(askedHosts.value(host));
                // The confirming station gave no answer either, so the borrowed entry with unknown
                // reachability is replaced by one that marks the host as down, and the final tally
                // counts it there.
                if (asked == run->measurements.constEnd() || !asked->responded) {
                    RadioScanMeasurement silentHost;
                    silentHost.streamUrl = url;
                    silentHost.viaHost = true;
                    silentHost.hostReachable = false;
                    run->store(silentHost);
                    ++run->firstByteCompleted;
                } else {
                    second.append(url);
                }
            }
            auto rest = runScanPool(run, &personalWorker, figures.firstBytePool, 8, run->stationsOf(second), true,
                                    gate_, &clock_);
            co_await rest;
        }

        if (!run->cancelled() && withQuality) {
            QList<RadioStation> candidates;
            if (deep) {
                for (const QString& url : run->order) {
                    const RadioStation& station = run->stations[url];
                    if (run->measurements.value(url).responded && !station.isHls) candidates.append(station);
                }
            } else {
                candidates = qualityLeaders(groups, *run);
            }
            // Set before the phase's first update, so that progress is shown against the number of
            // candidates and not of all stations.
            run->qualityTotal = candidates.size();
            run->emitUpdate(RadioScanPhase::quality);
            auto quality = runScanPool(run, &qualityWorker, figures.qualityPool, 2, candidates, false, gate_, &clock_);
            co_await quality;
        }
    } catch (...) {
        // Repeats the clean-up of the normal path, then passes the exception on to whoever awaits
        // the scan.
        run->probe->dispose();
        if (active_ == run->token) active_.reset();
        throw;
    }

    run->probe->dispose();
    // A newer scan may have put its own token here in the meantime; clearing that one would leave
    // the newer scan beyond the reach of cancel.
    if (active_ == run->token) active_.reset();
    // Read once, so that the last update, the journal line and the report agree.
    const bool stopped = run->cancelled();
    run->emitUpdate(stopped ? RadioScanPhase::stopped : RadioScanPhase::completed);

    // Lent copies are tallied too, so the four figures add up to the stations with a stored
    // result, which can be fewer than all when the scan was stopped.
    int answered = 0, wall = 0, lifted = 0, other = 0;
    for (const RadioScanMeasurement& m : std::as_const(run->measurements)) {
        if (m.responded)
            ++answered;
        else if (m.hostReachable == false)
            ++wall;
        else if (m.hostReachable == true)
            ++lifted;
        else
            ++other;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(clock_.now() - started).count();
    // Each arg call fills the lowest marker still open, so the calls must stay in the order of %1
    // to %8.
    run->journal(QStringLiteral("радар %1 за %2 с: ответили %3, стена (сервер недоступен) %4, снятые адреса %5, "
                                "прочее молчание %6; хватка в конце %7, сеть %8")
                     .arg(stopped ? QStringLiteral("остановлен") : QStringLiteral("завершён"))
                     .arg(seconds)
                     .arg(answered)
                     .arg(wall)
                     .arg(lifted)
                     .arg(other)
                     .arg(run->adaptive->current())
                     .arg(network.profileKey()));

    RadioScanReport report;
    // Stations that a stopped scan never reached are absent from this list, though firstByteTotal
    // still includes them.
    for (const QString& url : run->measuredOrder) report.measurements.append({url, run->measurements.value(url)});
    report.startedAt = startedAt;
    report.finishedAt = scanWallNow(clock_);
    report.network = network;
    report.stopped = stopped;
    report.qualityEnabled = withQuality;
    report.firstByteCompleted = run->firstByteCompleted;
    report.firstByteTotal = run->order.size();
    report.qualityCompleted = run->qualityCompleted;
    report.qualityTotal = run->qualityTotal;
    report.receivedBytes = run->receivedBytes;
    co_return report;
}

}  // namespace torvelina::radio
