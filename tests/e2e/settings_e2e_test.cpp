// The settings screen in the running program, opened from the navigation as a user opens it: the
// language chosen there speaks at once and after a restart, the search keeps only what matches,
// inverting both channels turns the captured sound upside down, and a chosen start page is where
// the next start opens. Pictures of the screen at 1920 × 1080 and 1000 × 700.

#include "app/app/torvelina_audio_app.h"
#include "app/core/localization/language_selection_page.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/desktop/presentation/navigation_pane.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/settings/presentation/pages/settings_page.h"
#include "app/features/settings/presentation/widgets/settings_option_sheet.h"
#include "app/features/settings/presentation/widgets/settings_search_field.h"
#include "app/features/settings/presentation/widgets/settings_section.h"
#include "app/features/settings/presentation/widgets/settings_tile.h"
#include "app/shared/widgets/icon_button.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/screenshot_dir.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// Runs the program inside the test process, works its settings screen with clicks and typed keys,
// and checks the outcome in the widgets, the stored preferences and the captured sound. A test
// calls start, then openSettings, then acts on the page it got back, polling with waitUntil
// because the screen changes over several turns of the event loop. Tests about a restart keep the
// first program in an inner block, so it is gone before a second one starts on the same home.
class SettingsE2eTest : public EndToEndTest {
protected:
    // The environment has to point at the test's home before the program starts and reads it. An
    // ASSERT leaves only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
    // the test as well.
    void start(InProcessProgram& program) {
        pointThisProcessAtTheHome();
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        ASSERT_NE(program.root(), nullptr);
        ASSERT_NE(shell(program), nullptr);
    }
    static ShellPage* shell(InProcessProgram& program) {
        return program.find<ShellPage>(QStringLiteral("windowsShellPage"));
    }
    // Settings, opened by the navigation's gear.
    static SettingsPage* openSettings(InProcessProgram& program) {
        shell(program)->navigationPane()->settingsButton()->click();
        SettingsPage* page = nullptr;
        // Each poll looks the page up again and stores it in the outer variable, so the caller
        // gets what the last poll found, or null when there was no such page.
        InProcessProgram::waitUntil(
            [&] {
                return (page = program.find<SettingsPage>(QStringLiteral("page_settings"))) &&
                       page->isVisible();
            },
            10s);
        return page;
    }
    static void tap(QWidget* widget) {
        // A tile that was not found is reported here, before the pointer is used.
        ASSERT_NE(widget, nullptr);
        widget->window()->activateWindow();
        // The click lands 12 pixels from the left edge at half height, not at the centre, where
        // QTest clicks by default.
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(12, widget->height() / 2));
        // The condition never holds, so this waits the full 100 ms for the click to take effect.
        InProcessProgram::waitUntil([] { return false; }, 100ms);
    }
    // Finds a row by its exact title in the option sheets now on screen. Null means no such row
    // yet, which lets a caller poll until the sheet has opened. The casts rely on every option row
    // being a QAbstractButton.
    static QAbstractButton* option(InProcessProgram& program, const QString& title) {
        for (auto* sheet : program.window().findChildren<SettingsOptionSheet*>()) {
            if (!sheet->isVisible()) continue;
            for (QWidget* row : sheet->optionRows())
                if (static_cast<QAbstractButton*>(row)->text() == title)
                    return static_cast<QAbstractButton*>(row);
        }
        return nullptr;
    }
    // Takes the expected wording from the German table itself, whatever language the program is
    // showing, so a reworded translation needs no change here. Empty when the table cannot be
    // loaded.
    static QString german(QString (AppLocalizations::*text)() const) {
        auto table = lookupAppLocalizations(u"de");
        return table.ok() ? (*table.value().*text)() : QString();
    }
};

TEST_F(SettingsE2eTest, DeutschChosenInTheSettingsSpeaksAtOnceAndAfterARestart) {
    {
        InProcessProgram program;
        ASSERT_NO_FATAL_FAILURE(start(program));
        SettingsPage* page = openSettings(program);
        ASSERT_NE(page, nullptr);
        auto* languageRow = page->findChild<SettingsTile*>(QStringLiteral("settingsLanguage"));
        tap(languageRow);
        NavigationStack& stack = program.root()->navigator();
        // Depth 2 is the language page lying on the page the stack began with. Waiting for the
        // animation to end too keeps the next click from meeting a page still on the move.
        ASSERT_TRUE(
            InProcessProgram::waitUntil([&] { return stack.depth() == 2 && !stack.isAnimating(); }, 5s));
        auto* languages = qobject_cast<LanguageSelectionPage*>(stack.top());
        ASSERT_NE(languages, nullptr);
        LanguageRow* deutsch = nullptr;
        // Rows are told apart by the enum value in their "choice" property, not by their text.
        for (LanguageRow* row : languages->rows())
            if (row->property("choice").toInt() == int(AppLocalePreference::german)) deutsch = row;
        ASSERT_NE(deutsch, nullptr);
        QTest::mouseClick(deutsch, Qt::LeftButton);
        NavigationButton* library = shell(program)->navigationPane()->button(DesktopSection::library);
        // The language page is still open here, so the navigation has to change its words without
        // a restart or a step back.
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return library->text() == german(&AppLocalizations::navLibrary); }, 5s))
            << library->text().toStdString();
        // The settings page stays alive beneath the language page, which is why its row can still
        // be read through the old pointer.
        EXPECT_EQ(languageRow->subtitle(), QStringLiteral("Deutsch"));
        languages->backButton()->click();
        ASSERT_TRUE(
            InProcessProgram::waitUntil([&] { return stack.depth() == 1 && !stack.isAnimating(); }, 5s));
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("settingsTitle"))->text(),
                  german(&AppLocalizations::settingsTitle));
    }
    // Read after the block has ended the first program. The key is spelled out, so renaming it in
    // the program fails this check.
    EXPECT_EQ(data.preferences()->getString(QStringLiteral("app_locale_preference_v1")),
              QStringLiteral("de"));
    InProcessProgram again;
    ASSERT_NO_FATAL_FAILURE(start(again));
    EXPECT_EQ(shell(again)->navigationPane()->button(DesktopSection::library)->text(),
              german(&AppLocalizations::navLibrary));
    EXPECT_EQ(again.root()->languageCode(), QStringLiteral("de"));
}

TEST_F(SettingsE2eTest, TypingCrossfadeInTheSearchLeavesOnlyTheCrossfadeRow) {
    InProcessProgram program;
    ASSERT_NO_FATAL_FAILURE(start(program));
    SettingsPage* page = openSettings(program);
    ASSERT_NE(page, nullptr);
    QLineEdit* input = page->searchField()->input();
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("crossfade"));
    QStringList shown;
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] {
            // Without clearing, names from earlier polls would pile up and the list could never
            // equal the single expected one.
            shown.clear();
            // isVisible is false for a tile whose section is hidden, but stays true for one merely
            // scrolled out of sight, so this counts what the search kept and not what fits the
            // window.
            for (SettingsTile* tile : page->findChildren<SettingsTile*>())
                if (tile->isVisible()) shown << tile->objectName();
            return shown == QStringList{QStringLiteral("settingsCrossfade")};
        },
        5s))
        << shown.join(u',').toStdString();
    int sectionsShown = 0;
    for (SettingsSection* section : page->sections()) sectionsShown += section->isVisible() ? 1 : 0;
    EXPECT_EQ(sectionsShown, 1);
}

TEST_F(SettingsE2eTest, InvertingBothChannelsTurnsTheCapturedSoundUpsideDown) {
    // A tone whose peaks above zero are twice as high as those below: inverted, the other way round.
    const QString song = home.musicDir() + QStringLiteral("/lopsided.flac");
    // Both cosines peak together at 0.3 + 0.15 = 0.45. The lowest point comes where
    // cos(2*PI*200*t) is -0.5: -0.15 - 0.075 = -0.225. High against low is therefore 2, and 0.5
    // once inverted; the limits 1.6 and 0.65 leave room on either side. The path stands in single
    // quotes for the shell, so it must not contain one.
    const std::string command =
        "ffmpeg -y -f lavfi -i \"aevalsrc='0.3*cos(2*PI*200*t)+0.15*cos(2*PI*400*t)'"
        ":s=48000:d=30\" -ac 2 -sample_fmt s16 '" +
        song.toStdString() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    data.addLibraryTrack(song, QStringLiteral("Lopsided"), 30);
    data.savePlayback({song}, 0, 0, /*playOnLaunch=*/true);
    // The highest peak against the lowest trough, per channel, over a quarter second.
    const auto lopsidedness = [this](std::size_t from) {
        const auto samples = device.samples();
        std::array<double, 2> ratio{};
        for (int channel = 0; channel < 2; ++channel) {
            float high = 0, low = 0;
            // Samples are interleaved, left then right, so frame f has its two at f * 2 and f * 2
            // + 1. The second condition ends the loop at the last whole frame if the recording is
            // shorter than the window.
            for (std::size_t f = from; f < from + kRate / 4 && f * 2 + 1 < samples.size(); ++f) {
                high = std::max(high, samples[f * 2 + channel]);
                low = std::min(low, samples[f * 2 + channel]);
            }
            // A window with nothing below zero gives 0 instead of a division by zero.
            ratio[std::size_t(channel)] = low < 0 ? double(high) / double(-low) : 0.0;
        }
        return ratio;
    };

    InProcessProgram program;
    ASSERT_NO_FATAL_FAILURE(start(program));
    ASSERT_TRUE(heardInProcess(kRate, 60s)) << "the saved track plays";
    // Looks back half a second, which is there because a full kRate of frames has just been heard.
    const auto plain = lopsidedness(device.frames() - kRate / 2);
    EXPECT_GT(plain[0], 1.6);
    EXPECT_GT(plain[1], 1.6);

    SettingsPage* page = openSettings(program);
    ASSERT_NE(page, nullptr);
    tap(page->findChild<SettingsTile*>(QStringLiteral("settingsPhaseLeft")));
    tap(page->findChild<SettingsTile*>(QStringLiteral("settingsPhaseRight")));
    EXPECT_EQ(page->findChild<SettingsTile*>(QStringLiteral("settingsPhaseRight"))->value(), true);
    // Each channel turns over once its change reaches the output, which a busy machine delays:
    // the newest quarter second is watched until both have.
    const std::size_t after = device.frames();
    std::array<double, 2> inverted{};
    InProcessProgram::waitUntil(
        [&] {
            const std::size_t now = device.frames();
            // Until a quarter second has been captured since the taps, the window would still
            // reach back into sound from before them.
            if (now < after + kRate / 4) return false;
            // Kept outside the lambda so that the checks below judge and print the last
            // measurement, also after a timeout.
            inverted = lopsidedness(now - kRate / 4);
            return inverted[0] < 0.65 && inverted[1] < 0.65;
        },
        10s);
    EXPECT_LT(inverted[0], 0.65) << "left " << inverted[0];
    EXPECT_LT(inverted[1], 0.65) << "right " << inverted[1];
    EXPECT_EQ(data.preferences()->getBool(QStringLiteral("player_phase_invert_left")), true);
}

TEST_F(SettingsE2eTest, TheChosenStartPageIsWhereTheNextStartOpens) {
    {
        InProcessProgram program;
        ASSERT_NO_FATAL_FAILURE(start(program));
        // Shows that a fresh home opens elsewhere, so the player page at the second start can only
        // come from the choice.
        EXPECT_EQ(shell(program)->section(), DesktopSection::equalizer) << "nothing chosen yet";
        SettingsPage* page = openSettings(program);
        ASSERT_NE(page, nullptr);
        tap(page->findChild<SettingsTile*>(QStringLiteral("settingsStartupSection")));
        QAbstractButton* player = nullptr;
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] { return (player = option(program, QStringLiteral("Player"))) != nullptr; }, 5s));
        player->click();
        // The row's new subtitle shows the choice was taken in before the end of the block closes
        // the program.
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] {
                return page->findChild<SettingsTile*>(QStringLiteral("settingsStartupSection"))->subtitle() ==
                       QStringLiteral("Player");
            },
            5s));
    }
    InProcessProgram again;
    ASSERT_NO_FATAL_FAILURE(start(again));
    ASSERT_TRUE(
        InProcessProgram::waitUntil([&] { return shell(again)->section() == DesktopSection::player; }, 10s))
        << int(shell(again)->section());
}

TEST_F(SettingsE2eTest, PicturesOfTheSettingsScreen) {
    InProcessProgram program;
    ASSERT_NO_FATAL_FAILURE(start(program));
    SettingsPage* page = openSettings(program);
    ASSERT_NE(page, nullptr);
    // Resizes, waits for the shell to follow, then gives the layout a further 300 ms to settle
    // before the picture. An ASSERT in here leaves only the lambda, not the test.
    const auto shoot = [&](QSize size, const QString& name) {
        program.window().resize(size);
        ASSERT_TRUE(
            InProcessProgram::waitUntil([&] { return shell(program)->width() == size.width(); }, 10s));
        InProcessProgram::waitUntil([] { return false; }, 300ms);
        const QImage image = program.screenshot();
        EXPECT_EQ(image.size(), size);
        EXPECT_TRUE(image.save(screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    };
    shoot(QSize(1920, 1080), QStringLiteral("settings_1920x1080"));
    shoot(QSize(1000, 700), QStringLiteral("settings_1000x700"));
    // Folded sections and a search, as a user leaves them.
    for (SettingsSection* section : page->sections())
        if (section->key() == QStringLiteral("wBitPerfectSection")) section->toggle();
    page->searchField()->input()->setText(QStringLiteral("play"));
    shoot(QSize(1920, 1080), QStringLiteral("settings_search_1920x1080"));
    // With the search still in place, tiles that do not match "play" would stay hidden and could
    // not be tapped below.
    page->searchField()->input()->clear();
    // Every sheet at the first window size: the crossfade sheet's rows all in sight, without scrolling.
    for (const char* name : {"settingsCrossfade", "settingsSpeed", "settingsSleepTimer", "settingsButtonRing",
                             "settingsShuffleMode", "settingsStartupSection", "settingsVolumeSchedule"}) {
        SCOPED_TRACE(name);
        tap(page->findChild<SettingsTile*>(QString::fromLatin1(name)));
        GlassBottomSheet* sheet = nullptr;
        ASSERT_TRUE(InProcessProgram::waitUntil(
            [&] {
                for (auto* open : program.window().findChildren<GlassBottomSheet*>())
                    if (open->isVisible()) sheet = open;
                return sheet != nullptr;
            },
            5s));
        // name + 8 skips the word "settings", so "settingsCrossfade" gives
        // settings_sheet_Crossfade_1000x700.
        shoot(QSize(1000, 700), QStringLiteral("settings_sheet_%1_1000x700").arg(QLatin1String(name + 8)));
        if (QByteArrayView(name) == "settingsCrossfade") {
            auto* options = sheet->findChild<SettingsOptionSheet*>();
            ASSERT_NE(options, nullptr);
            // Each row's lower edge, in window coordinates, must lie within the 700 pixel height;
            // a scroll bar maximum of 0 then says there is nothing to scroll to.
            for (QWidget* row : options->optionRows())
                EXPECT_LE(row->mapTo(&program.window(), QPoint(0, row->height())).y(), 700);
            EXPECT_EQ(options->findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0);
        }
        sheet->close();
        // Gives the closed sheet time to go, since the next round accepts any visible sheet as its
        // own.
        InProcessProgram::waitUntil([&] { return false; }, 300ms);
    }
}

}  // namespace
}  // namespace torvelina::e2e
