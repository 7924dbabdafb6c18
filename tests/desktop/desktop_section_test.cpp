// The desktop's sections against the shared navigation index, and how the width divides the home.

#include "app/features/windows/domain/windows_section.h"
#include "app/features/windows/domain/windows_shell_layout.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

TEST(WindowsSectionTest, NavigationIndexesMapOntoSectionsAndBack) {
    struct Row {
        int index;
        WindowsSection section;
    };
    const Row rows[] = {
        {0, WindowsSection::library},        {1, WindowsSection::player}, {5, WindowsSection::radio},
        {2, WindowsSection::equalizer},      {3, WindowsSection::alarm},  {6, WindowsSection::sleepTimer},
        {7, WindowsSection::volumeSchedule}, {8, WindowsSection::about},  {9, WindowsSection::settings},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(windowsSectionForNavigationIndex(row.index), row.section) << row.index;
        EXPECT_EQ(navigationIndexOf(row.section), row.index) << row.index;
    }
}

TEST(WindowsSectionTest, UnlistedIndexesShowTheEqualizer) {
    for (const int index : {4, 10, -1, 1000}) {
        EXPECT_EQ(windowsSectionForNavigationIndex(index), WindowsSection::equalizer) << index;
    }
}

TEST(WindowsSectionTest, SectionsStandInThePageStackInTheirOwnOrder) {
    for (int i = 0; i < kWindowsSectionCount; ++i)
        EXPECT_EQ(sectionIndex(kWindowsSections[std::size_t(i)]), i);
}

TEST(WindowsShellLayoutTest, NavigationIsCompactBelow1080Pixels) {
    EXPECT_TRUE(WindowsShellLayout::forWidth(1079, WindowsSection::library).compactNavigation);
    EXPECT_FALSE(WindowsShellLayout::forWidth(1080, WindowsSection::library).compactNavigation);
    EXPECT_EQ(WindowsShellLayout::forWidth(1079, WindowsSection::library).navigationWidth(), 72);
    EXPECT_EQ(WindowsShellLayout::forWidth(1080, WindowsSection::library).navigationWidth(), 208);
}

TEST(WindowsShellLayoutTest, SidePaneFrom1280PixelsForLibraryPlayerAndRadioOnly) {
    for (const WindowsSection section : kWindowsSections) {
        const bool paneSection = section == WindowsSection::library || section == WindowsSection::player ||
                                 section == WindowsSection::radio;
        EXPECT_FALSE(WindowsShellLayout::forWidth(1279, section).sidePaneShown)
            << windowsSectionName(section).toStdString();
        EXPECT_EQ(WindowsShellLayout::forWidth(1280, section).sidePaneShown, paneSection)
            << windowsSectionName(section).toStdString();
    }
}

}  // namespace
}  // namespace torvelina
