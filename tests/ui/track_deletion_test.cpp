/*
 * Runs the flow that asks before deleting a track, from the dialog to the snack bar that reports
 * the outcome. The fixture supplies fake actions that record the ids they get and answer with a
 * preset result, so no file is touched. A test sets the library and the result, starts the flow,
 * presses a button by its object name, then compares the recorded ids and the snack bar's text.
 * The flow runs as a coroutine that waits on the dialog, so events have to be drained after each
 * press before the outcome is read.
 */
#include "app/features/library/presentation/track_deletion.h"
#include "app/core/localization/l10n.h"
#include "app/core/localization/localization_scope.h"
#include "app/features/library/presentation/widgets/track_deletion_dialog.h"
#include "app/shared/widgets/snack_bar.h"
#include "tests/support/drain_events.h"
#include "tests/support/run_task.h"
#include "tests/support/shown_child.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using playback::Track;

Track song(const QString& id, const QString& file, const QString& title) {
    Track t;
    t.id = id;
    t.filePath = file;
    t.title = title;
    t.artist = QStringLiteral("Kino");
    return t;
}

// A QCoro task starts running at once, so this one has already finished when the caller awaits it.
// The result is taken by value and lives in the coroutine's own frame.
QCoro::Task<MediaFileDeleteResult> answerWith(MediaFileDeleteResult result) { co_return result; }
QCoro::Task<> done() { co_return; }

class TrackDeletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.setTable(lookupAppLocalizations(u"en").value());
        // Failures are told from the table in force, as notifiers tell them.
        L10n::sync(lookupAppLocalizations(u"en").value());
        window_.resize(640, 480);
        // Qt counts a child widget as visible only while its window is, and the dialog and snack
        // bar are looked up as shown children.
        window_.show();
        library_ = {song("/m/a.flac", "/m/a.flac", "Blood"), song("/m/b.flac", "/m/b.flac", "Star")};
    }
    // The localization table outlives a single test, so it is put back for the next one.
    void TearDown() override { L10n::resetToStartupStateForTests(); }

    // The lambdas read library_ and result_ when they are called, so a test can assign either
    // without rebuilding the actions.
    TrackDeletionActions actions() {
        TrackDeletionActions a;
        a.libraryTracks = [this] { return library_; };
        a.deleteTrack = [this](QString id) {
            deleted_.append(id);
            return answerWith(result_);
        };
        a.removeFromQueue = [this](QString id) {
            dequeued_.append(id);
            return done();
        };
        return a;
    }
    QCoro::Task<> start(const Track& track) {
        return confirmTrackDeletion(QPointer<QWidget>(&window_), actions(), track);
    }
    // Null when no dialog is shown. body() and click() use the pointer directly, so call them only
    // while one is open.
    TrackDeletionDialog* dialog() const {
        return testing_support::newestShownChild<TrackDeletionDialog>(window_);
    }
    QString body() const { return dialog()->findChild<QLabel*>("track-deletion-body")->text(); }
    void click(const char* name) {
        QTest::mouseClick(dialog()->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
        testing_support::drainEvents();
    }
    // An empty string stands for no snack bar, which is how tests check that nothing was reported.
    QString snack() const {
        SnackBar* shown = testing_support::newestShownChild<SnackBar>(window_);
        return shown ? shown->text() : QString();
    }

    LocalizationScope window_;
    QList<Track> library_;
    MediaFileDeleteResult result_{MediaFileDeleteStatus::deleted, std::nullopt};
    QStringList deleted_;
    QStringList dequeued_;
};

TEST_F(TrackDeletionTest, CancellingOrDismissingChangesNothing) {
    auto cancelling = start(library_[0]);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->findChild<QLabel*>("track-deletion-title")->text(), "Delete the song?");
    EXPECT_TRUE(body().contains("Blood — <b")) << body().toStdString();
    click("track-deletion-cancel");
    EXPECT_EQ(dialog(), nullptr);

    auto dismissing = start(library_[0]);
    ASSERT_NE(dialog(), nullptr);
    // Escape closes the dialog without any button, so click() doesn't apply and the events are
    // drained by hand.
    QTest::keyClick(dialog(), Qt::Key_Escape);
    testing_support::drainEvents();

    EXPECT_TRUE(deleted_.isEmpty());
    EXPECT_TRUE(dequeued_.isEmpty());
    EXPECT_EQ(snack(), "");
}

TEST_F(TrackDeletionTest, ADeletedTrackLeavesTheQueueAndTheSnackBarSaysSo) {
    auto deleting = start(library_[1]);
    EXPECT_EQ(dialog()->findChild<QPushButton*>("track-deletion-confirm")->text(), "Move to Trash");
    click("track-deletion-confirm");
    EXPECT_EQ(deleted_, QStringList{"/m/b.flac"});
    EXPECT_EQ(dequeued_, QStringList{"/m/b.flac"});
    EXPECT_EQ(snack(), "“Star” deleted from the device");
}

TEST_F(TrackDeletionTest, AFileAlreadyGoneLeavesTheQueueAndSaysItWasGone) {
    // A missing file counts as gone: the track leaves the queue just as after a real deletion, and
    // only the message differs.
    result_ = {MediaFileDeleteStatus::notFound, std::nullopt};
    auto deleting = start(library_[1]);
    click("track-deletion-confirm");
    EXPECT_EQ(dequeued_, QStringList{"/m/b.flac"});
    EXPECT_EQ(snack(), "“Star” was no longer on the disk; it has left the library");
}

TEST_F(TrackDeletionTest, AFailureKeepsTheQueueAndNamesWhatHappened) {
    struct Case {
        MediaFileDeleteStatus status;
        const char* text;
    };
    // The three texts differ, so a bar left over from an earlier pass can't satisfy the next
    // check.
    for (const Case& c :
         {Case{MediaFileDeleteStatus::permissionDenied,
               "Permission denied: the file couldn't be moved to the Trash"},
          Case{MediaFileDeleteStatus::trashUnavailable,
               "The Trash is unavailable for this file (it may be on another drive); the file was "
               "left in place"},
          Case{MediaFileDeleteStatus::failed, "Couldn't delete the file"}}) {
        // The detail text appears in none of the expected messages, and the comparison is exact,
        // so showing it to the user would fail the test.
        result_ = {c.status, QStringLiteral("details")};
        auto deleting = start(library_[0]);
        click("track-deletion-confirm");
        EXPECT_EQ(snack(), c.text);
    }
    EXPECT_TRUE(dequeued_.isEmpty());
    result_ = {MediaFileDeleteStatus::cancelled, std::nullopt};
    // The last failure's bar may still be up, and snack() would return its text instead of the
    // empty string expected below.
    for (SnackBar* shown : window_.findChildren<SnackBar*>()) shown->hide();
    auto cancelled = start(library_[0]);
    click("track-deletion-confirm");
    EXPECT_EQ(snack(), "") << "a cancelled deletion shows nothing";
}

TEST_F(TrackDeletionTest, ASongOfADiscImageNamesTheFileAndEverySongInIt) {
    // The first two songs share one file path and differ only in id, so deleting "First" must also
    // take "Second" out of the queue, in library order, while "Other" stays.
    library_ = {song("/m/disc.flac#1", "/m/disc.flac", "First"),
                song("/m/disc.flac#2", "/m/disc.flac", "Second"),
                song("/m/other.flac", "/m/other.flac", "Other")};
    auto deleting = start(library_[0]);
    const QString text = body();
    EXPECT_TRUE(text.contains("“disc.flac” is a disc image")) << text.toStdString();
    EXPECT_TRUE(text.contains("First")) << text.toStdString();
    EXPECT_TRUE(text.contains("Second")) << text.toStdString();
    EXPECT_FALSE(text.contains("Other"));
    click("track-deletion-confirm");
    EXPECT_EQ(dequeued_, (QStringList{"/m/disc.flac#1", "/m/disc.flac#2"}));
}

TEST_F(TrackDeletionTest, AScreenGoneWhileAskingStopsQuietly) {
    auto* screen = new QWidget(&window_);
    auto deleting = confirmTrackDeletion(QPointer<QWidget>(screen), actions(), library_[0]);
    ASSERT_NE(dialog(), nullptr);
    // Deleting the widget clears the QPointer the flow holds, while the dialog stays open under
    // the window. Confirming afterwards must then end the flow before deleteTrack is called.
    delete screen;
    click("track-deletion-confirm");
    EXPECT_TRUE(deleted_.isEmpty());
    EXPECT_EQ(snack(), "");
}

}  // namespace
}  // namespace torvelina::library
