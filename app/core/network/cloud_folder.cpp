/*
 * Picks the subfolders out of a listing and guards the limit on how many entries it may hold.
 */
#include "app/core/network/cloud_folder.h"

namespace torvelina {

QList<CloudItem> CloudFolder::folders() const {
    QList<CloudItem> found;
    for (const CloudItem& item : items)
        if (item.isFolder) found.push_back(item);
    return found;
}

bool CloudFolder::roomForOneMore() {
    if (items.size() < kMaxItems) return true;
    truncated = true;
    return false;
}

}  // namespace torvelina
