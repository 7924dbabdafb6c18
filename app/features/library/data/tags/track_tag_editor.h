#pragma once
// Reads and writes the five user-editable tags of a local audio file through TagLib. The tags
// are written into a copy beside the file, which is flushed to disk and renamed over the file
// with its permissions; only the tags a change set names are touched.

#include "app/features/library/domain/track_tags.h"
#include "platform/base/result.h"

#include <QString>

#include <optional>

namespace torvelina::library {

// What stopped a write; the failure's error code.
enum class TagWriteFailure {
    fileMissing = 1,
    noPermission,
    formatRefused,  // TagLib does not open the file, or a number does not fit the tag
    saveFailed,
};

class TrackTagEditor {
public:
    // Nothing when the file is missing or its tags cannot be read.
    static std::optional<TrackTags> read(const QString& path);

    // An empty change set succeeds without opening the file. A failure carries its
    // TagWriteFailure as the error code and leaves the file untouched (a folder the user may not
    // write to is `noPermission`: the copy cannot be made there).
    static Result<void> write(const QString& path, const TrackTags& changes);

    static TagWriteFailure failureOf(const Error& error) { return static_cast<TagWriteFailure>(error.code); }
};

}  // namespace torvelina::library
