// The texts the alarm screens make: repeat days in words, the sound file's name.

#include "app/features/alarm/presentation/widgets/alarm_texts.h"
#include "app/core/localization/l10n.h"

#include <gtest/gtest.h>

namespace torvelina::alarm {
namespace {

TEST(AlarmTexts, RepeatDaysInWords) {
    const AppLocalizations& en = L10n::current();
    struct Row {
        QList<std::int64_t> days;
        const char* text;
    };
    // Day 0 is Monday and 6 is Sunday. The full sets are listed out of order because they are
    // recognised by content: {4, 3, 2, 1, 0} gives "Weekdays". Other sets are spelt out in week
    // order whatever the input order, so {2, 0} gives "Mon, Wed".
    const Row rows[] = {
        {{}, "Once"},
        {{6, 5, 4, 3, 2, 1, 0}, "Every day"},
        {{4, 3, 2, 1, 0}, "Weekdays"},
        {{6, 5}, "Weekends"},
        {{2, 0}, "Mon, Wed"},
        {{0, 1, 2, 3, 5}, "Mon, Tue, Wed, Thu, Sat"},
        {{5}, "Sat"},
        {{6, 0}, "Mon, Sun"},
    };
    for (const Row& row : rows) EXPECT_EQ(localizedRepeat(en, row.days), QString::fromUtf8(row.text));
}

TEST(AlarmTexts, SoundNameIsTheFileNameWithoutItsLastExtension) {
    struct Row {
        const char* path;
        const char* name;
    };
    // Both separators end a folder, even mixed in one path, so "/a/b\\c.wav" gives "c". A leading
    // dot starts no extension, which keeps ".hidden" whole.
    const Row rows[] = {
        {"C:\\Music\\wake.up.mp3", "wake.up"},
        {"/home/me/Music/wake.up.mp3", "wake.up"},
        {"/home/me/Music/.hidden", ".hidden"},
        {"/home/me/Music/noext", "noext"},
        {"song.flac", "song"},
        {"/a/b\\c.wav", "c"},
        {"", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(alarmSoundName(QString::fromUtf8(row.path)), QString::fromUtf8(row.name)) << row.path;
}

}  // namespace
}  // namespace torvelina::alarm
