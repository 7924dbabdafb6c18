#pragma once
// The audio tag reader, over TagLib: texts, date, genres, duration and, when asked, the
// attached pictures of any format TagLib opens (ID3v2, FLAC and Vorbis comments, MP4, ASF, APE).

#include "app/features/library/data/tags/audio_tags.h"
#include "platform/base/result.h"

#include <QString>

namespace torvelina::library {

enum class PictureReading { skip, include };

// Fails for a file TagLib cannot open or does not recognise. Safe on any thread.
Result<AudioTags> readAudioTags(const QString& path, PictureReading pictures);

}  // namespace torvelina::library
