#pragma once
// Which listed cloud files are songs: files (never folders) with one of the audio extensions.

#include "app/core/network/cloud_item.h"

#include <QList>

namespace torvelina::cloud_audio_filter {

bool isAudio(const CloudItem& item);
// The songs among `items`, in order.
QList<CloudItem> keepAudio(const QList<CloudItem>& items);

}  // namespace torvelina::cloud_audio_filter
