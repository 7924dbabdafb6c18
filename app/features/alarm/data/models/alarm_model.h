/*
 * Plain value types for an alarm and its category, each with an adapter that reads and writes it
 * as a typed record. The category is nested in the alarm as a record of its own, so storing an
 * alarm involves both adapters.
 */
#pragma once
// A stored alarm (type id 5) in the "alarms" box, keyed by its id, with its category (type id 4).

#include "app/core/storage/record_value.h"
#include "app/core/storage/type_adapter.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace torvelina::alarm {

// These numbers are written to the store as a byte, so renumbering them would change the category
// of alarms already saved.
enum class AlarmCategory { alarm = 0, medicine = 1, custom = 2 };

QString toString(AlarmCategory category);  // "AlarmCategory.medicine"

// The category as a record value of its own type.
struct AlarmCategoryRecord : store::StoredRecord {
    explicit AlarmCategoryRecord(AlarmCategory v) : value(v) {}
    AlarmCategory value;
};

struct AlarmModel : store::StoredRecord {
    static constexpr int kTypeId = 5;

    QString id;
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    QString label;
    bool isEnabled = true;
    QList<std::int64_t> repeatDays;  // 0 = Monday .. 6 = Sunday; empty = one-time
    AlarmCategory category = AlarmCategory::alarm;
    // Unset or blank means the built-in signal rings.
    std::optional<QString> soundPath;
    bool vibrate = false;
    std::optional<QString> radioUrl;
    std::optional<QString> radioName;

    QString timeString() const;  // "07:05"
    // Changes only the on/off state; shared alarms are const, so switching one off means storing a
    // copy.
    AlarmModel copyWith(bool enabled) const;
    // Compares each member, so alarms that differ only in isEnabled are unequal.
    bool operator==(const AlarmModel&) const = default;
};

class AlarmCategoryAdapter : public store::RecordTypeAdapter<AlarmCategoryRecord> {
public:
    static constexpr int kTypeId = 4;
    int typeId() const override { return kTypeId; }

protected:
    Result<void> writeRecord(store::RecordWriter& writer, const AlarmCategoryRecord& record) const override;
    Result<std::shared_ptr<const AlarmCategoryRecord>> readRecord(store::RecordReader& reader) const override;
};

class AlarmModelAdapter : public store::RecordTypeAdapter<AlarmModel> {
public:
    int typeId() const override { return AlarmModel::kTypeId; }

protected:
    Result<void> writeRecord(store::RecordWriter& writer, const AlarmModel& record) const override;
    Result<std::shared_ptr<const AlarmModel>> readRecord(store::RecordReader& reader) const override;
};

}  // namespace torvelina::alarm
