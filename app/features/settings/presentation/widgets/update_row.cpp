/*
 * Drives a settings tile through an update check. A tap starts runCheck, which marks the row busy
 * and awaits the update service; a found manifest goes on to offer, which opens a dialog and then
 * either skips that build or hands its download address to openUrl. The tile's kind and subtitle
 * are derived in refresh from source_, checking_ and status_, so these are set first and refresh
 * is called after. Both coroutines hold the row through a QPointer and test it before using it
 * again after a wait, since the row can be destroyed meanwhile.
 */
#include "app/features/settings/presentation/widgets/update_row.h"

#include "app/core/constants/app_build_settings.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/settings/presentation/widgets/settings_tile.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/message_dialog.h"
#include "app/shared/widgets/snack_bar.h"
#include "platform/state/async_tasks.h"

#include <QCoreApplication>
#include <QCoroFuture>

namespace torvelina {

namespace {

constexpr std::chrono::milliseconds kUpdateFailedSnackDuration{3000};

}  // namespace

// The tile is also the QObject parent, so the row is deleted along with it. source_ is declared
// after services_ in the class, so its initialiser can read services_ once the parameter has been
// moved into it.
UpdateRow::UpdateRow(SettingsTile* tile, ProviderContainer& container, SettingsPageServices services,
                     QUrl manifestUrl)
    : QObject(tile),
      tile_(tile),
      container_(container),
      services_(std::move(services)),
      manifestUrl_(std::move(manifestUrl)),
      source_(services_.updateSource ? services_.updateSource() : UpdateInstaller::source()) {
    // A QCoro task runs at once up to its first suspension, so runCheck has set checking_ before
    // this handler returns and a second tap stops at the guard.
    tile_->setOnTap([this] {
        if (checking_ || source_ == UpdateSource::store) return;
        startDetached(runCheck(QPointer<UpdateRow>(this)), "checking for a new version");
    });
    refresh();
}

// The store case wins over a running check, and a running check over the last status. Both of the
// first two make the tile an info row, which ignores taps.
void UpdateRow::refresh() {
    const AppLocalizations& t = AppLocalizations::of(tile_);
    tile_->setTitle(t.updateTitle());
    if (source_ == UpdateSource::store) {
        tile_->setType(SettingsTileType::info);
        tile_->setSubtitle(t.updateStoreManaged());
    } else if (checking_) {
        tile_->setType(SettingsTileType::info);
        tile_->setSubtitle(t.updateChecking());
    } else {
        tile_->setType(SettingsTileType::tap);
        tile_->setSubtitle(status_.isEmpty() ? t.updateCheckAction() : status_);
    }
}

UpdateService UpdateRow::makeService(int installedBuild) const {
    CloudHttpClient& client = services_.updateClient ? *services_.updateClient : CloudHttpClient::shared();
    return UpdateService(container_.read(sharedPreferencesProvider), source_, installedBuild, manifestUrl_, client);
}

QCoro::Task<> UpdateRow::runCheck(QPointer<UpdateRow> row) {
    row->checking_ = true;
    row->status_.clear();
    row->refresh();
    UpdateService service = row->makeService(AppBuildSettings::buildNumber());
    // The service lives in the coroutine's frame, so it outlasts the wait even when the row does
    // not.
    auto checking = service.check();
    const UpdateCheck result = co_await checking;
    if (!row) co_return;
    row->checking_ = false;
    // The row turns tappable again before the dialog opens, not after it is answered.
    if (result.manifest) {
        row->refresh();
        co_await offer(row, *result.manifest);
        co_return;
    }
    const AppLocalizations& t = AppLocalizations::of(row->tile_);
    // Being up to date stays in the subtitle. A failure shows only in the snack bar: status_ was
    // cleared at the start, so the subtitle returns to the check action.
    if (result.ok) {
        row->status_ = t.updateUpToDate();
    } else {
        SnackBar::show(row->tile_, t.updateCheckFailed(), kUpdateFailedSnackDuration);
    }
    row->refresh();
}

QCoro::Task<> UpdateRow::offer(QPointer<UpdateRow> row, UpdateManifest manifest) {
    const AppLocalizations& t = AppLocalizations::of(row->tile_);
    // The same flag picks the size shown in the dialog and the address opened later, so the two
    // agree.
    const bool portable = row->source_ != UpdateSource::store &&
                          UpdateInstaller::isPortable(QCoreApplication::applicationFilePath());
    QString body = manifest.notes;
    const QString size =
        UpdateManifest::sizeTextFor(UpdateInstaller::downloadSize(manifest, portable), QLocale(t.localeName()));
    // Notes "Fixes" and size "12 MB" give the notes, a blank line and the size; empty notes give
    // the size alone.
    if (!size.isEmpty()) body += (body.isEmpty() ? QString() : QStringLiteral("\n\n")) + size;
    MessageDialog* dialog =
        MessageDialog::open(row->tile_, t.updateFoundVersion(manifest.version), body,
                            {{t.updateLaterAction(), QStringLiteral("updateLaterButton"), {}, false},
                             {t.updateDownloadAction(), QStringLiteral("updateDownloadButton"), {}, true}});
    dialog->setObjectName(QStringLiteral("updateOfferDialog"));
    QFuture<int> answering = dialog->answer();
    const int chosen = co_await answering;
    if (!row) co_return;
    // 1 is the second button in the list above, the download; any other answer counts as declining
    // this build.
    if (chosen != 1) {
        row->makeService(AppBuildSettings::buildNumber()).skip(manifest);
        co_return;
    }
    // Only the page opens, in the browser: the player itself downloads and runs nothing.
    const QUrl address = UpdateInstaller::downloadUrl(manifest, portable);
    // A missing openUrl handler counts as a failed opening, and the subtitle then says so.
    const bool opened = row->services_.openUrl && row->services_.openUrl(address);
    if (!opened) {
        row->status_ = AppLocalizations::of(row->tile_).updateDownloadFailed();
        row->refresh();
    }
}

}  // namespace torvelina
