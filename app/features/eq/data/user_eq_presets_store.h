#pragma once
// The user's own EQ presets: a JSON array of preset-file texts under one preference. Saves and
// deletions run one after another through this store's write queue, each reading the list the
// previous one left, so two that overlap both take effect. The program holds one store
// (userEqPresetsStoreProvider); every surface that edits the list goes through it.

#include "app/core/storage/preferences_store.h"
#include "app/features/eq/domain/eq_document.h"

#include "platform/base/result.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace torvelina::eq {

class UserEqPresetsStore {
public:
    // Stores the list's new text under the key; fails when it could not be stored.
    using Writer = std::function<QCoro::Task<Result<void>>(QString key, QString text)>;
    using Presets = Result<QList<eq::EqDocument>>;

    // The smart EQ's default document name, reserved like the built-in presets' names.
    static constexpr const char* kSmartEqDefaultName = "TORVELINA EQ";

    // Without a writer, the list is written through the preferences store itself.
    explicit UserEqPresetsStore(std::shared_ptr<PreferencesStore> preferences, Writer writer = {});

    // The presets in stored order; entries that do not decode are skipped.
    QList<eq::EqDocument> load() const;
    // Stores a copy of the document named `name` (trimmed) with the id "user_" + the lower-cased
    // name, in place of a preset of that name (compared without case) or at the end; an empty or
    // reserved name changes nothing. Completes with the new list, or the writer's error.
    QCoro::Task<Presets> save(eq::EqDocument document, QString name);
    // Removes the presets of that name (compared without case). Completes with the new list, or
    // the writer's error.
    QCoro::Task<Presets> remove(QString name);

    // The trimmed name is, without case, the smart EQ's default name or a built-in preset's.
    static bool isBuiltinName(const QString& name);

private:
    static QCoro::Task<Presets> saveQueued(std::shared_ptr<PreferencesStore> preferences, Writer writer,
                                           eq::EqDocument document, QString name);
    static QCoro::Task<Presets> removeQueued(std::shared_ptr<PreferencesStore> preferences, Writer writer,
                                             QString name);

    std::shared_ptr<PreferencesStore> preferences_;
    Writer writer_;
};

}  // namespace torvelina::eq
