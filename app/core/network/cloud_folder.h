#pragma once
// One listed cloud folder: its entries in the service's order, at most kMaxItems of them.

#include "app/core/network/cloud_item.h"

#include <QList>
#include <QString>

namespace torvelina {

struct CloudFolder {
    // Bounds every listing: memory, requests and the length of the lists screens build.
    static constexpr qsizetype kMaxItems = 1000;

    QString name;
    QList<CloudItem> items;
    // The listing stopped at kMaxItems while the service still had entries.
    bool truncated = false;

    QList<CloudItem> folders() const;
    // True while one more entry fits; at the bound, marks the listing cut short and answers false,
    // so the reader stops asking.
    bool roomForOneMore();

    bool operator==(const CloudFolder&) const = default;
};

}  // namespace torvelina
