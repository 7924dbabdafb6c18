#pragma once
// Opening the library as a user does: once the start-up scan has stored the music folder's
// tracks, a click on the navigation pane's library button shows the library page.

#include "app/features/library/presentation/pages/library_page.h"
#include "e2e/support/in_process_program.h"

#include <chrono>
#include <cstddef>

namespace torvelina::e2e {

// The library page once the scan has stored `tracks` tracks and the library button was clicked;
// null (with the failure recorded) when the scan did not get there or the page is missing.
library::LibraryPage* openScannedLibrary(InProcessProgram& program, std::size_t tracks,
                                         std::chrono::milliseconds scanLimit = std::chrono::seconds(60));

}  // namespace torvelina::e2e
