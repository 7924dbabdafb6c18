/*
 * Shows the playback settings as rows over several providers: crossfade, speed, sleep timer, track
 * switching by volume keys, channel balance and phase. The first three open a sheet with the value
 * in force, while the switches and the slider write straight to their notifiers. Nothing is stored
 * in the section itself: a change goes to a provider, and its publishing makes refresh() write the
 * rows again. The constructor therefore creates the rows, follows the providers and calls
 * refresh() last.
 */
#include "app/features/settings/presentation/pages/settings_playback_section.h"

#include "app/features/playback/presentation/providers/playback_settings_providers.h"
#include "app/features/playback/presentation/providers/playback_timer_providers.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/settings/domain/settings_labels.h"
#include "app/features/settings/presentation/pages/settings_sheets.h"
#include "app/features/settings/presentation/providers/settings_providers.h"
#include "app/features/settings/presentation/providers/settings_switch_providers.h"
#include "app/features/settings/presentation/widgets/audio_setting_slider.h"
#include "app/l10n/app_localizations.h"
#include "platform/state/async_tasks.h"

#include <QPointer>

namespace torvelina {

namespace {

// Used with select() below, so that the section follows only the speed and the balance out of the
// whole player state.
double speedOf(const playback::PlayerState& state) { return state.playbackSpeed(); }
double balanceOf(const playback::PlayerState& state) { return state.stereoBalanceDb(); }

constexpr MaterialIcon kPhaseIcon{"swap_vert", MaterialIcon::Style::round};

}  // namespace

// The title comes through the parent because this widget is not built yet at that point.
SettingsPlaybackSection::SettingsPlaybackSection(ProviderContainer& container, SettingsPageServices services,
                                                 QWidget* parent)
    : SettingsPageSection(container, std::move(services), QStringLiteral("settingsSectionPlayback"),
                          AppLocalizations::of(parent).settingsSectionPlayback(), parent) {
    setObjectName(QStringLiteral("settingsPlaybackSection"));
    ProviderContainer* c = &container_;
    crossfade_ = addTile(SettingsTileType::tap, MaterialIcon{"swap_horiz", MaterialIcon::Style::round},
                         QStringLiteral("settingsCrossfade"));
    // The seconds are read at the tap, not when the row is made, so the sheet opens on the current
    // setting. The guarded pointer covers a section that goes away while the sheet is open.
    crossfade_->setOnTap([this, c] {
        startDetached(
            showCrossfadeSheet(QPointer<QWidget>(this), c, c->read(playback::crossfadeProvider).seconds),
            "opening the crossfade sheet");
    });
    speed_ = addTile(SettingsTileType::tap, icons::speedRounded, QStringLiteral("settingsSpeed"));
    speed_->setOnTap([this, c] {
        startDetached(
            showSpeedSheet(QPointer<QWidget>(this), c, c->read(playback::playerProvider).playbackSpeed()),
            "opening the speed sheet");
    });
    sleepTimer_ =
        addTile(SettingsTileType::tap, icons::bedtimeOutlined, QStringLiteral("settingsSleepTimer"));
    sleepTimer_->setOnTap([this, c] {
        startDetached(showSleepTimerSheet(QPointer<QWidget>(this), c, c->read(playback::sleepTimerProvider)),
                      "opening the sleep timer sheet");
    });
    // addSwitch() follows the provider itself, so it is missing from the list of follow() calls
    // below; refreshSwitches() writes the row.
    addSwitch(volumeKeysSwitchTracksProvider, icons::volumeUpRounded, QStringLiteral("settingsVolumeKeys"),
              &AppLocalizations::volumeKeysSwitchTracks, &AppLocalizations::volumeKeysSwitchTracksHint);
    // A slider and not a tile, so it is added with addRow() directly. It has no range, label or
    // handler until refresh() hands it its parameters.
    balance_ = new AudioSettingSlider(MaterialIcon{"balance", MaterialIcon::Style::round}, this);
    balance_->setObjectName(QStringLiteral("settingsBalance"));
    addRow(balance_);
    phaseLeft_ = addTile(SettingsTileType::toggle, kPhaseIcon, QStringLiteral("settingsPhaseLeft"));
    // Sets the left channel to the position given instead of flipping it. Both channels live in
    // one state, so a single follow() below covers the two rows.
    phaseLeft_->setOnChanged([c](bool inverted) {
        startDetached(c->notifier(phaseInvertProvider).setLeft(inverted), "inverting the left channel");
    });
    phaseRight_ = addTile(SettingsTileType::toggle, kPhaseIcon, QStringLiteral("settingsPhaseRight"));
    phaseRight_->setOnChanged([c](bool inverted) {
        startDetached(c->notifier(phaseInvertProvider).setRight(inverted), "inverting the right channel");
    });

    follow(playback::crossfadeProvider);
    follow(select(playback::playerProvider, &speedOf));
    follow(select(playback::playerProvider, &balanceOf));
    follow(playback::sleepTimerProvider);
    follow(phaseInvertProvider);
    // Called from a constructor, this reaches the refresh() of this class and not an override
    // further down.
    refresh();
}

void SettingsPlaybackSection::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    setTitle(t.settingsSectionPlayback());
    const playback::PlayerState& player = container_.read(playback::playerProvider);

    crossfade_->setTitle(t.crossfade());
    crossfade_->setSubtitle(crossfadeLabel(container_.read(playback::crossfadeProvider).seconds, t));
    speed_->setTitle(t.playbackSpeed());
    speed_->setSubtitle(speedLabel(player.playbackSpeed(), t));
    sleepTimer_->setTitle(t.sleepTimer());
    const auto& remaining = container_.read(playback::sleepTimerProvider).remaining;
    // No remaining time means that no timer is running, and the row then reads as off.
    sleepTimer_->setSubtitle(remaining ? formatSleepRemaining(*remaining, t) : t.stateOff());

    refreshSwitches(t);

    ProviderContainer* c = &container_;
    // The parameters are replaced as a whole on each refresh, including the handler. The range
    // from -6 to 6 in 24 divisions gives steps of 0.5, so -1.5 lies nine steps from the left end
    // and the reset value 0 lies twelve, in the middle.
    balance_->setParams({.title = t.channelBalance(),
                         .valueLabel = balanceLabel(player.stereoBalanceDb(), t),
                         .value = player.stereoBalanceDb(),
                         .min = -6,
                         .max = 6,
                         .divisions = 24,
                         .leftLabel = t.balanceLeftShort(),
                         .rightLabel = t.balanceRightShort(),
                         .onChanged =
                             [c](double db) {
                                 // Captures only the container, so the handler does not depend on
                                 // this section. The label moves once the player publishes the new
                                 // balance and refresh() runs again.
                                 startDetached(c->notifier(playback::playerProvider).setStereoBalanceDb(db),
                                               "setting the channel balance");
                             },
                         .resetValue = 0});

    // One state holds both channels, yet each row shows its own: with only the left inverted, the
    // left row shows the hint and the right one reads as off.
    const PhaseInvertState& phase = container_.read(phaseInvertProvider);
    phaseLeft_->setTitle(t.phaseInvertLeft());
    phaseLeft_->setSubtitle(hintOrOff(phase.left, t.phaseInvertHint(), t));
    phaseLeft_->setValue(phase.left);
    phaseRight_->setTitle(t.phaseInvertRight());
    phaseRight_->setSubtitle(hintOrOff(phase.right, t.phaseInvertHint(), t));
    phaseRight_->setValue(phase.right);
}

}  // namespace torvelina
