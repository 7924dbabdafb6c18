/*
 * Keeps a short history of play attempts for each stream address and converts it to and from JSON.
 * One session is open at a time: begin starts it, the first of failed or firstSound records its
 * outcome, stalled then adds to that record, and end closes it. Events for an address other than
 * the session's are ignored. records_ holds the lists and order_ the sequence in which addresses
 * first appeared, so the two must keep the same keys. verdict reads the history back for one
 * profile.
 */
#include "app/features/playback/data/radio_play_dossier.h"

#include "app/core/utils/utc_timestamp.h"
#include "app/core/utils/json_value_readings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace torvelina::playback {

// Replaces a session still open for any address; if that one had no outcome yet, it leaves no
// record.
void RadioPlayDossier::begin(const QString& streamUrl, const QString& profile) {
    session_ = Session{streamUrl, profile, clock_.now(), false};
}

// The pointer leads into session_, so it must not be used after begin or end has run.
RadioPlayDossier::Session* RadioPlayDossier::sessionOf(const QString& streamUrl) {
    return session_ && session_->url == streamUrl ? &*session_ : nullptr;
}

// The address test lets a late end for a previous stream leave the current session alone.
void RadioPlayDossier::end(const QString& streamUrl) {
    if (sessionOf(streamUrl)) session_.reset();
}

void RadioPlayDossier::append(const QString& streamUrl, RadioPlayRecord record) {
    auto found = records_.find(streamUrl);
    if (found == records_.end()) {
        found = records_.insert(streamUrl, {});
        order_.append(streamUrl);
    }
    // The oldest records go first. Trimming loops because decode does not cut its lists, so a
    // restored one may be several records over the limit.
    found->append(std::move(record));
    while (found->size() > kRecordsPerStream) found->removeFirst();
    if (onChange_) onChange_();
}

void RadioPlayDossier::failed(const QString& streamUrl) {
    Session* session = sessionOf(streamUrl);
    if (!session || session->outcomeRecorded) return;
    // Set before append, whose onChange_ call may lead back here; a session yields one outcome at
    // most.
    session->outcomeRecorded = true;
    append(streamUrl, RadioPlayRecord{clock_.wallNow(), session->profile, false, std::nullopt, 0, false});
}

void RadioPlayDossier::firstSound(const QString& streamUrl) {
    Session* session = sessionOf(streamUrl);
    if (!session || session->outcomeRecorded) return;
    // The duration comes from the same clock reading begin took, while the record's timestamp uses
    // wall time.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - session->startedAt);
    // A negative time, or one above 2147483647 ms (about 24.8 days), is stored as 0 rather than
    // none, so it still counts in verdict's median.
    const bool fits = elapsed.count() >= 0 && elapsed.count() <= std::numeric_limits<std::int32_t>::max();
    session->outcomeRecorded = true;
    append(streamUrl,
           RadioPlayRecord{clock_.wallNow(), session->profile, true, fits ? elapsed.count() : 0, 0, false});
}

void RadioPlayDossier::stalled(const QString& streamUrl) {
    Session* session = sessionOf(streamUrl);
    // Until this session has an outcome, the last record belongs to an earlier attempt and must
    // not receive the stall.
    if (!session || !session->outcomeRecorded) return;
    auto found = records_.find(streamUrl);
    if (found == records_.end() || found->isEmpty()) return;
    found->last() = found->last().copyWith(found->last().stalls + 1);
    if (onChange_) onChange_();
}

QList<RadioPlayRecord> RadioPlayDossier::recordsOf(const QString& streamUrl) const {
    return records_.value(streamUrl);
}

// The returned record is the newest one for the profile, played or failed; the median covers only
// attempts that played and have a time. None when the profile has no record.
std::optional<RadioPlayVerdict> RadioPlayDossier::verdict(const QString& streamUrl, const QString& profile) const {
    const auto found = records_.constFind(streamUrl);
    if (found == records_.cend()) return std::nullopt;
    const RadioPlayRecord* last = nullptr;
    std::vector<std::int64_t> times;
    for (const RadioPlayRecord& record : *found) {
        if (record.profile != profile) continue;
        last = &record;
        if (record.played && record.firstSoundMs) times.push_back(*record.firstSoundMs);
    }
    if (!last) return std::nullopt;
    std::optional<std::int64_t> median;
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        // An even count takes the upper of the two middle values: 800, 1200, 2000, 5000 gives
        // index 2, so 2000.
        median = times[times.size() / 2];
    }
    return RadioPlayVerdict{*last, median};
}

namespace {

using Json = nlohmann::ordered_json;

// A value that is not a string comes back as its JSON text, so a profile stored as 5 reads as "5".
std::string recordText(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return {};
    return found->is_string() ? found->get<std::string>() : found->dump();
}

// A number with its fraction dropped, clamped to the int range; none when missing or null.
Result<std::optional<std::int64_t>> recordNumber(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return std::optional<std::int64_t>();
    if (!found->is_number()) return Error(std::string("RadioPlayRecord: \"") + key + "\" is not a number");
    const double number = found->get<double>();
    if (std::isnan(number)) return std::optional<std::int64_t>(0);
    constexpr double low = double(std::numeric_limits<int>::min());
    constexpr double high = double(std::numeric_limits<int>::max());
    // Clamping comes before the cast, since converting a double too large for the integer type is
    // undefined. So 3.9 gives 3, -3.9 gives -3 and 1e12 gives 2147483647.
    return std::optional<std::int64_t>(std::int64_t(std::trunc(std::clamp(number, low, high))));
}

}  // namespace

RadioPlayRecord RadioPlayRecord::copyWith(int newStalls) const {
    RadioPlayRecord copy = *this;
    copy.stalls = newStalls;
    return copy;
}

// Fields at their defaults are left out, and fromJson restores them: a missing "stalls" reads as
// 0, a missing "firstSoundMs" as none.
Json RadioPlayRecord::toJson() const {
    Json json = Json::object();
    json["at"] = formatUtcTimestamp(std::chrono::time_point_cast<std::chrono::microseconds>(at)).toStdString();
    json["profile"] = profile.toStdString();
    json["played"] = played;
    if (firstSoundMs) json["firstSoundMs"] = *firstSoundMs;
    if (stalls != 0) json["stalls"] = stalls;
    if (rawRoad) json["rawRoad"] = true;
    return json;
}

// Gives none for a value that is not an object, has no readable time or has no profile, and an
// error when a numeric field holds something else. decode skips the record in both cases.
Result<std::optional<RadioPlayRecord>> RadioPlayRecord::fromJson(const Json& json) {
    if (!json.is_object()) return std::optional<RadioPlayRecord>();
    const auto at = parseStoredInstant(QString::fromStdString(recordText(json, "at")));
    const QString profile = QString::fromStdString(recordText(json, "profile"));
    if (!at || profile.isEmpty()) return std::optional<RadioPlayRecord>();
    RadioPlayRecord record;
    record.at = std::chrono::time_point_cast<std::chrono::system_clock::duration>(*at);
    record.profile = profile;
    record.played = jsonLiteralTrue(json, "played");
    TORVELINA_TRY_ASSIGN(record.firstSoundMs, recordNumber(json, "firstSoundMs"));
    TORVELINA_TRY_ASSIGN(const auto stalls, recordNumber(json, "stalls"));
    record.stalls = int(stalls.value_or(0));
    record.rawRoad = jsonLiteralTrue(json, "rawRoad");
    return std::optional<RadioPlayRecord>(std::move(record));
}

QString RadioPlayDossier::encode() const {
    Json json = Json::object();
    // Follows order_ because the ordered JSON object keeps insertion order, which carries the
    // sequence of addresses through a save and a load.
    for (const QString& url : order_) {
        Json list = Json::array();
        for (const RadioPlayRecord& record : records_.value(url)) list.push_back(record.toJson());
        json[url.toStdString()] = std::move(list);
    }
    return QString::fromStdString(json.dump());
}

RadioPlayDossier RadioPlayDossier::decode(const QString& text, Clock& clock) {
    RadioPlayDossier dossier(clock);
    // With exceptions off, malformed text yields a discarded value that is not an object, so the
    // result is an empty dossier.
    const Json json = Json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return dossier;
    for (const auto& [url, value] : json.items()) {
        if (!value.is_array()) continue;
        QList<RadioPlayRecord> records;
        // A damaged record is skipped alone: the next save writes back everything else.
        for (const Json& element : value) {
            Result<std::optional<RadioPlayRecord>> record = RadioPlayRecord::fromJson(element);
            if (record.ok() && record.value()) records.append(std::move(*record.value()));
        }
        // An address whose records were all unreadable is dropped, so it enters neither records_
        // nor order_.
        if (records.isEmpty()) continue;
        const QString key = QString::fromStdString(url);
        if (!dossier.records_.contains(key)) dossier.order_.append(key);
        dossier.records_.insert(key, std::move(records));
    }
    return dossier;
}

// Replaces the whole history, so records made before the call are lost, and unreadable text leaves
// it empty. The open session stays as it was, and onChange_ is not called.
void RadioPlayDossier::restoreRecords(const QString& text) {
    RadioPlayDossier stored = decode(text, clock_);
    records_ = std::move(stored.records_);
    order_ = std::move(stored.order_);
}

}  // namespace torvelina::playback
