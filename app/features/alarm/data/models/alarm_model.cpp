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

void AlarmCategoryAdapter::writeRecord(store::RecordWriter& writer, const AlarmCategoryRecord& record) const {
    writer.writeByte(std::uint8_t(record.value));
}

std::shared_ptr<const AlarmCategoryRecord> AlarmCategoryAdapter::readRecord(
    store::RecordReader& reader) const {
    const std::uint8_t b = reader.readByte();
    const AlarmCategory c = b == 1   ? AlarmCategory::medicine
                            : b == 2 ? AlarmCategory::custom
                                     : AlarmCategory::alarm;
    return std::make_shared<AlarmCategoryRecord>(c);
}

void AlarmModelAdapter::writeRecord(store::RecordWriter& writer, const AlarmModel& m) const {
    FieldListWriter fields(writer, 11);
    fields.field(0, m.id);
    fields.field(1, m.hour);
    fields.field(2, m.minute);
    fields.field(3, m.label);
    fields.field(4, m.isEnabled);
    fields.field(5, m.repeatDays);
    fields.field(6, RecordValue(std::make_shared<const AlarmCategoryRecord>(m.category)));
    fields.field(7, store::optionalValue(m.soundPath));
    fields.field(8, m.vibrate);
    fields.field(9, store::optionalValue(m.radioUrl));
    fields.field(10, store::optionalValue(m.radioName));
}

std::shared_ptr<const AlarmModel> AlarmModelAdapter::readRecord(store::RecordReader& reader) const {
    const FieldTable f = FieldTable::read(reader, "AlarmModel");
    auto m = std::make_shared<AlarmModel>();
    m->id = f.requireText(0);
    m->hour = f.requireInt(1);
    m->minute = f.requireInt(2);
    m->label = f.requireText(3);
    m->isEnabled = f.requireBool(4);
    const RecordValue& days = f.requireList(5);
    if (const auto* ints = days.get<QList<std::int64_t>>()) {
        m->repeatDays = *ints;
    } else if (const auto* any = days.get<RecordValue::List>()) {
        for (const RecordValue& d : *any) {
            const std::int64_t* day = d.get<std::int64_t>();
            if (!day) f.typeError(5, "a list of integers");
            m->repeatDays.push_back(*day);
        }
    } else if (!(days.get<QStringList>() && days.get<QStringList>()->isEmpty())) {
        f.typeError(5, "a list of integers");
    }
    auto category = f.at(6).record<AlarmCategoryRecord>();
    if (!category) f.typeError(6, "an AlarmCategory");
    m->category = category->value;
    m->soundPath = f.optionalText(7);
    m->vibrate = f.requireBool(8);
    m->radioUrl = f.optionalText(9);
    m->radioName = f.optionalText(10);
    return m;
}

}  // namespace torvelina::alarm
