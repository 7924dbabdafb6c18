#pragma once
// The record store of one storage folder: registered record types and the boxes opened there.
// Box names are lower-cased; opening an open box again gives the same box. Boxes of different
// names may be opened on different threads at once (start-up reads the largest on its own).

#include "app/core/storage/record_box.h"
#include "app/core/storage/type_adapter.h"
#include "platform/base/result.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>

namespace torvelina::store {

class RecordStore {
public:
    // `nowMs` names the copies that repairs of damaged boxes keep (the system clock when empty).
    explicit RecordStore(QString folder, RecordBox::NowMs nowMs = {});

    const QString& folder() const { return folder_; }

    // False when the type id already has an adapter (the first stays).
    bool registerAdapter(std::shared_ptr<const TypeAdapter> adapter);
    bool isAdapterRegistered(int typeId) const { return registry_->isRegistered(typeId); }

    Result<std::shared_ptr<RecordBox>> openBox(const QString& name);
    // The open box of that name, or null.
    std::shared_ptr<RecordBox> box(const QString& name) const;
    Result<void> closeBox(const QString& name);

    QString dataFilePathFor(const QString& boxName) const;

private:
    QString folder_;
    RecordBox::NowMs nowMs_;
    std::shared_ptr<AdapterRegistry> registry_;
    mutable std::mutex boxesMutex_;  // guards boxes_ only: an open is not held up by another
    std::map<QString, std::shared_ptr<RecordBox>> boxes_;
};

}  // namespace torvelina::store
