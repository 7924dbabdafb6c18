/*
 * Keeps the user's presets as stored texts and decodes them only to compare names and to answer
 * callers. Save and remove each hand a static coroutine to the write queue of the preference key;
 * it reads the stored list, edits the entries, passes the whole list as one text to the writer and
 * completes with the documents that remain. Load reads the list directly, without the queue.
 * Entries keep their original text through every edit, so an undecodable one passes unchanged from
 * the read to the next write.
 */
#include "app/features/eq/data/user_eq_presets_store.h"

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preference_write_queue.h"
#include "app/features/eq/data/eq_preset_codec.h"
#include "app/features/eq/domain/eq_builtin_presets.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace torvelina::eq {

namespace {

using eq::EqDocument;

// One stored entry: its text as stored (written back unchanged) and, when it decodes, its document.
struct Entry {
    QString text;
    std::optional<EqDocument> document;
};

QList<Entry> readEntries(const PreferencesStore& preferences) {
    QList<Entry> entries;
    const std::optional<QString> stored = preferences.getString(prefs::parametricEqUserPresetsV1.key());
    if (!stored) return entries;
    // The last argument turns parse exceptions off: malformed text gives a discarded value, which
    // the array test below turns into an empty list.
    const nlohmann::json list = nlohmann::json::parse(stored->toStdString(), nullptr, false);
    if (!list.is_array()) return entries;
    for (const nlohmann::json& item : list) {
        if (!item.is_string()) continue;
        Entry entry{QString::fromStdString(item.get<std::string>()), std::nullopt};
        // An entry that does not decode is kept as it is: a newer writer's entry is not ours to drop.
        if (const auto decoded = eq::EqPresetCodec::decode(entry.text))
            entry.document = decoded.value().document();
        entries.append(std::move(entry));
    }
    return entries;
}

QList<EqDocument> documentsOf(const QList<Entry>& entries) {
    QList<EqDocument> documents;
    for (const Entry& entry : entries)
        if (entry.document) documents.append(*entry.document);
    return documents;
}

QString textOf(const QList<Entry>& entries) {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& entry : entries) list.push_back(entry.text.toStdString());
    return QString::fromStdString(list.dump());
}

// An entry without a document never matches, so saves and removals leave it alone. Only the stored
// name is trimmed here; the caller must pass a name that is already trimmed.
bool sameName(const Entry& entry, const QString& name) {
    return entry.document && entry.document->name().trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

// The parameters are taken by value because the coroutine may outlive the caller's variables; its
// own shared pointer keeps the preferences alive until the write is done.
QCoro::Task<Result<void>> writeThroughPreferences(std::shared_ptr<PreferencesStore> preferences, QString key,
                                                  QString text) {
    if (!preferences->setString(key, text))
        co_return Result<void>::failure("UserEqPresetsStore: the user presets could not be written");
    co_return Result<void>::success();
}

}  // namespace

UserEqPresetsStore::UserEqPresetsStore(std::shared_ptr<PreferencesStore> preferences, Writer writer)
    : preferences_(std::move(preferences)), writer_(std::move(writer)) {
    if (!writer_)
        writer_ = [preferences = preferences_](QString key, QString text) {
            return writeThroughPreferences(preferences, std::move(key), std::move(text));
        };
}

QList<EqDocument> UserEqPresetsStore::load() const { return documentsOf(readEntries(*preferences_)); }

bool UserEqPresetsStore::isBuiltinName(const QString& name) {
    // Both sides are lower-cased before they are compared, so " FLAT " is as reserved as "Flat".
    const QString wanted = name.trimmed().toLower();
    if (wanted == QString::fromLatin1(kSmartEqDefaultName).toLower()) return true;
    for (const EqDocument& preset : eq::EqBuiltinPresets::all())
        if (preset.name().toLower() == wanted) return true;
    return false;
}

QCoro::Task<UserEqPresetsStore::Presets> UserEqPresetsStore::save(EqDocument document, QString name) {
    // The queued function is static and takes the pointer and the writer by value, so a running
    // edit never reaches back into this object.
    return preferenceWriteQueue(prefs::parametricEqUserPresetsV1.key()).run(&UserEqPresetsStore::saveQueued, preferences_, writer_, std::move(document),
                       std::move(name));
}

QCoro::Task<UserEqPresetsStore::Presets> UserEqPresetsStore::remove(QString name) {
    return preferenceWriteQueue(prefs::parametricEqUserPresetsV1.key()).run(&UserEqPresetsStore::removeQueued, preferences_, writer_, std::move(name));
}

QCoro::Task<UserEqPresetsStore::Presets> UserEqPresetsStore::saveQueued(
    std::shared_ptr<PreferencesStore> preferences, Writer writer, EqDocument document, QString name) {
    const QString trimmed = name.trimmed();
    // The read has to happen inside the queued step. Taken earlier, in save, it could miss an edit
    // still waiting in the queue, and the write below would undo that edit.
    QList<Entry> entries = readEntries(*preferences);
    if (trimmed.isEmpty() || isBuiltinName(trimmed)) co_return documentsOf(entries);

    // The name " Rock Live " is stored as "Rock Live" with the id "user_rock live"; inner spaces
    // stay.
    const EqDocument named =
        document.copyWith({.presetId = QStringLiteral("user_") + trimmed.toLower(), .name = trimmed});
    const UtcMicros now = utcNow();
    // A new preset has no extensions, the one part that can fail to encode.
    const Entry entry{eq::EqPresetCodec::encode(eq::EqStoredPreset(named, now, now)).value(), named};
    qsizetype at = -1;
    // The first match is replaced in place and later matches are removed, so one preset of the
    // name is left. After a removal the index stays put, because the next entry has moved into it.
    // Saving "x" over A, x, B, X gives A, x, B.
    for (qsizetype i = 0; i < entries.size();) {
        if (!sameName(entries[i], trimmed)) {
            ++i;
        } else if (at < 0) {
            at = i;
            entries[i++] = entry;
        } else {
            entries.removeAt(i);
        }
    }
    if (at < 0) entries.append(entry);
    auto write = writer(prefs::parametricEqUserPresetsV1.key(), textOf(entries));
    // A failed write leaves the coroutine here, so the new list is returned only once it has been
    // stored.
    TORVELINA_CO_TRY(co_await std::move(write));
    co_return documentsOf(entries);
}

QCoro::Task<UserEqPresetsStore::Presets> UserEqPresetsStore::removeQueued(
    std::shared_ptr<PreferencesStore> preferences, Writer writer, QString name) {
    const QString trimmed = name.trimmed();
    QList<Entry> entries = readEntries(*preferences);
    const qsizetype removed = entries.removeIf([&](const Entry& e) { return sameName(e, trimmed); });
    // When nothing matched there is nothing to store, so the writer is not called and the list
    // comes back as read.
    if (removed > 0) {
        auto write = writer(prefs::parametricEqUserPresetsV1.key(), textOf(entries));
        TORVELINA_CO_TRY(co_await std::move(write));
    }
    co_return documentsOf(entries);
}

}  // namespace torvelina::eq
