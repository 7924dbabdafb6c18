/*
 * Builds bottom sheets over the player page, wires their callbacks to provider notifiers and
 * reports outcomes in snack bars. The track actions sheet has two ways on: a callback starts the
 * playlist coroutine, or the sheet closes with true and the coroutine that opened it goes on to
 * the alarm sheet. Widgets that may vanish during a wait or before a callback are held through
 * QPointer, and coroutine parameters are taken by value so that they survive suspension. The
 * container is a plain pointer throughout, so it has to outlive the sheets and waits started here.
 */
#include "app/features/player/presentation/pages/player_page_actions.h"

#include "app/core/skins/skin_scope.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/alarm/presentation/providers/alarm_list_provider.h"
#include "app/features/alarm/presentation/widgets/add_alarm_sheet.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/playback/presentation/providers/playback_timer_providers.h"
#include "app/features/player/domain/player_header_rules.h"
#include "app/features/player/domain/player_page_rules.h"
#include "app/features/player/presentation/widgets/sleep_timer_sheet.h"
#include "app/features/player/presentation/widgets/track_actions_sheet.h"
#include "app/features/radio/presentation/providers/radio_provider.h"
#include "app/features/radio/presentation/providers/radio_recorder_notifier.h"
#include "app/features/settings/presentation/pages/settings_sheets.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QCoroFuture>
#include <QScrollArea>

#include <algorithm>

namespace torvelina::player {

namespace {

constexpr QRgb kActionsErrorRed = 0xFFC62828;
// Share of the window's height that the track actions may fill before they scroll: a window 800
// high gives int(800 * 0.75) = 600.
constexpr double kActionsSheetHeightShare = 0.75;

}  // namespace

// The builder borrows the local values by reference, so it has to run before this function
// returns. The callbacks it stores run later and therefore capture copies.
void showSleepTimerDialog(QWidget* page, ProviderContainer* container) {
    if (!page || !container) return;
    const auto remaining = container->read(playback::sleepTimerProvider).remaining;
    const PlayerSkin skin = SkinScope::of(page);
    const AppLocalizations& texts = AppLocalizations::of(page);
    (void)showGlassBottomSheet(page, skin, [&](GlassBottomSheet& sheet) -> QWidget* {
        // Becomes null once the sheet is deleted. Only the closing depends on it: the timer is
        // still set or cancelled when the sheet has already gone.
        const QPointer<GlassBottomSheet> closing(&sheet);
        SleepTimerSheet::Setup setup;
        setup.remaining = remaining;
        setup.onChoose = [closing, container](std::int64_t minutes) {
            if (closing) closing->close();
            container->notifier(playback::sleepTimerProvider).setTimer(int(minutes));
        };
        setup.onTurnOff = [closing, container] {
            if (closing) closing->close();
            container->notifier(playback::sleepTimerProvider).cancelTimer();
        };
        return new SleepTimerSheet(std::move(setup), skin, texts, &sheet);
    });
}

void showVolumeSchedule(QWidget* page, ProviderContainer* container) { showVolumeScheduleSheet(page, container); }

// Stays suspended while the sheet is open. Adding to a playlist is handled by a callback in the
// meantime; only the alarm entry comes back as the sheet's answer.
QCoro::Task<> showTrackActionsSheet(QPointer<QWidget> page, ProviderContainer* container, playback::Track track) {
    if (!page || !container) co_return;
    const QList<playback::Playlist> playlists = container->read(library::playlistsProvider).playlists;
    // Settled once before the sheet opens and used twice: to offer the alarm entry, and to check
    // the answer after the wait.
    const bool offerAlarm = container->read(alarm::alarmSchedulingSupportedProvider) && isLocalAlarmTrack(track);
    const int maxHeight = int(page->window()->height() * kActionsSheetHeightShare);
    const PlayerSkin skin = SkinScope::of(page);
    const AppLocalizations& texts = AppLocalizations::of(page);
    QFuture<QVariant> closing = showGlassBottomSheet(
        page, skin,
        [&](GlassBottomSheet& sheet) -> QWidget* {
            const QPointer<GlassBottomSheet> glass(&sheet);
            TrackActionsSheet::Setup setup;
            setup.track = track;
            setup.playlists = playlists;
            setup.offerAlarm = offerAlarm;
            setup.onSetAsAlarm = [glass] {
                if (glass) glass->close(QVariant(true));
            };
            // Runs after the builder has returned, hence the copies. The adding is a task of its
            // own, so it does not hold up the sheet's closing or the coroutine waiting for it.
            setup.onAddTo = [glass, page, container, track](const playback::Playlist& playlist) {
                if (glass) glass->close();
                startDetached(addToPlaylistAndTell(page, container, playlist, track), "adding to a playlist");
            };
            auto* scroll = new QScrollArea(&sheet);
            scroll->setObjectName(QStringLiteral("trackActionsScroll"));
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidgetResizable(true);
            // The nested selector reaches the viewport and the content inside it; an opaque
            // background on either would cover the sheet's own.
            scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
            auto* content = new TrackActionsSheet(std::move(setup), skin, texts, &sheet);
            scroll->setWidget(content);
            scroll->setMaximumHeight(maxHeight);
            // A scroll area can shrink far below its content, so the minimum keeps a short list
            // fully open. With a cap of 600, content of 450 gets a minimum of 450, while content
            // of 900 gets 600 and scrolls.
            scroll->setMinimumHeight(std::min(maxHeight, content->sizeHint().height()));
            return scroll;
        },
        GlassBottomSheet::Options{.borderRadius = 16, .isScrollControlled = true});
    const QVariant answer = co_await closing;
    // An empty QVariant converts to false, so closing without a value ends here. The page is
    // tested again because it may have been deleted during the wait.
    if (!answer.toBool() || !offerAlarm || !page) co_return;
    showAddAlarmSheet(page, container, track);
}

QCoro::Task<> addToPlaylistAndTell(QPointer<QWidget> page, ProviderContainer* container, playback::Playlist playlist,
                                   playback::Track track) {
    auto adding = container->notifier(library::playlistsProvider).addTrackToPlaylist(playlist.id, track.id);
    co_await adding;
    if (!page) co_return;
    // The store's refusal is only recorded in the playlists' state: what was read back decides.
    const library::PlaylistsState& state = container->read(library::playlistsProvider);
    // Looks the playlist up again by id, since the copy passed in dates from before the adding. If
    // it is no longer in the state, the search gives end() and the error branch follows.
    const auto stored = std::find_if(state.playlists.begin(), state.playlists.end(),
                                     [&](const playback::Playlist& p) { return p.id == playlist.id; });
    const AppLocalizations& t = AppLocalizations::of(page);
    if (stored != state.playlists.end() && stored->trackIds.contains(track.id)) {
        SnackBar::show(page, t.addedToPlaylist(stored->name), std::chrono::seconds(2));
        co_return;
    }
    // Uses the recorded error message if there is one, else the general text for a failed adding.
    SnackBar::show(page, state.errorMessage.value_or(t.errAdd()), std::chrono::seconds(3),
                   QColor::fromRgba(kActionsErrorRed));
}

// Repeats the support and track checks itself, so a caller need not have made them. The sheet
// starts filled in with the track's path as its sound and the track's title as its label.
void showAddAlarmSheet(QWidget* page, ProviderContainer* container, const playback::Track& track) {
    if (!page || !container) return;
    if (!container->read(alarm::alarmSchedulingSupportedProvider) || !isLocalAlarmTrack(track)) return;
    // The shared pointer is captured by onSave, so the notifier stays alive for as long as the
    // sheet can still save.
    auto list = std::static_pointer_cast<alarm::AlarmListNotifier>(
        container->notifier(alarm::alarmListProvider).keepAlive());
    alarm::AddAlarmSheet::Setup setup;
    setup.initialCategory = alarm::AlarmCategory::alarm;
    setup.initialSoundPath = track.filePath;
    setup.initialLabel = track.title;
    setup.onSave = [list](alarm::AlarmModel made) { return list->addAlarm(std::move(made)); };
    setup.favorites = [container] { return container->read(radio::radioProvider).favorites; };
    (void)showGlassBottomSheet(
        page, SkinScope::of(page),
        [&setup](GlassBottomSheet& glass) -> QWidget* {
            // Set only here because it needs the sheet, which does not exist before the builder
            // runs. It must come before the move below, which empties setup; the builder can
            // therefore serve one call only.
            setup.close = [sheet = QPointer<GlassBottomSheet>(&glass)] {
                if (sheet) sheet->close();
            };
            return new alarm::AddAlarmSheet(std::move(setup), &glass);
        },
        GlassBottomSheet::Options{.isScrollControlled = true});
}

// The recorder's state alone decides the direction: a running recording is stopped whatever the
// current item is, and the item matters only for a start. If the page goes during a wait, the
// recorder's work stands and just the message is dropped.
QCoro::Task<> toggleRadioRecording(QPointer<QWidget> page, ProviderContainer* container,
                                   std::optional<playback::Track> current) {
    if (!container) co_return;
    auto& recorder = container->notifier(radio::radioRecorderProvider);
    if (recorder.state().isRecording) {
        auto stopping = recorder.stop();
        const radio::RadioRecording done = co_await stopping;
        if (!page) co_return;
        const AppLocalizations& t = AppLocalizations::of(page);
        SnackBar::show(page, t.recordingSaved() + QStringLiteral(": ") + done.filePath, std::chrono::seconds(4));
        co_return;
    }
    // The next line reads current without a further test, so nothing but a present radio item may
    // pass here.
    if (!isRadioItem(current)) co_return;
    auto starting = recorder.start(current->title, current->filePath);
    const std::optional<QString> refusal = co_await starting;
    if (!page) co_return;
    const AppLocalizations& t = AppLocalizations::of(page);
    QString text;
    // No value means that the recording started. The value "hls" is a code with a text of its own;
    // other refusals are shown as they come, so "timeout" would appear after the failure text and
    // a colon.
    if (!refusal) {
        text = t.recordingStarted();
    } else if (*refusal == QLatin1String("hls")) {
        text = t.recordingHlsUnsupported();
    } else {
        text = t.recordingFailed() + QStringLiteral(": ") + *refusal;
    }
    SnackBar::show(page, text, std::chrono::seconds(4));
}

}  // namespace torvelina::player
