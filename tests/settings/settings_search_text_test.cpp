// How the settings search compares: Unicode lower case in every language, "ё" read as "е", the
// query as typed, a row shown by its title or its subtitle, an empty text never matching.

#include "app/features/settings/domain/settings_search_text.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

TEST(SettingsSearchText, CapitalsAndYoCompareAsLowerCaseYe) {
    const struct {
        const char* title;
        const char* query;
        bool matches;
    } cases[] = {
        {"Воспроизведение", "ВОСПРОИЗВ", true},
        {"PLAYBACK", "playback", true},
        {"Crossfade", "CROSS", true},
        {"Елка", "ёлка", true},
        {"Ёлка", "елка", true},
        {"Ёлка", "ЁЛ", true},
        {"Crossfade", "crossfade ", false},
        {"Crossfade", " cross", false},
        {"Sleep timer", "p t", true},
        {"Sleep timer", " ", true},
        {"Speed", " ", false},
        {"Straße", "STRASSE", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingsSearchMatches(QString::fromUtf8(c.title), QString(), QString::fromUtf8(c.query)),
                  c.matches)
            << c.title << " / '" << c.query << "'";
}

TEST(SettingsSearchText, ASubtitleAloneShowsTheRowAndEmptyTextsNeverMatch) {
    EXPECT_TRUE(settingsSearchMatches(QStringLiteral("Crossfade"), QStringLiteral("Smooth fade-out"),
                                      QStringLiteral("smooth")));
    EXPECT_TRUE(settingsSearchMatches(QString(), QStringLiteral("Smooth"), QStringLiteral("smo")));
    EXPECT_FALSE(settingsSearchMatches(QString(), QString(), QStringLiteral(" ")));
    EXPECT_EQ(settingsSearchFold(QStringLiteral("ЁЖИК Ёж")), QStringLiteral("ежик еж"));
}

}  // namespace
}  // namespace torvelina
