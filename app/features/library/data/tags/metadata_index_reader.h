#pragma once
// Reads the metadata index's JSON text straight into entries, without building a document first:
// a large library's index is read at the start of every scan pass, and a document of fifty
// thousand objects costs several times the parse itself. The reader accepts any JSON; values of
// unexpected kinds read as the DOM reading would (a miss), and text that is not JSON, or not an
// object, gives nothing.

#include "app/features/library/data/tags/metadata_index.h"

#include <QHash>
#include <QString>

#include <optional>

namespace torvelina::library {

std::optional<QHash<QString, MetadataIndexEntry>> readMetadataIndexText(const char* begin, const char* end);

}  // namespace torvelina::library
