// Saving and restoring the settings file from the settings screen: the naming dialog's proposal,
// the file name the save dialog proposes, what a cancelled dialog does, a file too large or not a
// settings file, and restored alarms armed at once.

#include "app/app/torvelina_audio_app.h"
#include "app/core/localization/l10n.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/alarm/data/foreground_alarm_service.h"
#include "app/features/settings/presentation/pages/settings_backup_flow.h"
#include "app/features/settings/presentation/pages/settings_page.h"
#include "app/features/settings/presentation/widgets/settings_tile.h"
#include "app/l10n/lookup_app_localizations.h"
#include "app/shared/widgets/in_window_dialog.h"
#include "app/shared/widgets/snack_bar.h"
#include "support/run_task.h"
#include "support/shown_child.h"
#include "ui/ui_test_support.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina {
namespace {

using testing::TempPreferences;
using testing_support::newestShownChild;

// A fixed time, so the proposed names do not depend on when the tests run: 21:30 counts as
// evening, and the date gives 07.03.
const QDateTime kEvening(QDate(2026, 3, 7), QTime(21, 30));

// Stands in for a system file dialog and finishes without waiting. An empty optional is the answer
// of a cancelled dialog.
QCoro::Task<std::optional<QString>> pathAtOnce(std::optional<QString> path) { co_return path; }

class SettingsBackupFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        services.now = [] { return kEvening; };
        // The lambdas read savePath and openPath when the dialog is asked for, so a test may set
        // them after the page is open. The proposed name is kept even when the answer is a cancel.
        services.pickBackupSaveFile = [this](QPointer<QWidget>, QString fileName) {
            proposed = fileName;
            return pathAtOnce(savePath);
        };
        services.pickBackupOpenFile = [this](QPointer<QWidget>) { return pathAtOnce(openPath); };
    }
    void TearDown() override {
        // The window goes first, so that its widgets are gone when the localization shared by the
        // whole process is reset for the next test.
        root.reset();
        L10n::resetToStartupStateForTests();
    }
    // Called after a test has stored what the app should find at its start. English is fixed
    // because the tests compare whole messages, and the settings page takes the place of the home
    // page so that no navigation is needed.
    void open() {
        container = std::make_shared<ProviderContainer>(prefs.overrides());
        RootViewOptions options;
        options.systemLocales = QStringList{QStringLiteral("en")};
        options.buildHome = [this] { return new SettingsPage(*container, services); };
        root = std::make_unique<TorvelinaAudioApp>(container, std::move(options));
        root->resize(1000, 800);
        root->show();
        // Several rounds, because handling one event can post further ones, such as layout after
        // the window is shown.
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }
    void tap(const char* tileName) {
        auto* tile = root->findChild<SettingsTile*>(QString::fromLatin1(tileName));
        // In a helper, ASSERT leaves the helper and not the test, so a missing tile is reported
        // here and the test goes on to fail at its next wait.
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(10, tile->height() / 2));
    }
    // Waits, because the dialog appears some time after the click. The name is checked again after
    // the wait, since on a time-out the newest dialog may be a different one; the caller then gets
    // null.
    InWindowDialog* dialog(const char* name) {
        InWindowDialog* found = nullptr;
        (void)QTest::qWaitFor([&] {
            found = newestShownChild<InWindowDialog>(*root);
            return found && found->objectName() == QLatin1String(name);
        });
        return found && found->objectName() == QLatin1String(name) ? found : nullptr;
    }
    // Accepts null so that the result of dialog() can be passed straight in; a dialog that did not
    // appear is then a failed check and not a crash.
    void press(InWindowDialog* shown, const char* button) {
        ASSERT_NE(shown, nullptr);
        QTest::mouseClick(shown->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    // The text of the newest snack bar once it says `expected`, else the last one shown.
    QString snackText(const QString& expected) {
        SnackBar* snack = nullptr;
        (void)QTest::qWaitFor([&] {
            snack = newestShownChild<SnackBar>(*root->window());
            return snack && snack->text() == expected;
        });
        // On a time-out the text actually shown is returned, so the failing comparison prints it
        // beside the expected one.
        return snack ? snack->text() : QString();
    }
    // Writes to the box and nothing more: the alarm is not scheduled here.
    void addAlarm() {
        auto ringing = std::make_shared<alarm::AlarmModel>();
        ringing->id = QStringLiteral("a1");
        ringing->hour = 6;
        ringing->minute = 45;
        ASSERT_TRUE(prefs.records->box(QStringLiteral("alarms"))->put(QStringLiteral("a1"), store::RecordValue(ringing)).ok());
    }

    // Declared first and so destroyed last, after the container and the window that use its
    // stores.
    TempPreferences prefs;
    SettingsPageServices services;
    std::optional<QString> savePath;
    std::optional<QString> openPath;
    QString proposed;
    std::shared_ptr<ProviderContainer> container;
    std::unique_ptr<TorvelinaAudioApp> root;
};

TEST(SettingsBackupNamesTest, TheProposalNamesTheDayAndThePartOfTheDay) {
    const auto english = l10n::lookupAppLocalizations(u"en").value();
    const AppLocalizations& t = *english;
    // The name is day before month, so 07.03 is 7 March. The cases below pin the edges: 04:59 is
    // still night, 05:00 is morning and 12:00 is day.
    EXPECT_EQ(proposedBackupName(kEvening, t), QStringLiteral("07.03 Evening"));
    EXPECT_EQ(proposedBackupName(QDateTime(QDate(2026, 12, 1), QTime(4, 59)), t), QStringLiteral("01.12 Night"));
    EXPECT_EQ(proposedBackupName(QDateTime(QDate(2026, 12, 1), QTime(5, 0)), t), QStringLiteral("01.12 Morning"));
    EXPECT_EQ(proposedBackupName(QDateTime(QDate(2026, 12, 1), QTime(12, 0)), t), QStringLiteral("01.12 Day"));
    EXPECT_EQ(backupFileName(QStringLiteral("07.03 Evening"), kEvening, t),
              QStringLiteral("torvelina-07.03 Evening-2026-03-07.json"));
    // Nothing usable is left of this name, so the word settings takes its place and the file name
    // does not end up with a gap.
    EXPECT_EQ(backupFileName(QStringLiteral(" /:* "), kEvening, t), QStringLiteral("torvelina-settings-2026-03-07.json"));
}

TEST_F(SettingsBackupFlowTest, ASavedFileRestoresThePreferencesAndArmsItsAlarms) {
    savePath = prefs.dir.filePath(QStringLiteral("chosen/torvelina-backup.json"));
    // The folder has to exist, because opening a file for writing does not create the folders
    // above it.
    QDir().mkpath(prefs.dir.filePath(QStringLiteral("chosen")));
    prefs.store->setBool(prefs::playerShuffle.key(), true);
    addAlarm();
    open();
    tap("settingsBackupSave");
    InWindowDialog* naming = dialog("backupNameDialog");
    ASSERT_NE(naming, nullptr);
    EXPECT_EQ(naming->findChild<QLineEdit*>()->text(), QStringLiteral("07.03 Evening"));
    press(naming, "dialogConfirm");
    // The message names the file picked in the save dialog, which differs here from the proposed
    // name checked below.
    const QString said = QStringLiteral("Saved to the chosen folder:\ntorvelina-backup.json");
    EXPECT_EQ(snackText(said), said);
    EXPECT_EQ(proposed, QStringLiteral("torvelina-07.03 Evening-2026-03-07.json"));
    ASSERT_TRUE(QFile::exists(*savePath));

    // The data goes; the file brings it back, and the alarm rings without a restart.
    prefs.store->remove(prefs::playerShuffle.key());
    // Fetched before the deletion, because cancelling needs the alarm itself and the box no longer
    // has it afterwards.
    const auto stored = prefs.records->box(QStringLiteral("alarms"))->get(QStringLiteral("a1"))->record<alarm::AlarmModel>();
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(testing_support::runTask(prefs.alarmService->cancel(*stored)).ok());
    ASSERT_TRUE(prefs.records->box(QStringLiteral("alarms"))->deleteKey(QStringLiteral("a1")).ok());
    // With nothing scheduled at this point, the single alarm counted at the end can only come from
    // the restore.
    ASSERT_EQ(prefs.alarmService->scheduledCount(), 0);
    openPath = savePath;
    tap("settingsBackupRestore");
    InWindowDialog* confirming = dialog("backupRestoreDialog");
    ASSERT_NE(confirming, nullptr);
    press(confirming, "dialogConfirm");
    const QString said1 = QStringLiteral("Settings restored. Some of them will take effect after restarting the player.");
    EXPECT_EQ(snackText(said1), said1);
    EXPECT_EQ(prefs.store->getBool(prefs::playerShuffle.key()), true);
    EXPECT_NE(prefs.records->box(QStringLiteral("alarms"))->get(QStringLiteral("a1")), nullptr);
    // Waited for, since scheduling may finish later than the message appears.
    EXPECT_TRUE(QTest::qWaitFor([&] { return prefs.alarmService->scheduledCount() == 1; }));
}

TEST_F(SettingsBackupFlowTest, CancellingEndsTheFlowAndForeignOrHugeFilesAreRefused) {
    open();
    tap("settingsBackupSave");
    // savePath was not set, so the save dialog answers as cancelled.
    press(dialog("backupNameDialog"), "dialogConfirm");
    // A message that should not appear cannot be waited for, so the test allows 50 ms in which a
    // wrong one would show.
    QTest::qWait(50);
    // Shows that the flow did reach the save dialog; without this the missing message could also
    // mean that nothing happened at all.
    EXPECT_FALSE(proposed.isEmpty());
    EXPECT_EQ(newestShownChild<SnackBar>(*root->window()), nullptr) << "a cancelled save says nothing";

    const QString huge = prefs.dir.filePath(QStringLiteral("huge.json"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Well-formed JSON with the kind and version of a settings file, so its size is what sets
        // it apart. The padding alone equals the limit, and the text around it takes the file
        // over.
        QByteArray text = R"({"kind":"torvelina-audio-settings","formatVersion":1,"settings":{},"pad":")";
        text += QByteArray(kLargestSettingsFileBytes, ' ');
        text += "\"}";
        file.write(text);
    }
    // The inner block has closed the file by now, so its full size is on disk when the app looks
    // at it.
    openPath = huge;
    tap("settingsBackupRestore");
    // Too large a file gets the same message as one of a foreign kind, and it comes without the
    // restore dialog being confirmed.
    const QString said2 = QStringLiteral("This is not a TORVELINA AUDIO settings file.");
    EXPECT_EQ(snackText(said2), said2);
}

}  // namespace
}  // namespace torvelina
