#pragma once
// Combining station lists: merging without repeating a stream, and keeping the pinned regional
// stations at the top of a Russia list.

#include "app/features/radio/domain/radio_station.h"

#include <QList>
#include <QString>

namespace torvelina::radio {

// The stations of `a`, then `b`, then `c` that have a valid stream, each stream address once
// (the first occurrence wins); order is kept.
QList<RadioStation> mergeStations(const QList<RadioStation>& a, const QList<RadioStation>& b,
                                  const QList<RadioStation>& c = {});

// The pinned stations (those whose lower-cased "name tags" holds the trimmed, lower-cased query
// when one is given), then every station of `list` that shares neither id nor stream address with
// them.
QList<RadioStation> withPinnedRussia(const QList<RadioStation>& pinned, const QList<RadioStation>& list,
                                     const QString& query = {});

}  // namespace torvelina::radio
