/*
 * Shows the language, look and player screen settings as tiles, with the providers in the
 * container holding the values. The constructor creates the tiles, attaches the taps, follows the
 * providers and ends with refresh(), which reads each value back and turns it into a title and
 * subtitle. Choices with several options run as detached coroutines, while the language opens a
 * page. A tap handler does not write to its tile's texts; these come from refresh() alone.
 */
#include "app/features/settings/presentation/pages/settings_appearance_section.h"

#include "app/core/localization/app_locale_controller.h"
#include "app/core/localization/language_selection_page.h"
#include "app/core/skins/skin_notifier.h"
#include "app/features/playback/presentation/providers/playback_settings_providers.h"
#include "app/features/settings/domain/settings_labels.h"
#include "app/features/settings/presentation/pages/settings_sheets.h"
#include "app/features/settings/presentation/providers/settings_switch_providers.h"
#include "app/features/settings/presentation/providers/startup_section_notifier.h"
#include "app/l10n/app_localizations.h"
#include "platform/state/async_tasks.h"

#include <QPointer>

namespace torvelina {

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a ring added
// later. The case none leaves the switch and shares the final return with any value outside the
// enumerators.
QString ringName(playback::PlayerButtonRing ring, const AppLocalizations& t) {
    switch (ring) {
        case playback::PlayerButtonRing::gear:
            return t.buttonRingGear();
        case playback::PlayerButtonRing::vinyl:
            return t.buttonRingVinyl();
        case playback::PlayerButtonRing::none:
            break;
    }
    return t.buttonRingNone();
}

}  // namespace

// The tiles without an initial value in the header are all assigned here, and refresh() uses each
// of them untested, so a new tile has to be created before the call at the end.
SettingsAppearanceSection::SettingsAppearanceSection(ProviderContainer& container,
                                                     SettingsPageServices services, QWidget* parent)
    : SettingsPageSection(container, std::move(services), QStringLiteral("settingsSectionLanguageAppearance"),
                          AppLocalizations::of(parent).settingsSectionLanguageAppearance(), parent) {
    setObjectName(QStringLiteral("settingsAppearanceSection"));
    ProviderContainer* c = &container_;
    language_ = addTile(SettingsTileType::tap, MaterialIcon{"language", MaterialIcon::Style::round},
                        QStringLiteral("settingsLanguage"));
    language_->setOnTap([this] { openLanguages(); });
    accent_ = addTile(SettingsTileType::tap, MaterialIcon{"colorize", MaterialIcon::Style::round},
                      QStringLiteral("settingsAccentColour"));
    skin_ = addTile(SettingsTileType::tap, MaterialIcon{"palette", MaterialIcon::Style::outlined},
                    QStringLiteral("settingsSkin"));
    // The accent dialog and the skin page arrive with the player's appearance screens.
    markPending(accent_);
    // Neither of these two tiles gets a tap handler here, yet refresh() still shows the current
    // accent and skin on them.
    markPending(skin_);

    // The three switches hand over pointers to the AppLocalizations methods, not finished texts,
    // so refreshSwitches(t) can ask for the words again in another language. That is also why they
    // need no members in this class.
    addSwitch(coverBlurOffProvider, MaterialIcon{"blur_off", MaterialIcon::Style::round},
              QStringLiteral("settingsCoverBlurOff"), &AppLocalizations::coverBlurOff,
              &AppLocalizations::coverBlurOffHint);
    addSwitch(wavesOnSeekBarProvider, icons::equalizerRounded, QStringLiteral("settingsWavesOnSeekBar"),
              &AppLocalizations::settingsWavesOnSeekBar, &AppLocalizations::settingsWavesOnSeekBarHint);
    addSwitch(volumeSliderOnPlayerProvider, icons::volumeUpRounded,
              QStringLiteral("settingsVolumeSliderOnPlayer"), &AppLocalizations::settingsVolumeSliderOnPlayer,
              &AppLocalizations::settingsVolumeSliderOnPlayerHint);
    driving_ = addTile(SettingsTileType::toggle, MaterialIcon{"directions_car", MaterialIcon::Style::round},
                       QStringLiteral("settingsDrivingMode"));
    // The value the tile reports is dropped and the provider flips its own state, so tile and
    // provider must agree before a tap. refresh() keeps them so by setting the tile from the
    // provider.
    driving_->setOnChanged([c](bool) { c->notifier(quietDrivingProvider).toggle(); });
    startup_ = addTile(SettingsTileType::tap, MaterialIcon{"launch", MaterialIcon::Style::round},
                       QStringLiteral("settingsStartupSection"));
    startup_->setOnTap([this, c] {
        // The choice waits for the user, and the section may be gone by then; the QPointer lets
        // the coroutine notice that. The shuffle and ring handlers below do the same.
        startDetached(chooseStartupSection(QPointer<QWidget>(this), c), "choosing the page to open on");
    });
    shuffle_ = addTile(SettingsTileType::tap, MaterialIcon{"shuffle", MaterialIcon::Style::round},
                       QStringLiteral("settingsShuffleMode"));
    shuffle_->setOnTap([this, c] {
        startDetached(chooseShuffleMode(QPointer<QWidget>(this), c), "choosing the shuffle mode");
    });
    ring_ = addTile(SettingsTileType::tap, icons::albumRounded, QStringLiteral("settingsButtonRing"));
    ring_->setOnTap([this, c] {
        startDetached(chooseButtonRing(QPointer<QWidget>(this), c), "choosing the button ring");
    });

    // These six are exactly the providers refresh() reads by itself. Keep the two lists in step
    // when a tile with its own value is added.
    follow(appLocaleProvider);
    follow(skinProvider);
    follow(quietDrivingProvider);
    follow(startupSectionProvider);
    follow(playback::shuffleModeProvider);
    follow(playback::buttonRingProvider);
    refresh();
}

void SettingsAppearanceSection::openLanguages() {
    openPage(new LanguageSelectionPage(container_));
}

// Can be called any number of times: it only sets texts and values and creates nothing. Titles and
// values are set together, so one method serves both a new language and a changed setting.
void SettingsAppearanceSection::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    setTitle(t.settingsSectionLanguageAppearance());
    language_->setTitle(t.settingsLanguage());
    language_->setSubtitle(appLocaleLabel(container_.read(appLocaleProvider), t));

    const PlayerSkin& skin = container_.read(skinProvider);
    accent_->setTitle(t.skinOwnColor());
    // The name comes as "#1e88e5"; mid(1) drops the sign, the rest is put in capitals and one sign
    // is set in front, giving "#1E88E5". HexRgb leaves the alpha out. Without an accent of the
    // user's own the subtitle is a phrase and not a colour.
    accent_->setSubtitle(container_.notifier(skinProvider).hasOwnAccent()
                             ? u'#' + skin.accent.name(QColor::HexRgb).mid(1).toUpper()
                             : t.skinResetColor());
    skin_->setTitle(t.settingsSkin());
    skin_->setSubtitle(skin.icon + u' ' + skin.name());

    // Covers the three tiles made with addSwitch; driving mode is set by hand below because it was
    // made with addTile.
    refreshSwitches(t);
    driving_->setTitle(t.quietDrivingTitle());
    driving_->setSubtitle(t.quietDrivingHint());
    driving_->setValue(container_.read(quietDrivingProvider));

    startup_->setTitle(t.startupSectionTitle());
    startup_->setSubtitle(startupSectionName(container_.read(startupSectionProvider), t));
    shuffle_->setTitle(t.shuffleModeTitle());
    // Only toss is tested, so any other mode reads as the deck.
    shuffle_->setSubtitle(container_.read(playback::shuffleModeProvider) == playback::ShuffleMode::toss
                              ? t.shuffleModeToss()
                              : t.shuffleModeDeck());
    ring_->setTitle(t.buttonRingTitle());
    ring_->setSubtitle(ringName(container_.read(playback::buttonRingProvider), t));
}

}  // namespace torvelina
