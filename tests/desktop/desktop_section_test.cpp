// The desktop's sections against the shared navigation index, and how the width divides the home.

#include "app/core/navigation/desktop_section.h"
#include "app/features/desktop/domain/shell_layout.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

// Pins the fixed numbers of the desktop shell: which navigation index stands for which section, in
// both directions, and the window widths at which the navigation shrinks and the side pane
// appears. The mapping tests work from tables and the section list; the layout tests probe both
// sides of each limit.
TEST(DesktopSectionTest, NavigationIndexesMapOntoSectionsAndBack) {
    struct Row {
        int index;
        DesktopSection section;
    };
    const Row rows[] = {
        {0, DesktopSection::library},        {1, DesktopSection::player}, {5, DesktopSection::radio},
        {2, DesktopSection::equalizer},      {3, DesktopSection::alarm},  {6, DesktopSection::sleepTimer},
        {7, DesktopSection::volumeSchedule}, {8, DesktopSection::about},  {9, DesktopSection::settings},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(desktopSectionForNavigationIndex(row.index), row.section) << row.index;
        EXPECT_EQ(navigationIndexOf(row.section), row.index) << row.index;
    }
}

TEST(DesktopSectionTest, UnlistedIndexesShowTheEqualizer) {
    // 4 is the gap inside the listed range and 10 the first index after it; -1 and 1000 lie
    // outside. They share a fallback, so the way back from the equalizer gives 2 and not the index
    // that led there.
    for (const int index : {4, 10, -1, 1000}) {
        EXPECT_EQ(desktopSectionForNavigationIndex(index), DesktopSection::equalizer) << index;
    }
}

TEST(DesktopSectionTest, SectionsStandInThePageStackInTheirOwnOrder) {
    // A section's index must equal its place in `kDesktopSections`; reordering one without the
    // other would show the wrong page.
    for (int i = 0; i < kDesktopSectionCount; ++i)
        EXPECT_EQ(sectionIndex(kDesktopSections[std::size_t(i)]), i);
}

TEST(ShellLayoutTest, NavigationIsCompactBelow1080Pixels) {
    EXPECT_TRUE(ShellLayout::forWidth(1079, DesktopSection::library).compactNavigation);
    EXPECT_FALSE(ShellLayout::forWidth(1080, DesktopSection::library).compactNavigation);
    // One pixel decides between the 72-pixel strip and the 208-pixel column.
    EXPECT_EQ(ShellLayout::forWidth(1079, DesktopSection::library).navigationWidth(), 72);
    EXPECT_EQ(ShellLayout::forWidth(1080, DesktopSection::library).navigationWidth(), 208);
}

TEST(ShellLayoutTest, SidePaneFrom1280PixelsForLibraryPlayerAndRadioOnly) {
    // Goes through the whole section list, so a newly added section is expected to have no side
    // pane until it is named here.
    for (const DesktopSection section : kDesktopSections) {
        const bool paneSection = section == DesktopSection::library || section == DesktopSection::player ||
                                 section == DesktopSection::radio;
        // Below the limit even the three pane sections go without.
        EXPECT_FALSE(ShellLayout::forWidth(1279, section).sidePaneShown)
            << desktopSectionName(section).toStdString();
        EXPECT_EQ(ShellLayout::forWidth(1280, section).sidePaneShown, paneSection)
            << desktopSectionName(section).toStdString();
    }
}

}  // namespace
}  // namespace torvelina
