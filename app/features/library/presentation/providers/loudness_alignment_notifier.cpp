/*
 * Measures the loudness of the library's files one at a time and turns the stored results into a
 * gain for the current track. A walk over the track box counts measured tracks and queues the
 * rest; startScan runs at most one measureLoop, which takes files from that queue, asks the engine
 * and stores each verdict. gainDbForPath reads the stored values back and applyForPath sends the
 * gain to the engine. The loop suspends while the engine works, so the enabled switch, the queue
 * and disposal can change between its steps and are checked again after each wait.
 */
#include "app/features/library/presentation/providers/loudness_alignment_notifier.h"

#include "app/core/logging/ignored_failure.h"
#include "app/core/storage/preference_keys.h"
#include "platform/state/async_tasks.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace torvelina::library {

namespace {

// Counted in UTF-8 bytes, not characters. A path of exactly 200 bytes is still its own key; from
// 201 on, loudnessKey uses a hash.
constexpr int kLongestPlainKeyBytes = 200;
constexpr double kPeakCeilingMarginDb = 1.0;

template <class T>
std::shared_ptr<store::Box<T>> openBox(const std::shared_ptr<store::RecordStore>& records, const char* name) {
    // A missing store or box gives a null pointer, which the counting, scanning and gain methods
    // treat as nothing to measure.
    if (!records) return nullptr;
    auto raw = records->box(QString::fromLatin1(name));
    return raw ? std::make_shared<store::Box<T>>(raw) : nullptr;
}

// The UTF-8 length of a path without encoding it (as QString::toUtf8 counts: a pair of surrogates
// is four bytes, a lone one the three of U+FFFD): most paths are short enough to be their own key.
qsizetype keyUtf8Length(const QString& text) {
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else {
            // "a" counts one byte, "é" two and "€" three.
            bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        }
    }
    return bytes;
}

}  // namespace

double targetLufs(LoudnessTarget target) {
    switch (target) {
        case LoudnessTarget::quiet:
            return -18.0;
        case LoudnessTarget::loud:
            return -11.0;
        case LoudnessTarget::streaming:
            break;
    }
    // Outside the switch so that a value matching no case also gets the streaming level.
    return -14.0;
}

LoudnessTarget loudnessTargetNamed(const std::optional<QString>& name) {
    if (name == QStringLiteral("quiet")) return LoudnessTarget::quiet;
    if (name == QStringLiteral("loud")) return LoudnessTarget::loud;
    // An absent or unknown name falls back to streaming, so a damaged preference still gives a
    // usable target.
    return LoudnessTarget::streaming;
}

// Measurements are stored under this key, so a change to its format or hash would leave existing
// ones unfound and have those files measured again. The byte count at the end tells apart paths of
// different length that share a hash: a path of 201 ASCII characters ends in ":201".
QString loudnessKey(const QString& path) {
    if (keyUtf8Length(path) <= kLongestPlainKeyBytes) return path;
    const QByteArray bytes = path.toUtf8();
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        // Plain char may be signed; without the cast a byte above 0x7F would be sign-extended and
        // flip the upper bits of the hash too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return QStringLiteral("h64:") + signedHex64(hash) + QLatin1Char(':') + QString::number(bytes.size());
}

QString signedHex64(std::uint64_t hash) {
    // Written as the signed value it is when read back as a 64-bit integer; the magnitude of the
    // smallest one does not fit a signed number, so it is taken unsigned.
    const bool negative = (hash >> 63) != 0;
    // Two's complement by hand: all bits set gives magnitude 1 and so "-1", 255 gives "ff", and
    // the top bit alone gives "-8000000000000000".
    const std::uint64_t magnitude = negative ? ~hash + 1 : hash;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude, 16);
}

// File paths cannot contain a null character, so a peak key never equals the loudness key of
// another plain path.
QString loudnessPeakKey(const QString& key) { return key + QChar(u'\0') + QStringLiteral("peak"); }

bool isNetworkPath(const QString& path) { return path.contains(QLatin1String("://")); }

LoudnessAlignmentNotifier::LoudnessAlignmentNotifier(
    std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<store::RecordStore> records,
    std::shared_ptr<const native_audio::AudioEngineBridge> bridge)
    : LoudnessAlignmentNotifier(std::move(preferences), std::move(records), bridgeLoudnessEngine(std::move(bridge))) {}

LoudnessAlignmentNotifier::LoudnessAlignmentNotifier(std::shared_ptr<PreferencesStore> preferences,
                                                     std::shared_ptr<store::RecordStore> records,
                                                     std::shared_ptr<LoudnessEngine> engine)
    : Notifier(LoudnessAlignmentState{}),
      preferences_(std::move(preferences)),
      loudness_(openBox<double>(records, "track_loudness")),
      tracks_(openBox<library::TrackModel>(records, "tracks")),
      engine_(std::move(engine)) {
    // Built aside and published once. An enabled start fills the queue here but measures nothing
    // yet; that waits for resumeMeasuring or refreshAfterLibraryChange.
    LoudnessAlignmentState initial;
    initial.isEnabled = preferences_->getBool(prefs::loudnessAlignEnabled.key()).value_or(false);
    initial.target = loudnessTargetNamed(preferences_->getString(prefs::loudnessTarget.key()));
    initial.total = tracks_ ? int(tracks_->length()) : 0;
    initial.scanned = gatherUnmeasured(initial.isEnabled);
    setState(initial);
}

// The box may hold other tracks now, so total, count and queue are all rebuilt. If a loop is
// already running, startScan only asks it to restart on the new queue.
void LoudnessAlignmentNotifier::refreshAfterLibraryChange() {
    LoudnessAlignmentState next = state();
    next.total = tracks_ ? int(tracks_->length()) : 0;
    next.scanned = gatherUnmeasured(next.isEnabled);
    setState(next);
    if (state().isEnabled) startScan();
}

void LoudnessAlignmentNotifier::resumeMeasuring() {
    if (state().isEnabled) startScan();
}

// Returns how many tracks have a stored result, failure marks included, and rebuilds the queue
// from nothing. With queue false it only counts, and queued_ stays false so that startScan and
// unmeasuredCount know a queueing walk is still due.
int LoudnessAlignmentNotifier::gatherUnmeasured(bool queue) {
    unmeasured_.clear();
    unmeasuredKeys_.clear();
    queued_ = queue;
    if (!tracks_ || !loudness_) return 0;
    // Nothing measured yet and nothing to queue: the count is known without a walk over a
    // library's every track at start.
    if (!queue && loudness_->length() == 0) return 0;
    // One walk over the box counts the measured tracks and queues the files still to measure.
    int scanned = 0;
    QHash<QString, std::size_t> placeOfKey;
    for (const auto& track : tracks_->values()) {
        if (!track) continue;
        const QString key = loudnessKey(track->filePath);
        if (loudness_->containsKey(store::BoxKey(key))) {
            ++scanned;
            continue;
        }
        if (!queue || track->filePath.isEmpty() || isNetworkPath(track->filePath)) continue;
        if (const auto known = placeOfKey.constFind(key); known != placeOfKey.cend()) {
            // Several tracks can share one file, which is measured once. The entry remembers how
            // many there are, so that finishing the file raises the scanned count by all of them.
            // The index stays valid because this walk only appends.
            ++unmeasured_[*known].tracks;
            continue;
        }
        placeOfKey.insert(key, unmeasured_.size());
        unmeasuredKeys_.insert(key);
        unmeasured_.push_back({track->filePath, 1});
    }
    return scanned;
}

int LoudnessAlignmentNotifier::unmeasuredCount() {
    // Counts files, not tracks, and walks the box only if the last walk did not queue.
    if (!queued_) gatherUnmeasured(true);
    return int(unmeasured_.size());
}

std::optional<LoudnessAlignmentNotifier::PendingFile> LoudnessAlignmentNotifier::nextUnmeasured() {
    while (!unmeasured_.empty()) {
        PendingFile file = std::move(unmeasured_.front());
        unmeasured_.pop_front();
        const QString key = loudnessKey(file.path);
        // The key leaves the set together with its file, since measureLoop uses the set to tell
        // whether a file is already waiting.
        unmeasuredKeys_.remove(key);
        // Measured meanwhile (a restored settings file, another pass): nothing to do.
        if (loudness_ && !loudness_->containsKey(store::BoxKey(key))) return file;
    }
    return std::nullopt;
}

void LoudnessAlignmentNotifier::setScanning(bool scanning) {
    LoudnessAlignmentState next = state();
    next.isScanning = scanning;
    setState(next);
}

void LoudnessAlignmentNotifier::startScan() {
    if (!tracks_ || !loudness_) return;
    if (!queued_) gatherUnmeasured(true);
    if (loopRunning_) {
        // The running loop sees this before its next file, ends, and calls startScan itself, so
        // two loops never work on the queue at once.
        restartWanted_ = true;
        return;
    }
    loopRunning_ = true;
    restartWanted_ = false;
    // The loop owns a shared pointer to the notifier, which keeps its members valid across the
    // waits even if everyone else lets go.
    auto self = std::static_pointer_cast<LoudnessAlignmentNotifier>(keepAlive());
    startDetached(measureLoop(std::move(self)), "measuring the library's loudness");
}

Result<void> LoudnessAlignmentNotifier::keepMeasurement(const QString& path, const ScanVerdict& verdict) {
    const QString key = loudnessKey(path);
    // The mark is stored like a measurement, so the key exists and later walks skip the file
    // instead of trying it again each time.
    if (verdict.kind == ScanVerdict::Kind::unmeasurable) return loudness_->put(store::BoxKey(key), kFailureMark);
    // Loudness goes first and a failure returns at once, so this call never stores a peak without
    // its loudness.
    TORVELINA_TRY(loudness_->put(store::BoxKey(key), verdict.lufs));
    if (verdict.peakDbfs) TORVELINA_TRY(loudness_->put(store::BoxKey(loudnessPeakKey(key)), *verdict.peakDbfs));
    return Result<void>::success();
}

QCoro::Task<> LoudnessAlignmentNotifier::measureLoop(std::shared_ptr<LoudnessAlignmentNotifier> self) {
    self->setScanning(true);
    // Files whose scan failed for a passing reason wait for the next pass.
    std::vector<PendingFile> retryLater;
    bool failed = false;
    while (!self->disposed() && self->state().isEnabled && !self->restartWanted_) {
        const std::optional<PendingFile> file = self->nextUnmeasured();
        if (!file) break;
        const QString& path = file->path;
        auto scanning = self->engine_->scan(path);
        const Result<std::optional<toolkit::EncodableMap>> answer = co_await scanning;
        // The switch may have been turned off during the scan. The answer is then dropped unread
        // and the file goes back to the queue.
        if (self->disposed() || !self->state().isEnabled) {
            retryLater.push_back(*file);
            break;
        }
        const ScanVerdict verdict = judgeScan(answer);
        // A stopped scan ends the pass, while a file to retry later is only set aside and the loop
        // goes on with the next one.
        if (verdict.kind == ScanVerdict::Kind::stopped) {
            retryLater.push_back(*file);
            break;
        }
        if (verdict.kind == ScanVerdict::Kind::retryLater) {
            retryLater.push_back(*file);
        } else {
            if (const Result<void> stored = self->keepMeasurement(path, verdict); !stored) {
                qWarning("Loudness alignment: storing a measurement failed: %s", stored.errorMessage().c_str());
                failed = true;
                break;
            }
            LoudnessAlignmentState next = self->state();
            next.scanned += file->tracks;
            self->setState(next);
            // The current track was playing without alignment until now, so its gain is sent as
            // soon as it is known. Detached, so the loop does not wait for the engine's reply.
            if (self->currentPath_ == path) startDetached(self->applyForPath(path), "aligning the current track");
        }
        auto pausing = self->engine_->pause(kPauseBetweenFiles);
        co_await pausing;
    }
    // What was not measured this time stays first in line for the next pass.
    for (auto it = retryLater.rbegin(); it != retryLater.rend(); ++it) {
        const QString key = loudnessKey(it->path);
        // A library refresh during the pass may have queued the file again; a second entry would
        // count its tracks twice.
        if (self->unmeasuredKeys_.contains(key)) continue;
        self->unmeasuredKeys_.insert(key);
        self->unmeasured_.push_front(*it);
    }
    // Has to be cleared before startScan below, which would otherwise take this loop for a running
    // one and only ask for a restart.
    self->loopRunning_ = false;
    if (self->disposed()) co_return;
    self->setScanning(false);
    // Switched off and on again while a scan was ending: this loop is over, a new one takes over.
    if (!failed && self->restartWanted_ && self->state().isEnabled) self->startScan();
    self->restartWanted_ = false;
}

// Zero means the track plays unchanged: when switched off, without a path, or without a usable
// measurement. With a target of -14, a file at -20 asks for +6 dB; a peak of -3 limits that to 3 -
// 1 = 2 dB. A file at -8 gets -6 dB. The result is then held within kMaximumGainDb either way.
double LoudnessAlignmentNotifier::gainDbForPath(const std::optional<QString>& path) const {
    if (!state().isEnabled || !path || path->isEmpty() || !loudness_) return 0.0;
    const QString key = loudnessKey(*path);
    const auto measured = loudness_->get(store::BoxKey(key));
    if (!measured || *measured >= kFailureMark) return 0.0;
    double gain = targetLufs(state().target) - *measured;
    // Never raised past the file's own peak: one decibel of room stays.
    if (const auto peak = loudness_->get(store::BoxKey(loudnessPeakKey(key))); peak && std::isfinite(*peak))
        gain = std::min(gain, -*peak - kPeakCeilingMarginDb);
    return std::clamp(gain, -kMaximumGainDb, kMaximumGainDb);
}

QCoro::Task<> LoudnessAlignmentNotifier::applyForPath(std::optional<QString> path) {
    auto alive = keepAlive();
    // Remembered even while switched off, so that toggle can align the current track later, and
    // set before the wait so that measureLoop can compare against it.
    currentPath_ = path;
    const double gain = gainDbForPath(path);
    auto engine = engine_;
    auto send = engine->setTrackGain(gain);
    if (const auto sent = co_await send; !sent)
        logIgnoredFailure(QStringLiteral("Loudness alignment: sending the track gain"),
                          QStringLiteral("the engine keeps its previous gain"), sent.error());
}

QCoro::Task<> LoudnessAlignmentNotifier::toggle() {
    auto alive = keepAlive();
    auto engine = engine_;
    LoudnessAlignmentState next = state();
    next.isEnabled = !next.isEnabled;
    setState(next);
    preferences_->setBool(prefs::loudnessAlignEnabled.key(), next.isEnabled);
    if (next.isEnabled) {
        auto allowing = engine->cancelScan(false);
        co_await allowing;
        // The user may have switched back off during the wait; going on would start a scan nobody
        // wants.
        if (disposed() || !state().isEnabled) co_return;
        startScan();
        co_await applyForPath(currentPath_);
        co_return;
    }
    auto stopping = engine->cancelScan(true);
    co_await stopping;
    if (disposed()) co_return;
    // Measurements stay stored when switching off; only the gain already sent has to be taken
    // back, or the current track would keep it.
    auto zero = engine->setTrackGain(0.0);
    if (const auto sent = co_await zero; !sent)
        logIgnoredFailure(QStringLiteral("Loudness alignment: sending the track gain"),
                          QStringLiteral("the engine keeps its previous gain"), sent.error());
}

}  // namespace torvelina::library
