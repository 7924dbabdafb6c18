/*
 * Checks how a PlayerSkin is looked up and varied, how a SkinNotifier turns stored choices into
 * the skin in force, and how a SkinScope hands a skin to the widgets below it. In the notifier
 * tests, choices go in through the preferences store or the notifier's setters, the result is read
 * from state(), and reload() shows what reached the store. A user's accent, monochrome and
 * richness are laid over a base skin, so switching one off has to bring back what lies under it.
 */
#include "app/core/localization/l10n.h"
#include "app/core/skins/skin_notifier.h"
#include "app/core/skins/skin_scope.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using testing::TempPreferences;

QColor argb(QRgb v) { return QColor::fromRgba(v); }

// The ids are compared in order, and studio is not among them: that skin comes from studioFor()
// with a preset. An id that byId() does not know gives torvelina, and the preset name console
// counts as unknown here.
TEST(PlayerSkin, BuiltInSkinsAndLookup) {
    QStringList ids;
    for (const PlayerSkin& s : PlayerSkin::all()) ids << s.id;
    EXPECT_EQ(ids, QStringList({"torvelina", "minimal", "renaissance", "cyber", "vintage"}));
    const PlayerSkin cyber = PlayerSkin::byId(QStringLiteral("cyber"));
    EXPECT_EQ(cyber.accent, argb(0xFF00E5FF));
    // QColor keeps alpha as a 16-bit integer, so 0.35 does not come back exactly and needs the
    // tolerance.
    EXPECT_NEAR(cyber.accentGlow.alphaF(), 0.35, 1e-4);
    EXPECT_EQ(PlayerSkin::byId(QStringLiteral("console")).id, QStringLiteral("torvelina"));
    EXPECT_EQ(PlayerSkin::byId(QStringLiteral("nope")).id, QStringLiteral("torvelina"));

    const PlayerSkin bench = PlayerSkin::studioFor(StudioPreset::bench);
    EXPECT_EQ(bench.id, QStringLiteral("studio"));
    EXPECT_EQ(bench.icon, QStringLiteral("📟"));
    EXPECT_EQ(bench.background, argb(0xFF000000));
    EXPECT_EQ(bench.titleFont, QStringLiteral("Consolas"));
    EXPECT_EQ(PlayerSkin::studioFor(StudioPreset::console).icon, QStringLiteral("🎛"));
}

TEST(PlayerSkin, AccentMonochromeRichnessAndGlow) {
    const PlayerSkin torvelina = PlayerSkin::byId(QStringLiteral("torvelina"));
    const PlayerSkin red = torvelina.withAccent(argb(0xFFFF0000));
    EXPECT_EQ(red.accent, argb(0xFFFF0000));
    EXPECT_NEAR(red.accentGlow.alphaF(), 0.5, 1e-4);
    EXPECT_EQ(red.accentGlow.rgb(), argb(0xFFFF0000).rgb());

    // The grey is worked out from textPrimary and not from the accent: pure red would give 0.299,
    // well below the expected 232.3 / 255 = 0.911.
    const PlayerSkin grey = red.withoutColor();
    // textPrimary 0xF5E6D3: 0.299 x 245 + 0.587 x 230 + 0.114 x 211 = 232.3 of 255.
    EXPECT_NEAR(grey.accent.redF(), (0.299 * 245 + 0.587 * 230 + 0.114 * 211) / 255.0, 1e-3);
    EXPECT_EQ(grey.accent.red(), grey.accent.blue());

    const PlayerSkin studio = PlayerSkin::studioFor(StudioPreset::console);
    // At bare the glow, the animation and the patterned background all go, leaving a flat fill of
    // the skin's own background colour. At rich the background builder stays and the glow is 0.8.
    const PlayerSkin bare = studio.withRichness(SkinRichness::bare);
    EXPECT_DOUBLE_EQ(bare.glowStrength, 0.0);
    EXPECT_FALSE(bare.animatedVisuals);
    EXPECT_TRUE(bare.quiet);
    EXPECT_EQ(bare.backgroundBuilder, SkinBackground::flatFill(studio.background));
    const PlayerSkin rich = studio.withRichness(SkinRichness::rich);
    EXPECT_DOUBLE_EQ(rich.glowStrength, 0.8);
    EXPECT_EQ(rich.backgroundBuilder, studio.backgroundBuilder);
    EXPECT_FALSE(rich.quiet);
    // A title that reacts is what everything adds over rich.
    EXPECT_FALSE(torvelina.withRichness(SkinRichness::rich).reactiveTitle);
    EXPECT_TRUE(torvelina.withRichness(SkinRichness::everything).reactiveTitle);

    const QColor glow = torvelina.glowColor(0.5);
    EXPECT_EQ(glow.rgb(), torvelina.accent.rgb());
    EXPECT_NEAR(glow.alphaF(), 0.5, 1e-4);
    // Richness weakens the alpha asked for: 0.8 comes out as 0.2 under simple, a quarter of it,
    // while the unchanged torvelina skin above returns its 0.5 in full.
    EXPECT_NEAR(studio.withRichness(SkinRichness::simple).glowColor(0.8).alphaF(), 0.2, 1e-4);
}

// Names match by exact case, so RICH is as unknown as a missing name. Richness then falls back to
// everything and the preset to console.
TEST(PlayerSkin, OptionNamesFallBack) {
    EXPECT_EQ(skinRichnessFromName(QStringLiteral("rich")), SkinRichness::rich);
    EXPECT_EQ(skinRichnessFromName(QStringLiteral("RICH")), SkinRichness::everything);
    EXPECT_EQ(skinRichnessFromName(std::nullopt), SkinRichness::everything);
    EXPECT_EQ(studioPresetFromName(QStringLiteral("bench")), StudioPreset::bench);
    EXPECT_EQ(studioPresetFromName(QStringLiteral("x")), StudioPreset::console);
}

TEST(PlayerSkin, NamesFollowTheTableInForce) {
    L10n::sync(lookupAppLocalizations(u"en").value());
    EXPECT_EQ(PlayerSkin::byId(QStringLiteral("cyber")).name(), QStringLiteral("Cyber"));
    EXPECT_EQ(PlayerSkin::studioFor(StudioPreset::bench).name(), QStringLiteral("Studio"));
    // The text is looked up by id at the time of the call, so changing the id of a copy is enough
    // to lose it. The name then falls back to the id itself and the description to an empty
    // string.
    PlayerSkin odd = PlayerSkin::byId(QStringLiteral("torvelina"));
    odd.id = QStringLiteral("odd");
    EXPECT_EQ(odd.name(), QStringLiteral("odd"));
    EXPECT_TRUE(odd.description().isEmpty());
    // sync() is a static call that nothing undoes at the end of the scope, so the table is put
    // back by hand before another test runs. The checks above are EXPECT, which carry on after a
    // failure and still reach this line.
    L10n::resetToStartupStateForTests();
}

TEST(SkinNotifier, StoredChoicesRules) {
    struct Case {
        const char* name;
        std::function<void(PreferencesStore&)> stored;
        QString expectedId;
        QColor expectedAccent;
    };
    // An accent is stored per skin, under a key ending in the skin's id, so the second case
    // colours torvelina although no id is stored. A preset name stored as the id gives the studio
    // skin with that preset. An unknown id, or text where the accent's number belongs, leaves the
    // default skin with its accent 0xFFDAA520.
    const Case cases[] = {
        {"nothing stored", [](PreferencesStore&) {}, "torvelina", argb(0xFFDAA520)},
        {"own accent without id",
         [](PreferencesStore& p) { p.setInt(QStringLiteral("player_skin_accent_torvelina"), 0xFF112233); },
         "torvelina", argb(0xFF112233)},
        {"unknown id",
         [](PreferencesStore& p) { p.setString(QStringLiteral("player_skin_id"), QStringLiteral("gone")); },
         "torvelina", argb(0xFFDAA520)},
        {"bench id",
         [](PreferencesStore& p) { p.setString(QStringLiteral("player_skin_id"), QStringLiteral("bench")); },
         "studio", argb(0xFF8CE0A8)},
        {"studio id uses the stored preset",
         [](PreferencesStore& p) {
             p.setString(QStringLiteral("player_skin_id"), QStringLiteral("studio"));
             p.setString(QStringLiteral("player_studio_preset"), QStringLiteral("bench"));
         },
         "studio", argb(0xFF8CE0A8)},
        {"unreadable accent",
         [](PreferencesStore& p) {
             p.setString(QStringLiteral("player_skin_accent_torvelina"), QStringLiteral("red"));
         },
         "torvelina", argb(0xFFDAA520)},
    };
    for (const Case& c : cases) {
        TempPreferences prefs;
        // The choices must be in the store before the notifier is built, since state() is checked
        // straight after with no call to load them.
        c.stored(*prefs.store);
        SkinNotifier notifier(prefs.store);
        EXPECT_EQ(notifier.state().id, c.expectedId) << c.name;
        EXPECT_EQ(notifier.state().accent.rgba(), c.expectedAccent.rgba()) << c.name;
    }
}

// Falling back must not write torvelina over the stored id: reading a choice leaves it as it was.
TEST(SkinNotifier, UnknownStoredIdStaysStored) {
    TempPreferences prefs;
    prefs.store->setString(QStringLiteral("player_skin_id"), QStringLiteral("gone"));
    SkinNotifier notifier(prefs.store);
    EXPECT_EQ(notifier.state().id, QStringLiteral("torvelina"));
    EXPECT_EQ(prefs.reload()->getString(QStringLiteral("player_skin_id")), QStringLiteral("gone"));
}

TEST(SkinNotifier, MonochromeBeatsOwnAccentAndGivesItBack) {
    TempPreferences prefs;
    SkinNotifier notifier(prefs.store);
    int published = 0;
    // Three changes have to give a count of exactly 3, so listen() must not report the current
    // skin when the subscription starts.
    Subscription counting = notifier.listen([&](const PlayerSkin&) { ++published; });
    notifier.setAccent(argb(0xFFFF0000));
    EXPECT_TRUE(notifier.hasOwnAccent());
    EXPECT_EQ(notifier.state().accent, argb(0xFFFF0000));
    notifier.setMonochrome(true);
    // Taking the colour out a second time gives the same accent, so this equality holds only if
    // the state is already grey.
    EXPECT_EQ(notifier.state().accent, notifier.state().withoutColor().accent);
    EXPECT_EQ(notifier.state().accent.red(), notifier.state().accent.green());
    notifier.setMonochrome(false);
    EXPECT_EQ(notifier.state().accent, argb(0xFFFF0000));
    EXPECT_EQ(published, 3);
    notifier.setMonochrome(false);  // no change, nothing published
    EXPECT_EQ(published, 3);
    // Without an own accent the skin's built-in one shows again, and the stored key has to go as
    // well.
    notifier.setAccent(std::nullopt);
    EXPECT_FALSE(notifier.hasOwnAccent());
    EXPECT_EQ(notifier.state().accent, argb(0xFFDAA520));
    // Within the write interval of the first change the removal is still held back.
    notifier.writePendingAccent();
    EXPECT_FALSE(prefs.reload()->containsKey(QStringLiteral("player_skin_accent_torvelina")));
}

TEST(SkinNotifier, StudioAccentKeyIsSharedByBothPresetsAndRichnessApplies) {
    TempPreferences prefs;
    SkinNotifier notifier(prefs.store);
    // Choosing a preset also makes studio the current skin; no setSkin() call is needed.
    notifier.setStudioPreset(StudioPreset::bench);
    EXPECT_EQ(notifier.state().id, QStringLiteral("studio"));
    notifier.setAccent(argb(0xFF0000FF));
    // The accent chosen under bench survives the switch because both presets share the key
    // player_skin_accent_studio. The background does change with the preset.
    notifier.setStudioPreset(StudioPreset::console);
    EXPECT_EQ(notifier.state().accent, argb(0xFF0000FF));
    EXPECT_EQ(notifier.state().background, argb(0xFF232323));
    notifier.setRichness(SkinRichness::bare);
    EXPECT_DOUBLE_EQ(notifier.state().glowStrength, 0.0);
    EXPECT_TRUE(notifier.state().quiet);

    const auto stored = prefs.reload();
    EXPECT_EQ(stored->getString(QStringLiteral("player_skin_id")), QStringLiteral("studio"));
    EXPECT_EQ(stored->getString(QStringLiteral("player_studio_preset")), QStringLiteral("console"));
    EXPECT_EQ(stored->getString(QStringLiteral("player_skin_richness")), QStringLiteral("bare"));
    // The first accent change is stored without a call to writePendingAccent(). The value is
    // 4278190335, above the signed 32-bit limit of 2147483647, hence the 64-bit integer.
    EXPECT_EQ(stored->getInt(QStringLiteral("player_skin_accent_studio")), std::int64_t(0xFF0000FF));
    EXPECT_EQ(SkinNotifier::loadRichness(*stored), SkinRichness::bare);
    EXPECT_EQ(SkinNotifier::loadPreset(*stored), StudioPreset::console);

    // Richness only dresses the studio skin.
    notifier.setSkin(PlayerSkin::byId(QStringLiteral("vintage")));
    // Bare is still the chosen richness here and would give 0.0, so 1.0 shows that vintage is left
    // alone.
    EXPECT_DOUBLE_EQ(notifier.state().glowStrength, 1.0);
    EXPECT_EQ(prefs.reload()->getString(QStringLiteral("player_skin_id")), QStringLiteral("vintage"));
}

// Without a scope above it, or with no widget at all, the lookup gives torvelina.
TEST(SkinScope, GivesTheNearestSkinAndTellsDependents) {
    QWidget loose;
    EXPECT_EQ(SkinScope::of(&loose).id, QStringLiteral("torvelina"));
    EXPECT_EQ(SkinScope::of(nullptr).id, QStringLiteral("torvelina"));

    struct Dependent : QWidget {
        using QWidget::QWidget;
        int heard = 0;
        // Counts the event on a widget two levels below the scope. The count is read right after
        // setSkin() with no event loop run in between, so the event has to be delivered at once
        // and not posted.
        bool event(QEvent* e) override {
            if (e->type() == SkinScope::changedEventType()) ++heard;
            return QWidget::event(e);
        }
    };
    SkinScope scope(PlayerSkin::byId(QStringLiteral("cyber")));
    auto* inner = new QWidget(&scope);
    auto* dependent = new Dependent(inner);
    EXPECT_EQ(SkinScope::of(dependent).id, QStringLiteral("cyber"));
    // Setting a skin equal to the current one must not disturb the dependents.
    scope.setSkin(PlayerSkin::byId(QStringLiteral("cyber")));
    EXPECT_EQ(dependent->heard, 0);
    scope.setSkin(PlayerSkin::byId(QStringLiteral("vintage")));
    EXPECT_EQ(dependent->heard, 1);
    EXPECT_EQ(SkinScope::of(dependent).id, QStringLiteral("vintage"));
}

}  // namespace
}  // namespace torvelina
