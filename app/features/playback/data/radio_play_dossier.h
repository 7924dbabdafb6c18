#pragma once
// What became of each station start: whether it sounded, how long the first sound took and how
// often it broke off afterwards, on which network. One session is open at a time: the station
// being started. The last 8 records of each stream are kept. UI thread only.

#include "platform/base/result.h"
#include "platform/state/clock.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace torvelina::playback {

struct RadioPlayRecord {
    std::chrono::system_clock::time_point at;
    QString profile;  // the network profile key the attempt ran on
    bool played = false;
    std::optional<std::int64_t> firstSoundMs;
    int stalls = 0;
    bool rawRoad = false;  // carried by stored records, kept as read

    RadioPlayRecord copyWith(int newStalls) const;

    // "at" in UTC; "firstSoundMs", "stalls" and "rawRoad" only when they say something.
    nlohmann::ordered_json toJson() const;
    // None for a value that is no record (not an object, no readable "at", no "profile"); fails
    // when "firstSoundMs" or "stalls" holds something other than a number.
    static Result<std::optional<RadioPlayRecord>> fromJson(const nlohmann::ordered_json& json);

    bool operator==(const RadioPlayRecord&) const = default;
};

// What the plays of one stream on one network say: the newest attempt and the median time to
// the first sound of those that sounded.
struct RadioPlayVerdict {
    RadioPlayRecord last;
    std::optional<std::int64_t> medianFirstSoundMs;
    bool operator==(const RadioPlayVerdict&) const = default;
};

class RadioPlayDossier {
public:
    static constexpr int kRecordsPerStream = 8;

    explicit RadioPlayDossier(Clock& clock = Clock::system()) : clock_(clock) {}

    // Opens the session of a station being started (the radio screens do this).
    void begin(const QString& streamUrl, const QString& profile = {});
    // Closes the open session when it belongs to the URL.
    void end(const QString& streamUrl);
    // A session without an outcome yet records a start that never sounded.
    void failed(const QString& streamUrl);
    // A session without an outcome yet records the first sound and how long it took.
    void firstSound(const QString& streamUrl);
    // A session whose outcome is recorded counts one more break on its last record.
    void stalled(const QString& streamUrl);
    QList<RadioPlayRecord> recordsOf(const QString& streamUrl) const;
    // The stream URLs with records, in the order they first got one.
    const QStringList& streamUrls() const { return order_; }

    // None when the stream has no record on this profile.
    std::optional<RadioPlayVerdict> verdict(const QString& streamUrl, const QString& profile) const;

    // Called after every new record and every counted stall (not for sessions opening or closing).
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    QString encode() const;
    // Never fails: text that is no JSON object gives an empty dossier, and a damaged record or
    // entry is skipped while the rest is kept. A longer stored list is cut at its next append.
    static RadioPlayDossier decode(const QString& text, Clock& clock = Clock::system());
    // Takes the records of a stored dossier in place of its own (as `decode` reads the text); the
    // open session and the change listener stay.
    void restoreRecords(const QString& text);

private:
    struct Session {
        QString url;
        QString profile;
        std::chrono::steady_clock::time_point startedAt;
        bool outcomeRecorded = false;
    };
    Session* sessionOf(const QString& streamUrl);
    void append(const QString& streamUrl, RadioPlayRecord record);

    Clock& clock_;
    std::optional<Session> session_;
    QHash<QString, QList<RadioPlayRecord>> records_;
    QStringList order_;
    std::function<void()> onChange_;
};

}  // namespace torvelina::playback
