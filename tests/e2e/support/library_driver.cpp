/*
 * Waits for the library provider to report the expected tracks while the event loop runs, then
 * clicks through to the library page. The program must already be started, as its container is
 * reached through the root view.
 */
#include "e2e/support/library_driver.h"

#include "app/features/library/presentation/providers/library_providers.h"

#include <gtest/gtest.h>

#include <QTest>

namespace torvelina::e2e {

library::LibraryPage* openScannedLibrary(InProcessProgram& program, std::size_t tracks,
                                         std::chrono::milliseconds scanLimit) {
    ProviderContainer& c = program.container();
    const bool scanned = InProcessProgram::waitUntil(
        [&] {
            const auto& library = c.read(library::libraryProvider);
            // The count must match exactly: a surplus track runs into the time limit just as a
            // missing one does.
            return !library.isScanning() && std::size_t(library.tracks().size()) == tracks;
        },
        scanLimit);
    if (!scanned) {
        ADD_FAILURE() << "the scan did not store " << tracks << " tracks";
        return nullptr;
    }
    QTest::mouseClick(program.find(QStringLiteral("navButton_library")), Qt::LeftButton);
    auto* page = program.find<library::LibraryPage>(QStringLiteral("page_library"));
    if (!page) ADD_FAILURE() << "no library page after a click on the library button";
    return page;
}

}  // namespace torvelina::e2e
