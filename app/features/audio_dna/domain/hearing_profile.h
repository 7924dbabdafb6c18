#pragma once
// One hearing test result in memory: the measured thresholds per ear and the preference curve
// the test derived for each ear.

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <map>

namespace torvelina::audio_dna {

struct FrequencyTestResult {
    std::int64_t hz = 0;
    double threshold = 0.0;  // linear tone volume, 0..1
    std::int64_t attempts = 0;
    bool operator==(const FrequencyTestResult&) const = default;
};

struct HearingProfile {
    QString id;
    QDateTime createdAt;
    QDateTime updatedAt;
    QList<FrequencyTestResult> left;
    QList<FrequencyTestResult> right;
    std::map<int, double> leftFix;  // frequency in Hz -> preference correction in dB
    std::map<int, double> rightFix;
    double hearingScore = 0.0;  // share of the measurements completed, 0..1
    bool operator==(const HearingProfile&) const = default;
};

}  // namespace torvelina::audio_dna
