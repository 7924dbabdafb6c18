/*
 * Runs the dialogs and file work for saving and restoring the settings, as two coroutines that
 * report their outcome in a snack bar. Saving goes from the name to collecting the content, then
 * to the path and the write; restoring goes from the path to reading and parsing, then to the
 * confirmation and the merge. Both work on the same preferences and record store boxes from the
 * container. After each wait the screen is tested again, because it may have been closed
 * meanwhile.
 */
#include "app/features/settings/presentation/pages/settings_backup_flow.h"

#include "app/core/constants/app_build_settings.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "app/core/utils/atomic_file_write.h"
#include "app/features/alarm/presentation/providers/alarm_list_provider.h"
#include "app/features/library/presentation/providers/loudness_alignment_provider.h"
#include "app/shared/widgets/in_window_dialog.h"
#include "app/shared/widgets/snack_bar.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>

namespace torvelina {

namespace {

// The file's text, or none when it cannot be read or is larger than a settings file can be.
std::optional<QByteArray> readSettingsFileText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Turns away a file already known to be too large before any of it is read into memory.
    if (file.size() > kLargestSettingsFileBytes) return std::nullopt;
    // Read no further than the cap even if the file grows meanwhile.
    QByteArray text = file.read(kLargestSettingsFileBytes + 1);
    // The one byte asked for beyond the cap tells a full file from an oversized one: 16777216
    // bytes pass, 16777217 do not.
    if (text.size() > kLargestSettingsFileBytes) return std::nullopt;
    // An empty file gets this far as an empty text, not as none; whether it counts as settings is
    // left to the parser.
    return text;
}

// Looks for '/' alone, which is Qt's separator on every platform. "/home/music/a.json" gives
// "a.json", and a path without a slash comes back whole.
QString backupLastPathPart(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

// Keeps the first ten characters, so "2024-05-01T09:30:00" becomes "2024-05-01". A value that is
// missing, not a string or shorter than ten gives the phrase for an unknown date. The type is
// tested first because get would throw on a number.
QString backupSavedDateOf(const nlohmann::ordered_json& file, const AppLocalizations& t) {
    const auto savedAt = file.find("savedAt");
    const QString text = savedAt != file.end() && savedAt->is_string()
                             ? QString::fromStdString(savedAt->get<std::string>())
                             : QString();
    return text.size() < 10 ? t.backupDateUnknown() : text.left(10);
}

}  // namespace

QString proposedBackupName(const QDateTime& now, const AppLocalizations& texts) {
    const int hour = now.time().hour();
    // The bounds are tested in rising order, each excluding its own hour: 0 to 4 is night, 5 to 11
    // morning, 12 to 17 day and 18 to 23 evening.
    const QString part = hour < 5 ? texts.night() : hour < 12 ? texts.morning() : hour < 18 ? texts.day() : texts.evening();
    return now.toString(QStringLiteral("dd.MM")) + u' ' + part;
}

QString backupFileName(const QString& label, const QDateTime& now, const AppLocalizations& texts) {
    QString part = SettingsBackup::fileNamePart(label);
    // Tested after the label has been turned into a file name part, so a label of which nothing
    // remains is covered as well as an empty one.
    if (part.isEmpty()) part = texts.backupFileWord();
    return QStringLiteral("torvelina-") + part + u'-' + now.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".json");
}

BackupBoxes openBackupBoxes(ProviderContainer& container) {
    std::shared_ptr<store::RecordStore> records;
    try {
        records = container.read(library::recordStoreProvider);
    } catch (const std::exception&) {
        return {};  // the boxes did not open: the file carries the preferences alone
    }
    // A missing store is treated like one that failed to open: the result holds no boxes.
    if (!records) return {};
    // The boxes are passed by position, so their order must match the members of BackupBoxes.
    return {records->box(QStringLiteral("playlists")), records->box(QStringLiteral("alarms")),
            records->box(QStringLiteral("hearing_profiles")), records->box(QStringLiteral("track_loudness"))};
}

// The parameters are taken by value because the coroutine goes on after its caller has returned;
// references could dangle after the first co_await.
QCoro::Task<> saveSettingsFile(QPointer<QWidget> screen, ProviderContainer* container,
                               SettingsPageServices services) {
    if (!screen || !container || !services.pickBackupSaveFile) co_return;
    // Taken once and used for the proposed name, the content and the file name, so the three agree
    // even when a dialog stays open past midnight.
    const QDateTime now = services.now ? services.now() : QDateTime::currentDateTime();
    InWindowDialog::Texts naming;
    {
        // The block ends before the co_await, so this reference is not used after the wait; the
        // texts are looked up anew each time.
        const AppLocalizations& t = AppLocalizations::of(screen);
        naming.title = t.backupNameTitle();
        naming.body = t.backupNameExplain();
        naming.cancel = t.cancel();
        naming.confirm = t.backupNameNext();
        naming.field = proposedBackupName(now, t);
        naming.fieldHint = t.backupNameHint();
    }
    QFuture<std::optional<QString>> asking = InWindowDialog::ask(screen, naming, QStringLiteral("backupNameDialog"));
    const std::optional<QString> name = co_await asking;
    // No name means the dialog was cancelled, which ends the flow without a message.
    if (!name || !screen) co_return;

    const std::shared_ptr<PreferencesStore> preferences = container->read(sharedPreferencesProvider);
    // Collected before the place is asked for, so a failure is told without a needless save
    // dialog. The file therefore holds the settings as they were at this moment, not when the path
    // is chosen.
    const Result<QByteArray> text = SettingsBackup::collect(*preferences, openBackupBoxes(*container), *name,
                                                            AppBuildSettings::fullVersion(), now);
    if (!text) {
        // The cause goes to the log; the user sees only the general message.
        qWarning("Settings file: %s", text.errorMessage().c_str());
        SnackBar::show(screen, AppLocalizations::of(screen).backupSaveFailed(), kSettingsSnackDuration);
        co_return;
    }
    const QString fileName = backupFileName(*name, now, AppLocalizations::of(screen));
    auto picking = services.pickBackupSaveFile(screen, fileName);
    const std::optional<QString> path = co_await picking;
    // Without a share sheet or a phone's folders there is nowhere else to put it: cancelling ends here.
    if (!path || !screen) co_return;
    const Result<void> written = writeFileAtomically(*path, text.value());
    const AppLocalizations& t = AppLocalizations::of(screen);
    if (!written) {
        qWarning("Settings file: %s", written.errorMessage().c_str());
        SnackBar::show(screen, t.backupSaveFailed(), kSettingsSnackDuration);
        co_return;
    }
    SnackBar::show(screen, t.backupSavedToChosen() + u'\n' + backupLastPathPart(*path), kBackupSavedSnackDuration);
}

QCoro::Task<> restoreSettingsFile(QPointer<QWidget> screen, ProviderContainer* container,
                                  SettingsPageServices services) {
    if (!screen || !container || !services.pickBackupOpenFile) co_return;
    auto picking = services.pickBackupOpenFile(screen);
    const std::optional<QString> path = co_await picking;
    if (!path || !screen) co_return;
    const std::optional<QByteArray> text = readSettingsFileText(*path);
    // A file that cannot be read, is too large or does not parse ends up as none, so one message
    // covers all three.
    const std::optional<nlohmann::ordered_json> file = text ? SettingsBackup::parse(*text) : std::nullopt;
    if (!file) {
        SnackBar::show(screen, AppLocalizations::of(screen).backupNotSettingsFile(), kSettingsSnackDuration);
        co_return;
    }
    InWindowDialog::Texts confirming;
    {
        const AppLocalizations& t = AppLocalizations::of(screen);
        // Counted from the parsed file before anything is changed, so the user can still refuse
        // knowing what it holds.
        const SettingsBackup::Counts counts = SettingsBackup::countOf(*file);
        const QString label = SettingsBackup::labelOf(*file);
        confirming.title = t.backupRestoreConfirmTitle();
        // The label gets a line of its own above the counts; without one, no empty quotes or blank
        // line appear.
        confirming.body = (label.isEmpty() ? QString() : QStringLiteral("«") + label + QStringLiteral("»\n")) +
                          t.backupRestoreConfirmBody(counts.settings, counts.records, backupSavedDateOf(*file, t));
        confirming.cancel = t.cancel();
        confirming.confirm = t.restore();
    }
    QFuture<bool> asking = InWindowDialog::confirm(screen, confirming, QStringLiteral("backupRestoreDialog"));
    // The wait comes first in the condition, so the screen is tested after the dialog has closed.
    // Up to here no setting has been changed.
    if (!co_await asking || !screen) co_return;

    const std::shared_ptr<PreferencesStore> preferences = container->read(sharedPreferencesProvider);
    // Read after the confirmation, so the time spent in the dialogs is not part of it.
    const QDateTime now = services.now ? services.now() : QDateTime::currentDateTime();
    const Result<void> restored = SettingsBackup::restore(*file, *preferences, openBackupBoxes(*container), now);
    if (restored) {
        // The restored alarms ring from now on, not only after the next start.
        std::optional<QCoro::Task<>> arming;
        // The task is obtained inside the try but awaited after it, and the optional carries it
        // across. It stays empty if rescheduleAll() throws at the call; if only the loudness
        // refresh throws, the alarms are still awaited.
        try {
            arming.emplace(container->notifier(alarm::alarmListProvider).rescheduleAll());
            container->notifier(library::loudnessAlignmentProvider).refreshAfterLibraryChange();
        } catch (const std::exception& e) {
            qWarning("Settings restore: %s", e.what());
        }
        if (arming) co_await std::move(*arming);
    } else {
        qWarning("Settings restore refused: %s", restored.errorMessage().c_str());
    }
    // The settings are already restored at this point, so a closed screen costs only the message.
    if (!screen) co_return;
    const AppLocalizations& t = AppLocalizations::of(screen);
    SnackBar::show(screen, restored ? t.backupRestored() : t.backupRestoreFailed(), kSettingsSnackDuration);
}

}  // namespace torvelina
