// How the volume schedule's slots read: times with leading zeros, the label a new slot gets from
// its hour, and stored Russian or English labels shown in the language in force.

#include "app/features/playback/presentation/widgets/volume_slot_texts.h"
#include "app/l10n/lookup_app_localizations.h"

#include <gtest/gtest.h>

namespace torvelina::playback {
namespace {

TEST(VolumeSlotTexts, TimesHaveLeadingZeros) {
    EXPECT_EQ(formattedSlotTime(VolumeSlot{7, 5, 0.5, {}}), QStringLiteral("07:05"));
    EXPECT_EQ(formattedSlotTime(VolumeSlot{23, 59, 0.5, {}}), QStringLiteral("23:59"));
}

TEST(VolumeSlotTexts, TheHourChoosesTheLabelAtItsBoundaries) {
    const auto en = lookupAppLocalizations(u"en").value();
    const struct {
        int hour;
        const char* label;
    } cases[] = {{5, "Night"},    {6, "Morning"},  {11, "Morning"}, {12, "Day"}, {17, "Day"},
                 {18, "Evening"}, {22, "Evening"}, {23, "Night"},   {0, "Night"}};
    for (const auto& c : cases)
        EXPECT_EQ(slotLabelForHour(*en, c.hour), QString::fromLatin1(c.label)) << c.hour;
}

TEST(VolumeSlotTexts, StoredTimesOfDayFollowTheLanguageAndOtherLabelsStay) {
    const auto ru = lookupAppLocalizations(u"ru").value();
    const auto en = lookupAppLocalizations(u"en").value();
    EXPECT_EQ(localizedSlotLabel(*ru, QStringLiteral("MORNING")), ru->morning());
    EXPECT_EQ(localizedSlotLabel(*en, QStringLiteral("Вечер")), QStringLiteral("Evening"));
    EXPECT_EQ(localizedSlotLabel(*en, QStringLiteral("Abend")), QStringLiteral("Abend"));
}

}  // namespace
}  // namespace torvelina::playback
