/*
 * Runs the choosers behind the settings rows as coroutines. A chooser builds its option list from
 * the value current at opening, hands it to pick(), waits for the sheet to close and passes the
 * answer to the notifier that owns the setting. Answers travel as QVariant, so the type put into
 * an option must match the conversion made after the wait. An invalid answer, or a screen
 * destroyed in the meantime, ends the chooser without a change. The volume schedule stands apart:
 * its editor gets the container itself and no answer is awaited.
 */
#include "app/features/settings/presentation/pages/settings_sheets.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/playback/presentation/providers/playback_settings_providers.h"
#include "app/features/playback/presentation/providers/playback_timer_providers.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/playback/presentation/widgets/volume_schedule_sheet.h"
#include "app/features/settings/domain/settings_labels.h"
#include "app/features/settings/presentation/providers/startup_section_notifier.h"
#include "platform/state/async_tasks.h"

#include <QCoroFuture>
#include <QVBoxLayout>

#include <array>

namespace torvelina {

namespace {

using playback::PlayerButtonRing;
using playback::ShuffleMode;

constexpr MaterialIcon kSpeedIcon{"speed", MaterialIcon::Style::round};
constexpr MaterialIcon kCrossfadeIcon{"swap_horiz", MaterialIcon::Style::round};
constexpr MaterialIcon kSleepIcon{"bedtime", MaterialIcon::Style::outlined};

// Opens an option sheet over the window of `screen`; the chosen value, or an invalid one.
QCoro::Task<QVariant> pick(QPointer<QWidget> screen, MaterialIcon icon, QString title, QString description,
                           QList<SettingsOption> options, bool tall = false) {
    // The coroutine takes its arguments by value because they must outlive the suspension at the
    // end; a reference parameter could dangle by then.
    if (!screen) co_return QVariant();
    const PlayerSkin skin = SkinScope::of(screen);
    // Measured once from the whole window, not from the screen widget, and cut to whole pixels: a
    // window 720 high gives 590. Resizing the window later does not change the limit.
    const int maxHeight = int(screen->window()->height() * kCrossfadeSheetHeightShare);
    // The builder captures by reference. What it reads lives in this coroutine's frame, which
    // stays in place while the sheet is awaited.
    QFuture<QVariant> closing = showGlassBottomSheet(
        screen, skin,
        [&](GlassBottomSheet& sheet) -> QWidget* {
            auto* content = new SettingsOptionSheet(skin, icon, title, description, options, &sheet);
            if (tall) content->setHeightLimit(maxHeight);
            // The sheet is the connection's context object, so the connection ends with it. The
            // value given to close() becomes the result of the future awaited below.
            QObject::connect(content, &SettingsOptionSheet::chosen, &sheet,
                             [&sheet](const QVariant& value) { sheet.close(value); });
            return content;
        },
        GlassBottomSheet::Options{.isScrollControlled = tall});
    // This is the one place the coroutine suspends; everything that touches the screen has to come
    // before it.
    co_return co_await closing;
}

// Comparing doubles with == works here because the speeds passed in are literals that binary
// floating point holds exactly. Other values are printed in their shortest form, so 0.75 becomes
// "0.75x" and 1.5 becomes "1.5x".
QString speedOptionLabel(double speed, const AppLocalizations& texts) {
    if (speed == 1.0) return texts.speedNormalOption();
    if (speed == 2.0) return QStringLiteral("2x");
    return QString::number(speed) + u'x';
}

}  // namespace

QList<SettingsOption> speedOptions(double currentSpeed, const AppLocalizations& texts) {
    QList<SettingsOption> options;
    for (double speed : {0.5, 0.75, 1.0, 1.25, 1.5, 2.0})
        options.append(SettingsOption(speed, speedOptionLabel(speed, texts))
                           .markedCurrent(isCurrentSpeedOption(speed, currentSpeed)));
    return options;
}

QList<SettingsOption> crossfadeOptions(std::int64_t currentSeconds, const AppLocalizations& texts) {
    QList<SettingsOption> options;
    // The cast to qint64 fixes the type as long long. On some platforms std::int64_t is plain
    // long, for which QVariant has no constructor of its own.
    for (std::int64_t seconds : {0, 1, 2, 3})
        options.append(SettingsOption(qint64(seconds), crossfadeLabel(seconds, texts))
                           .markedCurrent(seconds == currentSeconds));
    return options;
}

// The type of an option's value carries meaning: a string stands for cancelling, an int for a
// length in minutes. showSleepTimerSheet tells them apart by that type, so a new row must keep to
// it.
QList<SettingsOption> sleepTimerOptions(std::optional<std::chrono::milliseconds> remaining,
                                        const AppLocalizations& texts) {
    QList<SettingsOption> options;
    // Presence decides, not size: a timer with zero milliseconds left still gets its turn-off row.
    if (remaining) {
        options.append(SettingsOption(QStringLiteral("off"), texts.sleepTimerDisable())
                           .withSubtitle(texts.sleepTimerRemaining(formatSleepRemaining(*remaining, texts)))
                           .emphasisedWith(MaterialIcon{"timer_off", MaterialIcon::Style::round}));
    }
    for (int minutes : {5, 10, 15, 30, 45})
        options.append(SettingsOption(minutes, texts.minutesCount(minutes)));
    // Only the titles switch to hours; the values stay in minutes like those above.
    options.append(SettingsOption(60, texts.oneHour()));
    options.append(SettingsOption(90, texts.oneAndHalfHours()));
    return options;
}

// The speed is a snapshot taken by the caller, so the mark does not move if the speed changes
// while the sheet is open.
QCoro::Task<> showSpeedSheet(QPointer<QWidget> screen, ProviderContainer* container, double currentSpeed) {
    if (!screen) co_return;
    const AppLocalizations& t = AppLocalizations::of(screen);
    // A QCoro task starts running as soon as it is called, so the sheet is already opening here
    // and the next line only waits for the answer. The texts are read before that wait and not
    // after it.
    auto choosing = pick(screen, kSpeedIcon, t.playbackSpeed(), QString(), speedOptions(currentSpeed, t));
    const QVariant chosen = co_await choosing;
    // The QPointer turns null if the screen is destroyed during the wait. The choice is then
    // dropped and the raw container pointer is not touched.
    if (!chosen.isValid() || !screen) co_return;
    // The change is not awaited, so this chooser ends without waiting for the player to take the
    // new speed.
    startDetached(container->notifier(playback::playerProvider).setPlaybackSpeed(chosen.toDouble()),
                  "setting the playback speed");
}

// The one chooser that asks pick() for a tall sheet, which makes it scroll controlled and limits
// its height to a share of the window.
QCoro::Task<> showCrossfadeSheet(QPointer<QWidget> screen, ProviderContainer* container,
                                 std::int64_t currentSeconds) {
    if (!screen) co_return;
    const AppLocalizations& t = AppLocalizations::of(screen);
    auto choosing = pick(screen, kCrossfadeIcon, t.crossfade(), t.crossfadeDescription(),
                         crossfadeOptions(currentSeconds, t), /*tall=*/true);
    const QVariant chosen = co_await choosing;
    if (!chosen.isValid() || !screen) co_return;
    (void)container->notifier(playback::crossfadeProvider).setDuration(chosen.toLongLong());
}

// The timer state is copied in, so the remaining time shown in the turn-off row is the one at
// opening and does not count down with the timer.
QCoro::Task<> showSleepTimerSheet(QPointer<QWidget> screen, ProviderContainer* container,
                                  playback::SleepTimerState timer) {
    if (!screen) co_return;
    const AppLocalizations& t = AppLocalizations::of(screen);
    auto choosing = pick(screen, kSleepIcon, t.sleepTimer(), t.sleepTimerDescription(),
                         sleepTimerOptions(timer.remaining, t));
    const QVariant chosen = co_await choosing;
    if (!chosen.isValid() || !screen) co_return;
    // The notifier is looked up after the wait, so no reference to it is held across the
    // suspension.
    auto& sleepTimer = container->notifier(playback::sleepTimerProvider);
    // The type must be tested before converting: toInt() on the text "off" gives 0, which would
    // reach setTimer() as a length. A choice of 30 goes straight to setTimer(30).
    if (chosen.typeId() == QMetaType::QString)
        sleepTimer.cancelTimer();
    else
        sleepTimer.setTimer(chosen.toInt());
}

// Does not go through pick(), since there is no single value to return. The future of the sheet is
// dropped, so nothing here reacts to its closing.
void showVolumeScheduleSheet(QWidget* screen, ProviderContainer* container) {
    if (!screen) return;
    // The builder captures this local by reference, so it has to run before the function returns.
    const PlayerSkin skin = SkinScope::of(screen);
    (void)showGlassBottomSheet(
        screen, skin,
        [&](GlassBottomSheet& sheet) -> QWidget* {
            // The editor reads its colours from the scope above it, the settings screen's skin.
            auto* scope = new SkinScope(skin, &sheet);
            scope->setObjectName(QStringLiteral("volumeScheduleSheetScope"));
            // The layout belongs to the scope, and adding the editor makes it a child of the scope
            // too, so both are deleted with it.
            auto* column = new QVBoxLayout(scope);
            column->setContentsMargins(0, 12, 0, 12);
            column->addWidget(new playback::VolumeScheduleSheet(container, scope));
            return scope;
        },
        GlassBottomSheet::Options{.isScrollControlled = true});
}

// The enum travels through the sheet as an int and is cast back after the wait, so the option
// values must remain valid PlayerButtonRing numbers.
QCoro::Task<> chooseButtonRing(QPointer<QWidget> screen, ProviderContainer* container) {
    if (!screen) co_return;
    const AppLocalizations& t = AppLocalizations::of(screen);
    // Read once for the mark; the open sheet does not follow later changes of the provider.
    const PlayerButtonRing current = container->read(playback::buttonRingProvider);
    QList<SettingsOption> options;
    const std::array<std::tuple<PlayerButtonRing, MaterialIcon, QString>, 3> rings{{
        {PlayerButtonRing::gear, MaterialIcon{"settings", MaterialIcon::Style::round}, t.buttonRingGear()},
        {PlayerButtonRing::vinyl, icons::albumRounded, t.buttonRingVinyl()},
        {PlayerButtonRing::none, MaterialIcon{"radio_button_unchecked", MaterialIcon::Style::round},
         t.buttonRingNone()},
    }};
    // The order of the array is the order of the rows.
    for (const auto& [ring, icon, title] : rings)
        options.append(SettingsOption(int(ring), title).withIcon(icon).markedCurrent(ring == current));
    auto choosing = pick(screen, icons::albumRounded, t.buttonRingTitle(), QString(), options);
    const QVariant chosen = co_await choosing;
    if (!chosen.isValid() || !screen) co_return;
    (void)container->notifier(playback::buttonRingProvider).setRing(PlayerButtonRing(chosen.toInt()));
}

// Works like chooseButtonRing, with the mode carried as an int. Each row compares the mode with
// its own constant, so a new mode needs a row here before it can be chosen.
QCoro::Task<> chooseShuffleMode(QPointer<QWidget> screen, ProviderContainer* container) {
    if (!screen) co_return;
    const AppLocalizations& t = AppLocalizations::of(screen);
    const ShuffleMode current = container->read(playback::shuffleModeProvider);
    const QList<SettingsOption> options{
        SettingsOption(int(ShuffleMode::deck), t.shuffleModeDeck())
            .withSubtitle(t.shuffleModeDeckHint())
            .withIcon(MaterialIcon{"style", MaterialIcon::Style::round})
            .markedCurrent(current == ShuffleMode::deck),
        SettingsOption(int(ShuffleMode::toss), t.shuffleModeToss())
            .withSubtitle(t.shuffleModeTossHint())
            .withIcon(MaterialIcon{"casino", MaterialIcon::Style::round})
            .markedCurrent(current == ShuffleMode::toss),
    };
    auto choosing = pick(screen, MaterialIcon{"shuffle", MaterialIcon::Style::round}, t.shuffleModeTitle(),
                         QString(), options);
    const QVariant chosen = co_await choosing;
    if (!chosen.isValid() || !screen) co_return;
    (void)container->notifier(playback::shuffleModeProvider).setMode(ShuffleMode(chosen.toInt()));
}

QCoro::Task<> chooseStartupSection(QPointer<QWidget> screen, ProviderContainer* container) {
    if (!screen) co_return;
    const AppLocalizations& t = AppLocalizations::of(screen);
    const StartupSection current = container->read(startupSectionProvider);
    // A section missing from this array cannot be chosen, and if it is the current one no row is
    // marked. The array size has to grow with the list.
    const std::array<std::pair<StartupSection, MaterialIcon>, 5> choices{{
        {StartupSection::library, icons::libraryMusicOutlined},
        {StartupSection::player, icons::playCircleOutlineRounded},
        {StartupSection::radio, icons::radioOutlined},
        {StartupSection::followSound, icons::equalizerRounded},
        {StartupSection::lastVisited, MaterialIcon{"history", MaterialIcon::Style::round}},
    }};
    QList<SettingsOption> options;
    for (const auto& [section, icon] : choices) {
        // The option is a named variable so that a subtitle can be added to it conditionally;
        // withSubtitle() is called for its effect on the option and its return value is ignored.
        SettingsOption option(int(section), startupSectionName(section, t));
        if (section == StartupSection::followSound) option.withSubtitle(t.startupSectionFollowSoundHint());
        options.append(option.withIcon(icon).markedCurrent(section == current));
    }
    auto choosing = pick(screen, MaterialIcon{"launch", MaterialIcon::Style::round}, t.startupSectionTitle(),
                         QString(), options);
    const QVariant chosen = co_await choosing;
    if (!chosen.isValid() || !screen) co_return;
    // set() publishes and stores in one plain call, so there is no task to run. Picking the row
    // already marked still writes it, after which chosen() reports a stored choice.
    container->notifier(startupSectionProvider).set(StartupSection(chosen.toInt()));
}

}  // namespace torvelina
