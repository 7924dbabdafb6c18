#pragma once
// The per-user folder for the single-instance lock and the hand-over socket:
// $XDG_RUNTIME_DIR/torvelina-audio, else /tmp/torvelina-audio-<uid>; mode 0700 and owned by us,
// so no other user can take our names or listen in on the hand-over.

#include "platform/base/result.h"

#include <string>

namespace host {

torvelina::Result<std::string> runtimeDirectory();

}  // namespace host
