/*
 * Converts hearing profiles between three forms: the in-memory entity, the model, and the numbered
 * fields of a stored record. Saving goes from entity to model through fromEntity and then through
 * the adapters' writeRecord; loading runs the other way through readRecord and toEntity. Field
 * numbers and types must agree between each adapter's write and read methods. The correction
 * curves stay as raw maps in the model, so their entries are checked in toEntity and not when the
 * record is read.
 */
#include "app/features/audio_dna/data/models/hearing_profile_model.h"

#include <map>
#include <string>

namespace torvelina::audio_dna {

using store::FieldListWriter;
using store::FieldTable;
using store::RecordValue;

namespace {

RecordValue resultsValue(const QList<FrequencyTestResultModel>& results) {
    RecordValue::List list;
    list.reserve(std::size_t(results.size()));
    // Each result becomes a shared record of its own inside the list, the form resultsFrom takes
    // back out with record<FrequencyTestResultModel>().
    for (const auto& r : results) list.emplace_back(std::make_shared<const FrequencyTestResultModel>(r));
    return list;
}

Result<QList<FrequencyTestResultModel>> resultsFrom(const FieldTable& f, int index) {
    TORVELINA_TRY_ASSIGN(const RecordValue* v, f.requireList(index));
    QList<FrequencyTestResultModel> out;
    if (const RecordValue::List* list = v->get<RecordValue::List>()) {
        for (const RecordValue& item : *list) {
            auto r = item.record<FrequencyTestResultModel>();
            // One item of another type fails the whole list, so a profile is not loaded with some
            // of its results silently dropped.
            if (!r) return f.typeError(index, "a list of test results");
            out.push_back(*r);
        }
    }
    return out;
}

}  // namespace

Result<void> FrequencyTestResultModelAdapter::writeRecord(store::RecordWriter& writer,
                                                          const FrequencyTestResultModel& m) const {
    // The count given here must match the fields written below, and their numbers are what
    // readRecord looks up. Changing a number or a type makes records already stored unreadable or
    // misread.
    FieldListWriter fields(writer, 3);
    TORVELINA_TRY(fields.field(0, m.hz));
    TORVELINA_TRY(fields.field(1, m.threshold));
    TORVELINA_TRY(fields.field(2, m.attempts));
    return {};
}

Result<std::shared_ptr<const FrequencyTestResultModel>> FrequencyTestResultModelAdapter::readRecord(
    store::RecordReader& reader) const {
    TORVELINA_TRY_ASSIGN(const FieldTable f, FieldTable::read(reader, "FrequencyTestResultModel"));
    auto m = std::make_shared<FrequencyTestResultModel>();
    TORVELINA_TRY_ASSIGN(m->hz, f.requireInt(0));
    TORVELINA_TRY_ASSIGN(m->threshold, f.requireDouble(1));
    TORVELINA_TRY_ASSIGN(m->attempts, f.requireInt(2));
    // The model is filled through a mutable pointer and handed out as const, so those who share it
    // cannot change it.
    return std::shared_ptr<const FrequencyTestResultModel>(std::move(m));
}

Result<void> HearingProfileModelAdapter::writeRecord(store::RecordWriter& writer,
                                                     const HearingProfileModel& m) const {
    // Fields 3 and 4 hold lists of nested records, 5 and 6 the raw curves; the first field that
    // fails ends the write with its error.
    FieldListWriter fields(writer, 8);
    TORVELINA_TRY(fields.field(0, m.id));
    TORVELINA_TRY(fields.field(1, m.createdAt));
    TORVELINA_TRY(fields.field(2, m.updatedAt));
    TORVELINA_TRY(fields.field(3, resultsValue(m.left)));
    TORVELINA_TRY(fields.field(4, resultsValue(m.right)));
    TORVELINA_TRY(fields.field(5, m.leftFix));
    TORVELINA_TRY(fields.field(6, m.rightFix));
    TORVELINA_TRY(fields.field(7, m.hearingScore));
    return {};
}

Result<std::shared_ptr<const HearingProfileModel>> HearingProfileModelAdapter::readRecord(
    store::RecordReader& reader) const {
    TORVELINA_TRY_ASSIGN(const FieldTable f, FieldTable::read(reader, "HearingProfileModel"));
    auto m = std::make_shared<HearingProfileModel>();
    TORVELINA_TRY_ASSIGN(m->id, f.requireText(0));
    TORVELINA_TRY_ASSIGN(m->createdAt, f.requireDate(1));
    TORVELINA_TRY_ASSIGN(m->updatedAt, f.requireDate(2));
    TORVELINA_TRY_ASSIGN(m->left, resultsFrom(f, 3));
    TORVELINA_TRY_ASSIGN(m->right, resultsFrom(f, 4));
    TORVELINA_TRY_ASSIGN(const RecordValue* leftFix, f.requireMap(5));
    TORVELINA_TRY_ASSIGN(const RecordValue* rightFix, f.requireMap(6));
    // Dereferencing without a null test relies on requireMap having accepted the field as a map.
    // The entries inside are copied unchecked; curveOf examines them later.
    m->leftFix = *leftFix->get<RecordValue::Map>();
    m->rightFix = *rightFix->get<RecordValue::Map>();
    TORVELINA_TRY_ASSIGN(m->hearingScore, f.requireDouble(7));
    return std::shared_ptr<const HearingProfileModel>(std::move(m));
}

namespace {

Result<std::map<int, double>> curveOf(const store::RecordValue::Map& stored, const char* field) {
    std::map<int, double> curve;
    for (const store::RecordMapEntry& entry : stored) {
        const std::int64_t* hz = entry.key.get<std::int64_t>();
        const double* gainDb = entry.value.get<double>();
        // Both types must match exactly: an entry 1000 -> 3.5 is accepted, while 1000 -> 3 stored
        // as an integer fails the whole curve. The field name in the message tells the left curve
        // from the right.
        if (!hz || !gainDb)
            return Error{std::string("HearingProfileModel: ") + field +
                         " holds an entry that is not an integer frequency with a double gain"};
        // If a frequency is stored twice, the later entry replaces the earlier one.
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

RecordValue::Map storedCurve(const std::map<int, double>& curve) {
    RecordValue::Map stored;
    // The frequency is widened to 64 bits because curveOf asks for exactly that type when reading.
    // Entries come out in ascending frequency, the order of std::map.
    for (const auto& [hz, gainDb] : curve) stored.push_back({RecordValue(std::int64_t(hz)), RecordValue(gainDb)});
    return stored;
}

}  // namespace

FrequencyTestResultModel FrequencyTestResultModel::fromEntity(const FrequencyTestResult& result) {
    FrequencyTestResultModel model;
    model.hz = result.hz;
    model.threshold = result.threshold;
    model.attempts = result.attempts;
    return model;
}

std::shared_ptr<const HearingProfileModel> HearingProfileModel::fromEntity(const HearingProfile& profile) {
    auto model = std::make_shared<HearingProfileModel>();
    model->id = profile.id;
    // Dates are kept in the store's own date type within the model and turned back into QDateTime
    // by toEntity.
    model->createdAt = store::StoredDateTime::fromQDateTime(profile.createdAt);
    model->updatedAt = store::StoredDateTime::fromQDateTime(profile.updatedAt);
    for (const FrequencyTestResult& r : profile.left) model->left.push_back(FrequencyTestResultModel::fromEntity(r));
    for (const FrequencyTestResult& r : profile.right) model->right.push_back(FrequencyTestResultModel::fromEntity(r));
    model->leftFix = storedCurve(profile.leftFix);
    model->rightFix = storedCurve(profile.rightFix);
    model->hearingScore = profile.hearingScore;
    return model;
}

Result<HearingProfile> HearingProfileModel::toEntity() const {
    HearingProfile profile;
    profile.id = id;
    profile.createdAt = createdAt.toQDateTime();
    profile.updatedAt = updatedAt.toQDateTime();
    profile.left = resultsOf(left);
    profile.right = resultsOf(right);
    // A bad entry in either curve returns the error here, and the partly filled profile is
    // discarded.
    TORVELINA_TRY_ASSIGN(profile.leftFix, curveOf(leftFix, "leftFix"));
    TORVELINA_TRY_ASSIGN(profile.rightFix, curveOf(rightFix, "rightFix"));
    profile.hearingScore = hearingScore;
    return profile;
}

}  // namespace torvelina::audio_dna
