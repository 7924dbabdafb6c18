#pragma once
// The cloud shelf under the one string preference "torvelina.cloud_shelf.v1". Every edit reads the
// shelf when its turn comes in the key's write queue, changes a copy, writes it and answers what
// the preference then holds, so overlapping edits never lose one another. A stored value that is
// not a string or not a JSON array (a hand-edited file, a restored backup) reads as an empty shelf;
// before the next write replaces it, its text is kept under the same key with ".broken" appended.

#include "app/core/storage/preferences_store.h"
#include "app/features/cloud/domain/cloud_shelf_entry.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace torvelina::cloud {

class CloudShelfStore {
public:
    using Shelf = QList<CloudShelfEntry>;
    // Stores a text under a key; fails when it could not be stored.
    using Writer = std::function<QCoro::Task<Result<void>>(QString key, QString text)>;

    static QString key();
    static QString brokenKey();

    // Without a writer, texts are written through the preferences store itself.
    explicit CloudShelfStore(std::shared_ptr<PreferencesStore> preferences, Writer writer = {});

    // Newest first; a missing or damaged value gives an empty shelf.
    Shelf load() const;
    // At the front, or under the new name in place of the entry that has the same url.
    QCoro::Task<Result<Shelf>> save(CloudShelfEntry entry);
    // Nothing is written for an unknown url.
    QCoro::Task<Result<Shelf>> rename(QString url, QString name);
    QCoro::Task<Result<Shelf>> remember(QString url, std::int64_t count);
    // Every entry with that url; written also when none had it.
    QCoro::Task<Result<Shelf>> remove(QString url);

private:
    struct Shared;
    enum class Edit { save, rename, remember, remove };
    static QCoro::Task<Result<Shelf>> editQueued(std::shared_ptr<Shared> shared, Edit edit, CloudShelfEntry entry);

    std::shared_ptr<Shared> shared_;
};

}  // namespace torvelina::cloud
