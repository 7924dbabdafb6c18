#pragma once
// Replacing a small file so that a reader finds the old content or the new, never a part and never
// nothing: the bytes go to a temporary file beside it, every write is checked and the file is
// flushed to the disk, and only then is it renamed over the old one. A full disk (or any other
// failed write) leaves the old file as it was.

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace host {

torvelina::Result<void> replaceFileAtomically(const std::string& path, std::string_view bytes,
                                              mode_t mode = 0600);

}  // namespace host
