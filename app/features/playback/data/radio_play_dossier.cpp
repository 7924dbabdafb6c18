#include "app/features/playback/data/radio_play_dossier.h"

#include <limits>

namespace torvelina::playback {

void RadioPlayDossier::begin(const QString& streamUrl, const QString& networkProfile) {
    session_ = Session{streamUrl, networkProfile, clock_.now(), false};
}

RadioPlayDossier::Session* RadioPlayDossier::sessionOf(const QString& streamUrl) {
    return session_ && session_->url == streamUrl ? &*session_ : nullptr;
}

void RadioPlayDossier::end(const QString& streamUrl) {
    if (sessionOf(streamUrl)) session_.reset();
}

void RadioPlayDossier::failed(const QString& streamUrl) {
    Session* session = sessionOf(streamUrl);
    if (!session || session->outcomeRecorded) return;
    records_[streamUrl].push_back(
        RadioPlayRecord{clock_.wallNow(), session->networkProfile, false, std::nullopt, 0});
    session->outcomeRecorded = true;
}

void RadioPlayDossier::firstSound(const QString& streamUrl) {
    Session* session = sessionOf(streamUrl);
    if (!session || session->outcomeRecorded) return;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - session->startedAt);
    const bool fits = elapsed.count() >= 0 && elapsed.count() <= std::numeric_limits<std::int32_t>::max();
    records_[streamUrl].push_back(
        RadioPlayRecord{clock_.wallNow(), session->networkProfile, true, fits ? elapsed.count() : 0, 0});
    session->outcomeRecorded = true;
}

void RadioPlayDossier::stalled(const QString& streamUrl) {
    Session* session = sessionOf(streamUrl);
    if (!session || !session->outcomeRecorded) return;
    auto found = records_.find(streamUrl);
    if (found == records_.end() || found->isEmpty()) return;
    ++found->last().stallCount;
    if (onChange_) onChange_();
}

QList<RadioPlayRecord> RadioPlayDossier::recordsOf(const QString& streamUrl) const {
    return records_.value(streamUrl);
}

}  // namespace torvelina::playback
