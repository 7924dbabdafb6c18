#include "app/core/network/cloud_folder.h"

namespace torvelina {

QList<CloudItem> CloudFolder::folders() const {
    QList<CloudItem> found;
    for (const CloudItem& item : items)
        if (item.isFolder) found.push_back(item);
    return found;
}

}  // namespace torvelina
