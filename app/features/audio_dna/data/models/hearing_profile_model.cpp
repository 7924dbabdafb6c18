#include "app/features/audio_dna/data/models/hearing_profile_model.h"

#include <map>
#include <stdexcept>
#include <string>

namespace torvelina::audio_dna {

using store::FieldListWriter;
using store::FieldTable;
using store::RecordValue;

namespace {

RecordValue resultsValue(const QList<FrequencyTestResultModel>& results) {
    RecordValue::List list;
    list.reserve(std::size_t(results.size()));
    for (const auto& r : results) list.emplace_back(std::make_shared<const FrequencyTestResultModel>(r));
    return list;
}

QList<FrequencyTestResultModel> resultsFrom(const FieldTable& f, int index) {
    const RecordValue& v = f.requireList(index);
    QList<FrequencyTestResultModel> out;
    if (const RecordValue::List* list = v.get<RecordValue::List>()) {
        for (const RecordValue& item : *list) {
            auto r = item.record<FrequencyTestResultModel>();
            if (!r) f.typeError(index, "a list of test results");
            out.push_back(*r);
        }
    }
    return out;
}

}  // namespace

void FrequencyTestResultModelAdapter::writeRecord(store::RecordWriter& writer,
                                                  const FrequencyTestResultModel& m) const {
    FieldListWriter fields(writer, 3);
    fields.field(0, m.hz);
    fields.field(1, m.threshold);
    fields.field(2, m.attempts);
}

std::shared_ptr<const FrequencyTestResultModel> FrequencyTestResultModelAdapter::readRecord(
    store::RecordReader& reader) const {
    const FieldTable f = FieldTable::read(reader, "FrequencyTestResultModel");
    auto m = std::make_shared<FrequencyTestResultModel>();
    m->hz = f.requireInt(0);
    m->threshold = f.requireDouble(1);
    m->attempts = f.requireInt(2);
    return m;
}

void HearingProfileModelAdapter::writeRecord(store::RecordWriter& writer,
                                             const HearingProfileModel& m) const {
    FieldListWriter fields(writer, 8);
    fields.field(0, m.id);
    fields.field(1, m.createdAt);
    fields.field(2, m.updatedAt);
    fields.field(3, resultsValue(m.left));
    fields.field(4, resultsValue(m.right));
    fields.field(5, m.leftFix);
    fields.field(6, m.rightFix);
    fields.field(7, m.hearingScore);
}

std::shared_ptr<const HearingProfileModel> HearingProfileModelAdapter::readRecord(
    store::RecordReader& reader) const {
    const FieldTable f = FieldTable::read(reader, "HearingProfileModel");
    auto m = std::make_shared<HearingProfileModel>();
    m->id = f.requireText(0);
    m->createdAt = f.requireDate(1);
    m->updatedAt = f.requireDate(2);
    m->left = resultsFrom(f, 3);
    m->right = resultsFrom(f, 4);
    m->leftFix = *f.requireMap(5).get<RecordValue::Map>();
    m->rightFix = *f.requireMap(6).get<RecordValue::Map>();
    m->hearingScore = f.requireDouble(7);
    return m;
}

namespace {

std::map<int, double> curveOf(const store::RecordValue::Map& stored, const char* field) {
    std::map<int, double> curve;
    for (const store::RecordMapEntry& entry : stored) {
        const std::int64_t* hz = entry.key.get<std::int64_t>();
        const double* gainDb = entry.value.get<double>();
        if (!hz || !gainDb)
            throw std::invalid_argument(
                std::string("HearingProfileModel: ") + field +
                " holds an entry that is not an integer frequency with a double gain");
        curve[int(*hz)] = *gainDb;
    }
    return curve;
}

QList<FrequencyTestResult> resultsOf(const QList<FrequencyTestResultModel>& stored) {
    QList<FrequencyTestResult> results;
    results.reserve(stored.size());
    for (const FrequencyTestResultModel& model : stored) results.push_back(model.toEntity());
    return results;
}

}  // namespace

HearingProfile HearingProfileModel::toEntity() const {
    HearingProfile profile;
    profile.id = id;
    profile.createdAt = createdAt.toQDateTime();
    profile.updatedAt = updatedAt.toQDateTime();
    profile.left = resultsOf(left);
    profile.right = resultsOf(right);
    profile.leftFix = curveOf(leftFix, "leftFix");
    profile.rightFix = curveOf(rightFix, "rightFix");
    profile.hearingScore = hearingScore;
    return profile;
}

}  // namespace torvelina::audio_dna
