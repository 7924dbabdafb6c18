#pragma once
// Stored hearing test results: one `HearingProfileModel` (type id 1) per profile in the
// "hearing_profiles" box, holding lists of `FrequencyTestResultModel` (type id 2).

#include "app/core/storage/record_value.h"
#include "app/core/storage/type_adapter.h"
#include "app/features/audio_dna/domain/hearing_profile.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace torvelina::audio_dna {

struct FrequencyTestResultModel : store::StoredRecord {
    static constexpr int kTypeId = 2;
    std::int64_t hz = 0;
    double threshold = 0.0;
    std::int64_t attempts = 0;
    bool operator==(const FrequencyTestResultModel&) const = default;

    FrequencyTestResult toEntity() const { return {hz, threshold, attempts}; }
    static FrequencyTestResultModel fromEntity(const FrequencyTestResult& result);
};

struct HearingProfileModel : store::StoredRecord {
    static constexpr int kTypeId = 1;
    QString id;
    store::StoredDateTime createdAt;
    store::StoredDateTime updatedAt;
    QList<FrequencyTestResultModel> left;
    QList<FrequencyTestResultModel> right;
    store::RecordValue::Map leftFix;  // frequency -> correction, as stored
    store::RecordValue::Map rightFix;
    double hearingScore = 0.0;

    // The profile in memory. A curve entry whose key is not an integer or whose value is not a
    // double fails: an integer does not pass for a double.
    Result<HearingProfile> toEntity() const;
    static std::shared_ptr<const HearingProfileModel> fromEntity(const HearingProfile& profile);
};

class FrequencyTestResultModelAdapter : public store::RecordTypeAdapter<FrequencyTestResultModel> {
public:
    int typeId() const override { return FrequencyTestResultModel::kTypeId; }

protected:
    Result<void> writeRecord(store::RecordWriter& writer,
                             const FrequencyTestResultModel& record) const override;
    Result<std::shared_ptr<const FrequencyTestResultModel>> readRecord(
        store::RecordReader& reader) const override;
};

class HearingProfileModelAdapter : public store::RecordTypeAdapter<HearingProfileModel> {
public:
    int typeId() const override { return HearingProfileModel::kTypeId; }

protected:
    Result<void> writeRecord(store::RecordWriter& writer, const HearingProfileModel& record) const override;
    Result<std::shared_ptr<const HearingProfileModel>> readRecord(store::RecordReader& reader) const override;
};

}  // namespace torvelina::audio_dna
