/*
 * Turns stored values into JSON rows and back. encodeRow tries the scalar types first, then the
 * three record types, and hands a record to its row builder. decodeRow picks a decoder by box name
 * and "_type"; each decoder reads its members through a BackupRowReader, which keeps going after a
 * wrong member but remembers the first error, and finishRow then gives either the whole value or
 * that error. The two directions share member names and formats, so a change to a builder needs
 * the same change in its decoder.
 */
#include "app/features/settings/data/backup_rows.h"

#include "app/features/alarm/data/models/alarm_model.h"
#include "app/features/audio_dna/data/models/hearing_profile_model.h"
#include "app/features/library/data/models/playlist_model.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace torvelina::settings_backup {

namespace {

using Json = nlohmann::ordered_json;

// The position is the enum value in both directions: alarmRowOf looks the name up by category and
// decodeAlarm casts the index back, so the order has to follow AlarmCategory. A category beyond
// the table makes at() throw.
constexpr std::array<const char*, 3> kAlarmCategoryNames{"alarm", "medicine", "custom"};

std::string rowUtf8(const QString& text) { return text.toStdString(); }
QString rowQText(const Json& j) { return QString::fromStdString(j.get<std::string>()); }

Json rowOptionalText(const std::optional<QString>& text) { return text ? Json(rowUtf8(*text)) : Json(nullptr); }

Json rowDateText(const store::StoredDateTime& date) {
    return rowUtf8(date.toQDateTime().toString(Qt::ISODateWithMs));
}

Json rowTestsToJson(const QList<audio_dna::FrequencyTestResultModel>& tests) {
    Json out = Json::array();
    for (const auto& test : tests)
        out.push_back(Json{{"hz", test.hz}, {"threshold", test.threshold}, {"attempts", test.attempts}});
    return out;
}

// Object keys in JSON are texts, so a numeric key is spelled out: the integer 1000 becomes "1000",
// the double 62.5 becomes "62.5". A key of another type gives an empty text.
std::string rowFixKeyText(const store::RecordValue& key) {
    if (const auto* i = key.get<std::int64_t>()) return std::to_string(*i);
    if (const auto* d = key.get<double>()) return Json(*d).dump();
    if (const auto* s = key.get<QString>()) return rowUtf8(*s);
    return {};
}

// Corrections are written as doubles whichever way they were stored, so an integer 3 goes out as
// 3.0; entries with a non-numeric value are left out.
Json rowFixToJson(const store::RecordValue::Map& fix) {
    Json out = Json::object();
    for (const auto& entry : fix) {
        if (const auto* d = entry.value.get<double>()) out[rowFixKeyText(entry.key)] = *d;
        else if (const auto* i = entry.value.get<std::int64_t>()) out[rowFixKeyText(entry.key)] = double(*i);
    }
    return out;
}

Json playlistRowOf(const library::PlaylistModel& playlist) {
    Json ids = Json::array();
    if (const auto* texts = playlist.trackIds.get<QStringList>())
        for (const QString& id : *texts) ids.push_back(rowUtf8(id));
    return Json{{"_type", "playlist"},
                {"id", rowUtf8(playlist.id)},
                {"name", rowUtf8(playlist.name)},
                {"description", rowOptionalText(playlist.description)},
                {"trackIds", ids},
                {"createdAt", rowDateText(playlist.createdAt)},
                {"updatedAt", rowDateText(playlist.updatedAt)},
                {"coverPath", rowOptionalText(playlist.coverPath)}};
}

Json alarmRowOf(const alarm::AlarmModel& model) {
    Json days = Json::array();
    for (const std::int64_t day : model.repeatDays) days.push_back(day);
    return Json{{"_type", "alarm"},
                {"id", rowUtf8(model.id)},
                {"hour", model.hour},
                {"minute", model.minute},
                {"label", rowUtf8(model.label)},
                {"isEnabled", model.isEnabled},
                {"repeatDays", days},
                {"category", kAlarmCategoryNames.at(std::size_t(model.category))},
                {"soundPath", rowOptionalText(model.soundPath)},
                {"vibrate", model.vibrate},
                {"radioUrl", rowOptionalText(model.radioUrl)},
                {"radioName", rowOptionalText(model.radioName)}};
}

Json hearingRowOf(const audio_dna::HearingProfileModel& profile) {
    return Json{{"_type", "hearing"},
                {"id", rowUtf8(profile.id)},
                {"createdAt", rowDateText(profile.createdAt)},
                {"updatedAt", rowDateText(profile.updatedAt)},
                {"hearingScore", profile.hearingScore},
                {"left", rowTestsToJson(profile.left)},
                {"right", rowTestsToJson(profile.right)},
                {"leftFix", rowFixToJson(profile.leftFix)},
                {"rightFix", rowFixToJson(profile.rightFix)}};
}

// Reads the members of one row, remembering the first member of a wrong type.
class BackupRowReader {
public:
    // The reader keeps a reference to the row and the bare kind pointer, so both must outlive it.
    BackupRowReader(const Json& row, const char* kind) : row_(row), kind_(kind) {}

    const std::string& error() const { return error_; }
    // The first error wins, because members after a damaged one are still read and may fail too;
    // the message then points at the earliest cause.
    void fail(const char* member, const char* why) {
        if (error_.empty()) error_ = std::string(kind_) + " row, \"" + member + "\": " + why;
    }

    // An absent member gives an empty text without an error, so a caller that needs the member has
    // to check for emptiness itself. On a wrong type the comma expression records the error first
    // and then returns the placeholder.
    QString text(const char* member) {
        const Json* v = find(member);
        if (!v) return {};
        if (!v->is_string()) return fail(member, "expected a text"), QString();
        return rowQText(*v);
    }
    std::optional<QString> optionalText(const char* member) {
        const Json* v = find(member);
        if (!v || v->is_null()) return std::nullopt;
        if (!v->is_string()) return fail(member, "expected a text or null"), std::nullopt;
        return rowQText(*v);
    }
    bool flag(const char* member, bool absent) {
        const Json* v = find(member);
        if (!v) return absent;
        if (!v->is_boolean()) return fail(member, "expected true or false"), absent;
        return v->get<bool>();
    }
    // An absent member counts as 0 moved into the range: an hour from 0 to 23 becomes 0, a
    // frequency from 1 to 96000 becomes 1.
    std::int64_t integer(const char* member, std::int64_t lowest, std::int64_t highest) {
        const Json* v = find(member);
        if (!v) return std::clamp<std::int64_t>(0, lowest, highest);
        return integerOf(*v, member, lowest, highest);
    }
    std::int64_t integerOf(const Json& v, const char* member, std::int64_t lowest, std::int64_t highest) {
        // A fraction is refused even when its value is whole: 7.0 is parsed as a floating-point
        // number, not an integer.
        if (!v.is_number_integer()) return fail(member, "expected an integer"), lowest;
        // An unsigned number above INT64_MAX is capped instead of converted, since
        // 18446744073709551615 would turn into -1; once capped, it fails the range check below for
        // the limits used in these decoders.
        const std::int64_t n = v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT64_MAX)
                                   ? INT64_MAX
                                   : v.get<std::int64_t>();
        if (n < lowest || n > highest) return fail(member, "out of range"), lowest;
        return n;
    }
    double number(const char* member, double lowest, double highest) {
        const Json* v = find(member);
        if (!v) return std::clamp(0.0, lowest, highest);
        return numberOf(*v, member, lowest, highest);
    }
    double numberOf(const Json& v, const char* member, double lowest, double highest) {
        if (!v.is_number()) return fail(member, "expected a number"), lowest;
        const double n = v.get<double>();
        // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused
        // as well.
        if (!(n >= lowest && n <= highest)) return fail(member, "out of range"), lowest;
        return n;
    }
    // An absent member or a text that does not parse falls back to `now`; a member of another type
    // is recorded as an error by text() and refuses the row.
    store::StoredDateTime date(const char* member, const QDateTime& now) {
        const QString written = text(member);
        QDateTime parsed = QDateTime::fromString(written, Qt::ISODateWithMs);
        return store::StoredDateTime::fromQDateTime(parsed.isValid() ? parsed : now);
    }
    const Json* array(const char* member) {
        const Json* v = find(member);
        if (!v) return nullptr;
        if (!v->is_array()) return fail(member, "expected a list"), nullptr;
        return v;
    }
    const Json* find(const char* member) const {
        const auto it = row_.find(member);
        return it == row_.end() ? nullptr : &*it;
    }

private:
    const Json& row_;
    const char* kind_;
    std::string error_;
};

// By now the value may contain placeholders, such as 0 for an out-of-range hour, so a recorded
// error discards it completely.
DecodedRow finishRow(BackupRowReader& reader, store::RecordValue value) {
    if (!reader.error().empty()) return {std::nullopt, reader.error()};
    return {std::move(value), {}};
}

DecodedRow decodePlaylist(const Json& row, const QDateTime& now) {
    BackupRowReader r(row, "playlist");
    auto playlist = std::make_shared<library::PlaylistModel>();
    playlist->id = r.text("id");
    playlist->name = r.text("name");
    playlist->description = r.optionalText("description");
    QStringList ids;
    if (const Json* list = r.array("trackIds")) {
        for (const Json& id : *list) {
            if (!id.is_string()) {
                r.fail("trackIds", "expected texts");
                break;
            }
            ids.push_back(rowQText(id));
        }
    }
    playlist->trackIds = ids;
    playlist->createdAt = r.date("createdAt", now);
    playlist->updatedAt = r.date("updatedAt", now);
    playlist->coverPath = r.optionalText("coverPath");
    // text() gives an empty id for an absent, empty or wrongly typed member; in the last case the
    // type error is already recorded and "missing" does not replace it.
    if (playlist->id.isEmpty()) r.fail("id", "missing");
    return finishRow(r, store::RecordValue(std::shared_ptr<const library::PlaylistModel>(playlist)));
}

DecodedRow decodeAlarm(const Json& row) {
    BackupRowReader r(row, "alarm");
    auto stored = std::make_shared<alarm::AlarmModel>();
    stored->id = r.text("id");
    stored->hour = r.integer("hour", 0, 23);
    stored->minute = r.integer("minute", 0, 59);
    stored->label = r.text("label");
    stored->isEnabled = r.flag("isEnabled", true);
    // A day outside 0 to 6 refuses the alarm; repeated days are kept as written, in their order.
    if (const Json* days = r.array("repeatDays"))
        for (const Json& day : *days) stored->repeatDays.push_back(r.integerOf(day, "repeatDays", 0, 6));
    const QString category = r.text("category");
    // A name that is not in the table, or none at all, leaves the category the new model started
    // with and is no error.
    for (std::size_t i = 0; i < kAlarmCategoryNames.size(); ++i)
        if (category == QLatin1String(kAlarmCategoryNames[i])) stored->category = alarm::AlarmCategory(i);
    stored->soundPath = r.optionalText("soundPath");
    stored->radioUrl = r.optionalText("radioUrl");
    stored->radioName = r.optionalText("radioName");
    stored->vibrate = r.flag("vibrate", true);
    if (stored->id.isEmpty()) r.fail("id", "missing");
    return finishRow(r, store::RecordValue(std::shared_ptr<const alarm::AlarmModel>(stored)));
}

QList<audio_dna::FrequencyTestResultModel> rowTestsFromJson(BackupRowReader& r, const char* member) {
    QList<audio_dna::FrequencyTestResultModel> out;
    const Json* list = r.array(member);
    if (!list) return out;
    for (const Json& element : *list) {
        // Elements that are not objects are skipped, while an object with a bad member refuses the
        // row.
        if (!element.is_object()) continue;
        // Each test gets its own reader, whose detailed message is dropped: a threshold of 1.5
        // under "left" is reported against "left" as a damaged test result, without naming the
        // threshold.
        BackupRowReader test(element, "hearing test");
        audio_dna::FrequencyTestResultModel result;
        result.hz = test.integer("hz", 1, 96000);
        result.threshold = test.number("threshold", 0.0, 1.0);
        result.attempts = test.integer("attempts", 0, 1000000);
        if (!test.error().empty()) {
            r.fail(member, "a test result is damaged");
            return out;
        }
        out.push_back(result);
    }
    return out;
}

// A curve keeps only frequencies written as whole numbers with numeric corrections; the player
// reads every correction as a double, so each is written as one.
store::RecordValue::Map rowFixFromJson(BackupRowReader& r, const char* member) {
    store::RecordValue::Map out;
    const Json* fix = r.find(member);
    if (!fix || !fix->is_object()) return out;
    for (const auto& [key, value] : fix->items()) {
        // The type is checked first because get would throw on a text. A bad point only drops
        // itself; it does not refuse the row.
        if (!value.is_number() || !std::isfinite(value.get<double>())) continue;
        bool whole = false;
        // toLongLong sets `whole` to false unless the complete key is an integer: "1000" passes,
        // "62.5" and "1k" do not.
        const qlonglong hz = QString::fromStdString(key).toLongLong(&whole);
        if (!whole) continue;
        out.push_back({store::RecordValue(std::int64_t(hz)), store::RecordValue(value.get<double>())});
    }
    return out;
}

DecodedRow decodeHearing(const Json& row, const QDateTime& now) {
    BackupRowReader r(row, "hearing");
    auto profile = std::make_shared<audio_dna::HearingProfileModel>();
    profile->id = r.text("id");
    profile->createdAt = r.date("createdAt", now);
    profile->updatedAt = r.date("updatedAt", now);
    profile->left = rowTestsFromJson(r, "left");
    profile->right = rowTestsFromJson(r, "right");
    profile->leftFix = rowFixFromJson(r, "leftFix");
    profile->rightFix = rowFixFromJson(r, "rightFix");
    profile->hearingScore = r.number("hearingScore", 0.0, 1.0);
    return finishRow(r, store::RecordValue(std::shared_ptr<const audio_dna::HearingProfileModel>(profile)));
}

}  // namespace

std::optional<Json> encodeRow(const store::RecordValue& value) {
    if (const auto* d = value.get<double>()) return Json(*d);
    if (const auto* i = value.get<std::int64_t>()) return Json(*i);
    if (const auto* b = value.get<bool>()) return Json(*b);
    if (const auto* s = value.get<QString>()) return Json(rowUtf8(*s));
    if (const auto playlist = value.record<library::PlaylistModel>()) {
        // A playlist marked unreadable gets no row at all, the same answer as for a value type
        // without a row form.
        if (playlist->unreadable) return std::nullopt;
        return playlistRowOf(*playlist);
    }
    if (const auto stored = value.record<alarm::AlarmModel>()) return alarmRowOf(*stored);
    if (const auto profile = value.record<audio_dna::HearingProfileModel>()) return hearingRowOf(*profile);
    return std::nullopt;
}

// An empty result means skip, not fail: a row whose "_type" does not belong to the box, such as a
// playlist under "alarms", gives neither value nor error, while a row of the right kind with a
// damaged member gives an error.
DecodedRow decodeRow(const std::string& boxName, const Json& row, const QDateTime& now) {
    if (boxName == "track_loudness") {
        // A measurement is a number; anything else is not one and is left out.
        if (!row.is_number() || !std::isfinite(row.get<double>())) return {};
        return {store::RecordValue(row.get<double>()), {}};
    }
    if (!row.is_object()) return {};
    const auto type = row.find("_type");
    if (type == row.end() || !type->is_string()) return {};
    const std::string kind = type->get<std::string>();
    if (boxName == "playlists" && kind == "playlist") return decodePlaylist(row, now);
    if (boxName == "alarms" && kind == "alarm") return decodeAlarm(row);
    if (boxName == "hearing_profiles" && kind == "hearing") return decodeHearing(row, now);
    return {};
}

}  // namespace torvelina::settings_backup
