/*
 * Maps lower-cased box names to open boxes in one folder. Opening looks in the map first and goes
 * to the files only when no open box is there, then files the result for later look-ups. The boxes
 * share the store's adapter registry, and the mutex covers just the map, not the file work.
 */
#include "app/core/storage/record_store.h"

#include <utility>

namespace torvelina::store {

RecordStore::RecordStore(QString folder, RecordBox::NowMs nowMs)
    : folder_(std::move(folder)), nowMs_(std::move(nowMs)), registry_(std::make_shared<AdapterRegistry>()) {}

bool RecordStore::registerAdapter(std::shared_ptr<const TypeAdapter> adapter) {
    return registry_->registerAdapter(std::move(adapter));
}

Result<std::shared_ptr<RecordBox>> RecordStore::openBox(const QString& name) {
    const QString lower = name.toLower();
    // A box closed through its own pointer still sits in the map, but box() gives null for it, so
    // it is opened anew and its entry replaced below.
    if (auto open = box(lower)) return open;
    auto opened = RecordBox::open(folder_, lower, registry_, nowMs_);
    if (!opened) return opened.error();
    std::lock_guard lock(boxesMutex_);
    boxes_[lower] = opened.value();
    return opened;
}

std::shared_ptr<RecordBox> RecordStore::box(const QString& name) const {
    std::lock_guard lock(boxesMutex_);
    auto it = boxes_.find(name.toLower());
    return it != boxes_.end() && it->second->isOpen() ? it->second : nullptr;
}

Result<void> RecordStore::closeBox(const QString& name) {
    std::shared_ptr<RecordBox> box;
    {
        std::lock_guard lock(boxesMutex_);
        auto it = boxes_.find(name.toLower());
        if (it == boxes_.end()) return Result<void>::failure(kBoxClosedText);
        // Taken out of the map under the lock but closed after it is released, so a slow close
        // does not hold up look-ups of other boxes.
        box = std::exchange(it->second, nullptr);
        boxes_.erase(it);
    }
    return box->close();
}

QString RecordStore::dataFilePathFor(const QString& boxName) const {
    return folder_ + QLatin1Char('/') + boxName.toLower() + QLatin1String(BoxFiles::kDataExtension);
}

}  // namespace torvelina::store
