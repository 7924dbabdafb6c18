/*
 * Converts alarms to and from numbered record fields. The numbers 0 to 10 are the stored format:
 * writeRecord() and readRecord() must use the same number for the same member, and changing one
 * would misread alarms already stored. Reading stops at the first required field that is missing
 * or of the wrong type and returns that error, so no half-filled alarm gets out.
 */
#include "app/features/alarm/data/models/alarm_model.h"

namespace torvelina::alarm {

using store::FieldListWriter;
using store::FieldTable;
using store::RecordValue;

QString toString(AlarmCategory category) {
    switch (category) {
        case AlarmCategory::medicine:
            return QStringLiteral("AlarmCategory.medicine");
        case AlarmCategory::custom:
            return QStringLiteral("AlarmCategory.custom");
        case AlarmCategory::alarm:
            break;
    }
    // Outside the switch, so a value that matches no case also gets a name.
    return QStringLiteral("AlarmCategory.alarm");
}

QString AlarmModel::timeString() const {
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

AlarmModel AlarmModel::copyWith(bool enabled) const {
    AlarmModel copy = *this;
    copy.isEnabled = enabled;
    return copy;
}

Result<void> AlarmCategoryAdapter::writeRecord(store::RecordWriter& writer,
                                               const AlarmCategoryRecord& record) const {
    // Stores the enum's number, which has to fit one byte.
    writer.writeByte(std::uint8_t(record.value));
    return {};
}

Result<std::shared_ptr<const AlarmCategoryRecord>> AlarmCategoryAdapter::readRecord(
    store::RecordReader& reader) const {
    TORVELINA_TRY_ASSIGN(const std::uint8_t b, reader.readByte());
    // Only 1 and 2 are told apart; 0 and unknown bytes alike become a plain alarm, so a 7 does not
    // make the read fail.
    const AlarmCategory c = b == 1   ? AlarmCategory::medicine
                            : b == 2 ? AlarmCategory::custom
                                     : AlarmCategory::alarm;
    return std::shared_ptr<const AlarmCategoryRecord>(std::make_shared<AlarmCategoryRecord>(c));
}

Result<void> AlarmModelAdapter::writeRecord(store::RecordWriter& writer, const AlarmModel& m) const {
    // The 11 announces how many fields follow and has to match the calls below, numbers 0 to 10.
    FieldListWriter fields(writer, 11);
    TORVELINA_TRY(fields.field(0, m.id));
    TORVELINA_TRY(fields.field(1, m.hour));
    TORVELINA_TRY(fields.field(2, m.minute));
    TORVELINA_TRY(fields.field(3, m.label));
    TORVELINA_TRY(fields.field(4, m.isEnabled));
    TORVELINA_TRY(fields.field(5, m.repeatDays));
    TORVELINA_TRY(fields.field(6, RecordValue(std::make_shared<const AlarmCategoryRecord>(m.category))));
    // An unset optional still takes its field, which keeps the announced count right.
    TORVELINA_TRY(fields.field(7, store::optionalValue(m.soundPath)));
    TORVELINA_TRY(fields.field(8, m.vibrate));
    TORVELINA_TRY(fields.field(9, store::optionalValue(m.radioUrl)));
    TORVELINA_TRY(fields.field(10, store::optionalValue(m.radioName)));
    return {};
}

Result<std::shared_ptr<const AlarmModel>> AlarmModelAdapter::readRecord(store::RecordReader& reader) const {
    TORVELINA_TRY_ASSIGN(const FieldTable f, FieldTable::read(reader, "AlarmModel"));
    auto m = std::make_shared<AlarmModel>();
    TORVELINA_TRY_ASSIGN(m->id, f.requireText(0));
    TORVELINA_TRY_ASSIGN(m->hour, f.requireInt(1));
    TORVELINA_TRY_ASSIGN(m->minute, f.requireInt(2));
    TORVELINA_TRY_ASSIGN(m->label, f.requireText(3));
    TORVELINA_TRY_ASSIGN(m->isEnabled, f.requireBool(4));
    TORVELINA_TRY_ASSIGN(const RecordValue* listed, f.requireList(5));
    const RecordValue& days = *listed;
    // The same list can arrive in three forms: integers, mixed values, or an empty list of texts,
    // which holds no item to show its type and means no repeat days. A list of texts with items is
    // an error.
    if (const auto* ints = days.get<QList<std::int64_t>>()) {
        m->repeatDays = *ints;
    } else if (const auto* any = days.get<RecordValue::List>()) {
        for (const RecordValue& d : *any) {
            const std::int64_t* day = d.get<std::int64_t>();
            // One item that is not an integer rejects the whole alarm; [0, "x"] does not become
            // [0].
            if (!day) return f.typeError(5, "a list of integers");
            m->repeatDays.push_back(*day);
        }
    } else if (!(days.get<QStringList>() && days.get<QStringList>()->isEmpty())) {
        return f.typeError(5, "a list of integers");
    }
    // Null when the field holds something other than a category record.
    auto category = f.at(6).record<AlarmCategoryRecord>();
    if (!category) return f.typeError(6, "an AlarmCategory");
    m->category = category->value;
    TORVELINA_TRY_ASSIGN(m->soundPath, f.optionalText(7));
    TORVELINA_TRY_ASSIGN(m->vibrate, f.requireBool(8));
    TORVELINA_TRY_ASSIGN(m->radioUrl, f.optionalText(9));
    TORVELINA_TRY_ASSIGN(m->radioName, f.optionalText(10));
    return std::shared_ptr<const AlarmModel>(std::move(m));
}

}  // namespace torvelina::alarm
