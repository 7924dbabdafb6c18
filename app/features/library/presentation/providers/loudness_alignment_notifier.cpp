#include "app/features/library/presentation/providers/loudness_alignment_notifier.h"

#include "app/core/logging/ignored_failure.h"
#include "app/core/storage/preference_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace torvelina::library {

namespace {

constexpr int kLongestPlainKeyBytes = 200;
constexpr double kPeakCeilingMarginDb = 1.0;

template <class T>
std::shared_ptr<store::Box<T>> openBox(const std::shared_ptr<store::RecordStore>& records, const char* name) {
    if (!records) return nullptr;
    auto raw = records->box(QString::fromLatin1(name));
    return raw ? std::make_shared<store::Box<T>>(raw) : nullptr;
}

QString peakKey(const QString& key) { return key + QChar(u'\0') + QStringLiteral("peak"); }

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
    return -14.0;
}

LoudnessTarget loudnessTargetNamed(const std::optional<QString>& name) {
    if (name == QStringLiteral("quiet")) return LoudnessTarget::quiet;
    if (name == QStringLiteral("loud")) return LoudnessTarget::loud;
    return LoudnessTarget::streaming;
}

QString loudnessKey(const QString& path) {
    const QByteArray bytes = path.toUtf8();
    if (bytes.size() <= kLongestPlainKeyBytes) return path;
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    // Written as the signed value it is when read back as a 64-bit integer.
    const bool negative = (hash >> 63) != 0;
    const std::uint64_t magnitude = negative ? ~hash + 1 : hash;
    return QStringLiteral("h64:") + (negative ? QStringLiteral("-") : QString()) +
           QString::number(magnitude, 16) + QLatin1Char(':') + QString::number(bytes.size());
}

LoudnessAlignmentNotifier::LoudnessAlignmentNotifier(
    std::shared_ptr<PreferencesStore> preferences, std::shared_ptr<store::RecordStore> records,
    std::shared_ptr<const native_audio::AudioEngineBridge> bridge)
    : Notifier(LoudnessAlignmentState{}),
      preferences_(std::move(preferences)),
      loudness_(openBox<double>(records, "track_loudness")),
      tracks_(openBox<library::TrackModel>(records, "tracks")),
      bridge_(std::move(bridge)) {
    LoudnessAlignmentState initial;
    initial.isEnabled = preferences_->getBool(prefs::loudnessAlignEnabled.key()).value_or(false);
    initial.target = loudnessTargetNamed(preferences_->getString(prefs::loudnessTarget.key()));
    initial.total = tracks_ ? int(tracks_->length()) : 0;
    initial.scanned = countScanned();
    setState(initial);
}

void LoudnessAlignmentNotifier::refreshAfterLibraryChange() {
    LoudnessAlignmentState next = state();
    next.total = tracks_ ? int(tracks_->length()) : 0;
    next.scanned = countScanned();
    setState(next);
}

int LoudnessAlignmentNotifier::countScanned() const {
    if (!tracks_ || !loudness_) return 0;
    int scanned = 0;
    for (const auto& track : tracks_->values())
        if (track && loudness_->containsKey(store::BoxKey(loudnessKey(track->filePath)))) ++scanned;
    return scanned;
}

double LoudnessAlignmentNotifier::gainDbForPath(const std::optional<QString>& path) const {
    if (!state().isEnabled || !path || path->isEmpty() || !loudness_) return 0.0;
    const QString key = loudnessKey(*path);
    const auto measured = loudness_->get(store::BoxKey(key));
    if (!measured || *measured >= kFailureMark) return 0.0;
    double gain = targetLufs(state().target) - *measured;
    // Never raised past the file's own peak: one decibel of room stays.
    if (const auto peak = loudness_->get(store::BoxKey(peakKey(key))); peak && std::isfinite(*peak))
        gain = std::min(gain, -*peak - kPeakCeilingMarginDb);
    return std::clamp(gain, -kMaximumGainDb, kMaximumGainDb);
}

QCoro::Task<> LoudnessAlignmentNotifier::applyForPath(std::optional<QString> path) {
    auto alive = keepAlive();
    currentPath_ = path;
    const double gain = gainDbForPath(path);
    auto bridge = bridge_;
    auto send = bridge->setTrackGain(gain);
    if (const auto sent = co_await send; !sent)
        logIgnoredFailure(QStringLiteral("Loudness alignment: sending the track gain"),
                          QStringLiteral("the engine keeps its previous gain"), sent.error());
}

QCoro::Task<> LoudnessAlignmentNotifier::toggle() {
    auto alive = keepAlive();
    LoudnessAlignmentState next = state();
    next.isEnabled = !next.isEnabled;
    setState(next);
    preferences_->setBool(prefs::loudnessAlignEnabled.key(), next.isEnabled);
    co_await applyForPath(currentPath_);
}

}  // namespace torvelina::library
