/*
 * Applies small edits to a list of links held as text under one preference key. The public edits
 * differ just in the Edit value and the partly filled entry they hand to editQueued, which reads,
 * changes and rewrites the whole list. What an edit needs sits in Shared and is passed by
 * shared_ptr, so a queued edit does not depend on the store object still existing. load reads
 * directly, outside the queue, and can therefore show the state before edits that are still
 * waiting.
 */
#include "app/features/cloud/data/cloud_shelf_store.h"

#include "app/core/logging/log.h"
#include "app/core/storage/preference_keys.h"
#include "app/core/storage/preference_write_queue.h"
#include "app/features/cloud/data/cloud_shelf_codec.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <variant>

namespace torvelina::cloud {

struct CloudShelfStore::Shared {
    std::shared_ptr<PreferencesStore> preferences;
    Writer writer;
    // Lives in Shared so that the const load can set it; the warning then appears once per store,
    // not on each load.
    bool damageLogged = false;
};

namespace {

// The stored value as text: a string as it is, any other type as its JSON form.
QString shelfValueText(const PreferencesStore::Value& value) {
    if (const auto* text = std::get_if<QString>(&value)) return *text;
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? QStringLiteral("true") : QStringLiteral("false");
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return QString::number(*whole);
    if (const auto* real = std::get_if<double>(&value)) return QString::number(*real);
    // The last alternative left: a new type in Value needs its own branch above, or this get
    // throws.
    const auto& list = std::get<QStringList>(value);
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

CloudShelfRead readShelf(const PreferencesStore& preferences) {
    const std::optional<PreferencesStore::Value> stored = preferences.get(CloudShelfStore::key());
    // A missing value is not damage, so the first save writes no broken copy.
    if (!stored) return {};
    // A stored whole number 42 gives no entries and the damaged text "42".
    if (!std::holds_alternative<QString>(*stored)) return {{}, shelfValueText(*stored)};
    return CloudShelfCodec::decode(std::get<QString>(*stored));
}

// The parameters are taken by value because the coroutine's frame must own them while it is
// suspended.
QCoro::Task<Result<void>> writeShelfThroughPreferences(std::shared_ptr<PreferencesStore> preferences, QString key,
                                                       QString text) {
    if (!preferences->setString(key, text))
        co_return Result<void>::failure("CloudShelfStore: the shelf could not be written");
    co_return Result<void>::success();
}

}  // namespace

QString CloudShelfStore::key() { return prefs::torvelinaCloudShelfV1.key(); }
QString CloudShelfStore::brokenKey() { return key() + QStringLiteral(".broken"); }

CloudShelfStore::CloudShelfStore(std::shared_ptr<PreferencesStore> preferences, Writer writer)
    : shared_(std::make_shared<Shared>(Shared{std::move(preferences), std::move(writer)})) {
    // The lambda captures the preferences, not shared_: the writer is stored inside Shared, and
    // holding its own owner would keep both alive for ever.
    if (!shared_->writer)
        shared_->writer = [preferences = shared_->preferences](QString key, QString text) {
            return writeShelfThroughPreferences(preferences, std::move(key), std::move(text));
        };
}

CloudShelfStore::Shelf CloudShelfStore::load() const {
    CloudShelfRead read = readShelf(*shared_->preferences);
    if (read.damaged && !shared_->damageLogged) {
        shared_->damageLogged = true;
        Log::warning(QStringLiteral("Облако: полка повреждена, показана пустая"), read.damaged->left(200));
    }
    return read.entries;
}

QCoro::Task<Result<CloudShelfStore::Shelf>> CloudShelfStore::save(CloudShelfEntry entry) {
    return preferenceWriteQueue(key()).run(&CloudShelfStore::editQueued, shared_, Edit::save, std::move(entry));
}

QCoro::Task<Result<CloudShelfStore::Shelf>> CloudShelfStore::rename(QString url, QString name) {
    // The fields are filled by position, name before url; both are strings, so a swap would
    // compile unnoticed.
    return preferenceWriteQueue(key()).run(&CloudShelfStore::editQueued, shared_, Edit::rename,
                                           CloudShelfEntry{std::move(name), std::move(url)});
}

QCoro::Task<Result<CloudShelfStore::Shelf>> CloudShelfStore::remember(QString url, std::int64_t count) {
    return preferenceWriteQueue(key()).run(&CloudShelfStore::editQueued, shared_, Edit::remember,
                                           CloudShelfEntry{{}, std::move(url), 0, count});
}

QCoro::Task<Result<CloudShelfStore::Shelf>> CloudShelfStore::remove(QString url) {
    return preferenceWriteQueue(key()).run(&CloudShelfStore::editQueued, shared_, Edit::remove,
                                           CloudShelfEntry{{}, std::move(url)});
}

QCoro::Task<Result<CloudShelfStore::Shelf>> CloudShelfStore::editQueued(std::shared_ptr<Shared> shared, Edit edit,
                                                                        CloudShelfEntry entry) {
    // Read here, in the edit's turn, and not when the edit was asked for, so it builds on what
    // earlier edits wrote.
    const CloudShelfRead read = readShelf(*shared->preferences);
    Shelf shelf = read.entries;
    // The comparison is exact and decode has trimmed the stored links, so the url must come
    // without outer spaces to match.
    const auto found = std::find_if(shelf.begin(), shelf.end(), [&](const CloudShelfEntry& e) { return e.url == entry.url; });
    bool changed = true;
    switch (edit) {
    case Edit::save:
        // A known link keeps its added time and song count, and just its name changes. A new one
        // goes to the front, so on a full shelf of 1000 the last entry is the one encode cuts.
        if (found == shelf.end())
            shelf.prepend(entry);
        else
            found->name = entry.name;
        break;
    case Edit::rename:
        changed = found != shelf.end();
        if (changed) found->name = entry.name;
        break;
    case Edit::remember:
        changed = found != shelf.end();
        if (changed) found->lastSongCount = entry.lastSongCount;
        break;
    case Edit::remove:
        // Takes out duplicates too, where the other edits touch the first match.
        shelf.removeIf([&](const CloudShelfEntry& e) { return e.url == entry.url; });
        break;
    }
    // A rename or remember on a damaged shelf ends here, since it finds no entry, and leaves the
    // damaged text where it is.
    if (!changed) co_return shelf;
    if (read.damaged) {
        // The damaged value is the user's: kept aside, never silently replaced.
        auto keeping = shared->writer(brokenKey(), *read.damaged);
        // Awaited before the main write starts, so the copy goes out before the original is
        // replaced.
        TORVELINA_CO_TRY(co_await std::move(keeping));
    }
    auto writing = shared->writer(key(), CloudShelfCodec::encode(shelf));
    TORVELINA_CO_TRY(co_await std::move(writing));
    // Reading back gives the list as decode sorts and filters it, after the cut at the limit. A
    // custom writer must therefore have put the text into these preferences by the time its task
    // ends.
    co_return readShelf(*shared->preferences).entries;
}

}  // namespace torvelina::cloud
