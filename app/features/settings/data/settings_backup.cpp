/*
 * Turns preferences and record boxes into one JSON text and merges such a text back. collect walks
 * the preference keys and the open boxes; parse accepts a text by its kind and version, and the
 * object it returns feeds countOf, labelOf and restore. restore works in two passes, first
 * decoding into local lists, then writing from them, so a refused value is met before the first
 * write. Both directions share one table of box names and skip secret preferences.
 */
#include "app/features/settings/data/settings_backup.h"

#include "app/features/settings/data/backup_rows.h"
#include "app/features/settings/data/backup_setting_rules.h"

#include <QRegularExpression>

#include <array>
#include <cmath>
#include <variant>
#include <utility>
#include <vector>

namespace torvelina {

namespace {

using Json = nlohmann::ordered_json;
// Counted in QString's UTF-16 units, not in bytes of the file name.
constexpr int kLongestBackupNamePart = 60;

struct BackupNamedBox {
    const char* name;
    std::shared_ptr<store::RecordBox> box;
};

// The names are the member names under "boxes" in the file and are also what decodeRow gets to
// tell the kinds of row apart. Renaming one makes the restore pass over the rows that existing
// files hold under the old name.
std::array<BackupNamedBox, 4> backupNamedBoxes(const BackupBoxes& boxes) {
    return {{{"playlists", boxes.playlists},
             {"alarms", boxes.alarms},
             {"hearing_profiles", boxes.hearingProfiles},
             {"track_loudness", boxes.trackLoudness}}};
}

// JSON member names are strings, so an integer key is written in decimal: 42 becomes "42".
std::string backupBoxKeyText(const store::BoxKey& key) {
    return key.isText() ? key.text().toStdString() : std::to_string(key.intValue());
}

// Scalars map to plain JSON values, while a string list is wrapped in an object, so the list a, b
// is written as {"_list": ["a", "b"]}.
Json backupSettingJson(const PreferencesStore::Value& value) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, QString>) {
                return v.toStdString();
            } else if constexpr (std::is_same_v<V, QStringList>) {
                Json list = Json::array();
                for (const QString& s : v) list.push_back(s.toStdString());
                return Json{{"_list", list}};
            } else {
                return Json(v);
            }
        },
        value);
}

// The local time with milliseconds, without a zone.
std::string backupSavedAtText(const QDateTime& savedAt) {
    return savedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
}

// Picks the setter by the type the variant holds; the last branch takes the string list. The
// result is the setter's own, and restore treats false as a warning, not as a failure.
bool writeBackupSetting(PreferencesStore& preferences, const QString& key, const PreferencesStore::Value& value) {
    return std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>) return preferences.setBool(key, v);
            else if constexpr (std::is_same_v<V, std::int64_t>) return preferences.setInt(key, v);
            else if constexpr (std::is_same_v<V, double>) return preferences.setDouble(key, v);
            else if constexpr (std::is_same_v<V, QString>) return preferences.setString(key, v);
            else return preferences.setStringList(key, v);
        },
        value);
}

// Null stands both for a name the table does not have and for a box that is not open; restore
// skips the rows in either case.
std::shared_ptr<store::RecordBox> backupBoxNamed(const BackupBoxes& boxes, const std::string& name) {
    for (const BackupNamedBox& named : backupNamedBoxes(boxes))
        if (name == named.name) return named.box;
    return nullptr;
}

}  // namespace

Result<QByteArray> SettingsBackup::collect(const PreferencesStore& preferences, const BackupBoxes& boxes,
                                           const QString& label, const QString& appVersion,
                                           const QDateTime& savedAt) {
    // An ordered_json object keeps insertion order, so the identifying members come before the
    // long settings and boxes.
    Json file = Json::object();
    file["kind"] = kKind;
    file["formatVersion"] = kFormatVersion;
    file["appVersion"] = appVersion.toStdString();
    file["savedAt"] = backupSavedAtText(savedAt);
    if (const QString trimmed = label.trimmed(); !trimmed.isEmpty()) file["label"] = trimmed.toStdString();
    Json settings = Json::object();
    for (const QString& key : preferences.keys()) {
        if (settings_backup::isSecretPreference(key)) continue;
        const std::optional<PreferencesStore::Value> value = preferences.get(key);
        if (!value) continue;
        // JSON has no form for NaN or infinity and the library would write null, so the whole
        // collection fails here and names the key instead of losing the value silently.
        if (const double* d = std::get_if<double>(&*value); d && !std::isfinite(*d))
            return Result<QByteArray>::failure("setting \"" + key.toStdString() + "\" is not a finite number");
        settings[key.toStdString()] = backupSettingJson(*value);
    }
    file["settings"] = std::move(settings);
    Json boxRows = Json::object();
    for (const BackupNamedBox& named : backupNamedBoxes(boxes)) {
        if (!named.box) continue;
        Json rows = Json::object();
        for (const store::BoxKey& key : named.box->keys()) {
            const store::RecordValue* value = named.box->get(key);
            if (!value) continue;
            if (std::optional<Json> row = settings_backup::encodeRow(*value)) {
                // Unlike a setting, a row that is a non-finite number is just left out and the
                // rest of its box is still written.
                if (row->is_number_float() && !std::isfinite(row->get<double>())) continue;
                rows[backupBoxKeyText(key)] = std::move(*row);
            }
        }
        // A box without rows gets no member, so "boxes" can be an empty object.
        if (!rows.empty()) boxRows[named.name] = std::move(rows);
    }
    file["boxes"] = std::move(boxRows);
    // dump throws when a string is not valid UTF-8; the exception is turned into a failure so that
    // callers see just the Result.
    try {
        return QByteArray::fromStdString(file.dump(2));
    } catch (const Json::exception& e) {
        return Result<QByteArray>::failure(std::string("settings file: ") + e.what());
    }
}

std::optional<Json> SettingsBackup::parse(const QByteArray& text) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next line refuses.
    Json file = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (file.is_discarded() || !file.is_object()) return std::nullopt;
    const auto kind = file.find("kind");
    if (kind == file.end() || !kind->is_string() || kind->get<std::string>() != kKind) return std::nullopt;
    const auto version = file.find("formatVersion");
    if (version == file.end() || !version->is_number_integer()) return std::nullopt;
    // A large unsigned number read as signed would turn negative and pass as an old version:
    // 18446744073709551615 would become -1. Hence each kind is compared in its own type. The limit
    // is written out here, so raising kFormatVersion to 2 needs this line changed too, or parse
    // refuses the files collect writes.
    if (version->is_number_unsigned() ? version->get<std::uint64_t>() >= 2 : version->get<std::int64_t>() >= 2)
        return std::nullopt;
    return file;
}

// Takes the numbers from the file as it stands, without checking values or box names; a missing or
// wrongly typed section counts as zero.
SettingsBackup::Counts SettingsBackup::countOf(const Json& file) {
    Counts counts;
    if (const auto boxes = file.find("boxes"); boxes != file.end() && boxes->is_object())
        for (const Json& rows : *boxes)
            if (rows.is_object()) counts.records += int(rows.size());
    if (const auto settings = file.find("settings"); settings != file.end() && settings->is_object())
        counts.settings = int(settings->size());
    return counts;
}

QString SettingsBackup::labelOf(const Json& file) {
    const auto label = file.find("label");
    if (label == file.end() || !label->is_string()) return {};
    return QString::fromStdString(label->get<std::string>()).trimmed();
}

Result<void> SettingsBackup::restore(const Json& file, PreferencesStore& preferences, const BackupBoxes& boxes,
                                     const QDateTime& now) {
    // Everything is checked first: a file refused half-way would leave a mix of two setups.
    std::vector<std::pair<QString, PreferencesStore::Value>> settings;
    if (const auto members = file.find("settings"); members != file.end() && members->is_object()) {
        for (const auto& [name, value] : members->items()) {
            const QString key = QString::fromStdString(name);
            if (settings_backup::isSecretPreference(key)) continue;
            settings_backup::CheckedSetting checked = settings_backup::checkSetting(key, value);
            // The first setting that does not check ends the restore while the preferences and
            // boxes are still untouched.
            if (!checked.value) return Result<void>::failure(checked.error);
            settings.emplace_back(key, std::move(*checked.value));
        }
    }
    struct Row {
        std::shared_ptr<store::RecordBox> box;
        store::BoxKey key;
        store::RecordValue value;
    };
    std::vector<Row> rows;
    if (const auto members = file.find("boxes"); members != file.end() && members->is_object()) {
        for (const auto& [name, boxRows] : members->items()) {
            std::shared_ptr<store::RecordBox> box = backupBoxNamed(boxes, name);
            // An unknown or closed box is passed over, not refused, so its rows are not checked
            // either.
            if (!box || !boxRows.is_object()) continue;
            for (const auto& [rowKey, row] : boxRows.items()) {
                settings_backup::DecodedRow decoded = settings_backup::decodeRow(name, row, now);
                if (!decoded.error.empty()) return Result<void>::failure(decoded.error);
                // A row can decode to neither an error nor a value; it is then skipped without
                // refusing the file.
                if (decoded.value)
                    rows.push_back({box, store::BoxKey(QString::fromStdString(rowKey)), std::move(*decoded.value)});
            }
        }
    }
    // A preference whose file write fails stays set in memory and does not stop the restore.
    for (const auto& [key, value] : settings)
        if (!writeBackupSetting(preferences, key, value))
            qWarning("Settings restore: the preferences file was not written for %s", qPrintable(key));
    // Groups the rows by box so that each box gets its rows in one putAll. Collected rows hold
    // non-null boxes, so a closed box gathers no entries here and is not called.
    for (const BackupNamedBox& named : backupNamedBoxes(boxes)) {
        std::vector<store::RecordBox::KeyedValue> entries;
        for (Row& row : rows)
            if (row.box == named.box) entries.emplace_back(row.key, std::move(row.value));
        if (!entries.empty()) TORVELINA_TRY(named.box->putAll(std::move(entries)));
    }
    return Result<void>::success();
}

// Reserved characters become blanks before blanks are collapsed, so "My: setup / home" gives "My
// setup home". The second trim is needed because the cut can end on a blank. A label of reserved
// characters alone gives an empty string.
QString SettingsBackup::fileNamePart(const QString& label) {
    static const QRegularExpression reserved(QStringLiteral("[\\\\/:*?\"<>|\\r\\n\\t]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString part = label.trimmed();
    part.replace(reserved, QStringLiteral(" "));
    part = part.replace(blanks, QStringLiteral(" ")).trimmed();
    if (part.size() > kLongestBackupNamePart) part = part.left(kLongestBackupNamePart).trimmed();
    return part;
}

}  // namespace torvelina
