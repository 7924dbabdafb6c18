#pragma once
// What became of each station start: whether it sounded, how long the first sound took and how
// often it broke off afterwards. One session is open at a time: the station being started.
// UI thread only.

#include "platform/state/clock.h"

#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace torvelina::playback {

struct RadioPlayRecord {
    std::chrono::system_clock::time_point at;
    QString networkProfile;
    bool played = false;
    std::optional<std::int64_t> firstSoundMs;
    int stallCount = 0;

    bool operator==(const RadioPlayRecord&) const = default;
};

class RadioPlayDossier {
public:
    explicit RadioPlayDossier(Clock& clock = Clock::system()) : clock_(clock) {}

    // Opens the session of a station being started (the radio screens do this).
    void begin(const QString& streamUrl, const QString& networkProfile = {});
    // Closes the open session when it belongs to the URL.
    void end(const QString& streamUrl);
    // A session without an outcome yet records a start that never sounded.
    void failed(const QString& streamUrl);
    // A session without an outcome yet records the first sound and how long it took.
    void firstSound(const QString& streamUrl);
    // A session whose outcome is recorded counts one more break on its last record.
    void stalled(const QString& streamUrl);
    QList<RadioPlayRecord> recordsOf(const QString& streamUrl) const;

    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    struct Session {
        QString url;
        QString networkProfile;
        std::chrono::steady_clock::time_point startedAt;
        bool outcomeRecorded = false;
    };
    Session* sessionOf(const QString& streamUrl);

    Clock& clock_;
    std::optional<Session> session_;
    QHash<QString, QList<RadioPlayRecord>> records_;
    std::function<void()> onChange_;
};

}  // namespace torvelina::playback
