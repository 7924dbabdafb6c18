#pragma once
// What the user reads about a file deletion's outcome, from the current language's table at the
// moment of asking. One place for both the library's error message and the snack bar's text.

#include "app/features/library/data/media_file_service.h"

#include <QString>

namespace torvelina::library {

// The library's error message for a deletion that did not happen; empty for the outcomes that
// are not failures (deleted, not found, cancelled).
QString deleteErrorMessage(MediaFileDeleteStatus status);

// The snack bar's text for any outcome.
QString deleteFailureMessage(MediaFileDeleteStatus status);

}  // namespace torvelina::library
