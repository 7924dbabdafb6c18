/*
 * Pins down how the order of the library sections is restored from stored names, checked when it
 * is set, and put into text. Reading is lenient: whatever was stored is repaired into a full
 * order. Checking is strict: an order that lacks or repeats a section is refused with a message.
 */
#include "app/features/library/domain/library_section.h"

#include "tests/library/support/qt_printers.h"

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using S = LibrarySection;

// A nullopt in stored means there is no stored value at all, which is a separate case from a
// stored empty list; both lead to the default order.
struct RepairCase {
    const char* name;
    std::optional<QStringList> stored;
    QList<S> expected;
};

class SectionOrderRepairTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(SectionOrderRepairTest, StoredOrderIsRepairedNeverRefused) {
    EXPECT_EQ(sectionOrderFromStored(GetParam().stored), GetParam().expected);
}

// The repair keeps known names in their stored order, drops unknown names and repeats, and appends
// the missing sections in default order. For "partial", tracks and folders lead, and albums,
// cloud, artists and playlists follow. Names match by exact case, so "Playlists" is dropped as
// unknown and the lower-case name counts.
INSTANTIATE_TEST_SUITE_P(
    Table, SectionOrderRepairTest,
    ::testing::Values(RepairCase{"absent",
                                 std::nullopt,
                                 {S::albums, S::cloud, S::tracks, S::artists, S::folders, S::playlists}},
                      RepairCase{"empty",
                                 QStringList{},
                                 {S::albums, S::cloud, S::tracks, S::artists, S::folders, S::playlists}},
                      RepairCase{"partial",
                                 QStringList{"tracks", "folders"},
                                 {S::tracks, S::folders, S::albums, S::cloud, S::artists, S::playlists}},
                      RepairCase{"repeats and unknown",
                                 QStringList{"albums", "albums", "podcasts"},
                                 {S::albums, S::cloud, S::tracks, S::artists, S::folders, S::playlists}},
                      RepairCase{"case matters",
                                 QStringList{"Playlists", "playlists"},
                                 {S::playlists, S::albums, S::cloud, S::tracks, S::artists, S::folders}},
                      RepairCase{"complete",
                                 QStringList{"cloud", "playlists", "folders", "artists", "tracks", "albums"},
                                 {S::cloud, S::playlists, S::folders, S::artists, S::tracks, S::albums}}),
    [](const auto& info) {
        // GoogleTest does not accept spaces in test names, so they become underscores.
        std::string name = info.param.name;
        for (char& c : name) {
            if (c == ' ') c = '_';
        }
        return name;
    });

TEST(SectionOrderCheckTest, RefusesAnOrderWithoutEverySectionOnceNamingTheArgumentAndTheList) {
    // One order is too short, one is too long, and the last has the right length but repeats
    // albums and lacks cloud, so counting the entries would not be enough.
    const QList<QList<S>> refused{
        {S::albums, S::cloud, S::tracks, S::artists, S::folders},
        {S::albums, S::cloud, S::tracks, S::artists, S::folders, S::playlists, S::albums},
        {S::albums, S::albums, S::tracks, S::artists, S::folders, S::playlists},
    };
    for (const QList<S>& order : refused) {
        const Result<void> checked = checkSectionOrder(order);
        ASSERT_FALSE(checked);
        // The message has to name the argument, state the rule and show the refused list in the
        // sections' text form.
        EXPECT_NE(checked.errorMessage().find("(order)"), std::string::npos) << checked.errorMessage();
        EXPECT_NE(checked.errorMessage().find("must contain every library section exactly once"),
                  std::string::npos);
        EXPECT_NE(checked.errorMessage().find("[LibrarySection.albums, "), std::string::npos)
            << checked.errorMessage();
    }
    EXPECT_TRUE(checkSectionOrder(defaultSectionOrder()));
}

// Two spellings exist: the text form with the "LibrarySection." prefix, used in messages, and the
// bare name that is stored. Looking up a section accepts the bare name and gives nullopt for the
// prefixed one.
TEST(SectionNamesTest, TextFormAndStoredNames) {
    EXPECT_EQ(sectionText(S::cloud), "LibrarySection.cloud");
    EXPECT_EQ(sectionNames(defaultSectionOrder()),
              (QStringList{"albums", "cloud", "tracks", "artists", "folders", "playlists"}));
    EXPECT_EQ(sectionNamed("folders"), S::folders);
    EXPECT_FALSE(sectionNamed("LibrarySection.folders").has_value());
}

}  // namespace
}  // namespace torvelina::library
