/*
 * Drives the cover sheet from opening to outcome with simulated clicks, against a small made-up
 * library and callbacks that record what they receive. A test sets the image the picker will
 * answer with, opens the sheet for a track, clicks an entry and then looks at the stored
 * overrides, the recorded calls and the snack bar. The picker and reload tasks finish at once, and
 * events are drained after a click before results are read. Overrides and images live in a
 * temporary directory that belongs to the test.
 */
#include "app/features/library/presentation/cover_sheet.h"
#include "app/core/localization/localization_scope.h"
#include "app/core/utils/glass_bottom_sheet.h"
#include "app/features/library/presentation/widgets/cover_sheet_content.h"
#include "app/shared/widgets/snack_bar.h"
#include "tests/support/drain_events.h"
#include "tests/support/shown_child.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

using playback::Track;

Track local(const QString& path, const QString& artist, const QString& album) {
    Track t;
    t.id = t.filePath = path;
    t.title = QFileInfo(path).baseName();
    t.artist = artist;
    t.album = album;
    return t;
}

// The path is taken by value because a coroutine keeps its parameters in its own frame; a
// reference could dangle if the task outlived the argument.
QCoro::Task<std::optional<QString>> pickFrom(std::optional<QString> path) { co_return path; }
QCoro::Task<> reloaded() { co_return; }

class CoverSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.setTable(lookupAppLocalizations(u"en").value());
        window_.resize(640, 720);
        window_.show();
        // Indexes 0 to 11 share one folder, index 12 has the same artist and album in another
        // folder, and index 13 is the station. The counts of 12 and 13 in the tests rest on this
        // order.
        for (int i = 1; i <= 12; ++i) {
            library_.append(local(QStringLiteral("/music/Kino/%1.flac").arg(i), "Kino", "Blood Type"));
        }
        library_.append(local("/music/Other/x.flac", "Kino", "Blood Type"));
        Track station = local("radio_1", "Station", "");
        station.filePath = QStringLiteral("https://radio.example/stream");
        library_.append(station);
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(dir_.filePath("picked.png")));
        overrides_ = CoverOverrides::load(dir_.filePath("support"));
    }

    // The callbacks capture the fixture, so they must not be called after the test ends. The track
    // list is handed out as it stands at the time of the call, and picked_ is read when the picker
    // is asked, so tests can set both beforehand.
    CoverSheetActions actions() {
        CoverSheetActions a;
        a.overrides = overrides_;
        a.libraryTracks = [this] { return library_; };
        a.reloadLibraryTracks = [this] {
            ++reloads_;
            return reloaded();
        };
        a.applyCoverOverrides = [this] { ++applied_; };
        // The recorded map is replaced on each call, while reloads_ and applied_ add up.
        a.refreshArtwork = [this](const QMap<QString, QString>& artwork) { refreshed_ = artwork; };
        a.updateAlbumArtwork = [this](const QString& path, const QSet<QString>& ids) {
            updatedPath_ = path;
            updatedIds_ = ids;
        };
        a.pickImage = [this](QPointer<QWidget>, QString title) {
            pickerTitle_ = title;
            return pickFrom(picked_);
        };
        return a;
    }
    QCoro::Task<> open(const Track& track) {
        return showCoverSheet(QPointer<QWidget>(&window_), actions(), track);
    }
    CoverSheetContent* sheet() const { return testing_support::newestShownChild<CoverSheetContent>(window_); }
    QString subtitleOf(const char* entry) const {
        return sheet()->findChild<CoverSheetEntry*>(QLatin1String(entry))->subtitle();
    }
    void choose(const char* entry) {
        QTest::mouseClick(sheet()->findChild<CoverSheetEntry*>(QLatin1String(entry)), Qt::LeftButton);
        // One pass may do no more than queue the next step, so several are made before the test
        // looks at the outcome.
        for (int i = 0; i < 5; ++i) testing_support::drainEvents();
    }
    QString snack() const {
        SnackBar* shown = testing_support::newestShownChild<SnackBar>(window_);
        return shown ? shown->text() : QString();
    }

    QTemporaryDir dir_;
    LocalizationScope window_;
    QList<Track> library_;
    std::shared_ptr<CoverOverrides> overrides_;
    std::optional<QString> picked_;
    QString pickerTitle_;
    int reloads_ = 0;
    int applied_ = 0;
    QMap<QString, QString> refreshed_;
    QString updatedPath_;
    QSet<QString> updatedIds_;
};

TEST_F(CoverSheetTest, AFolderCoverReachesEveryTrackOfTheFolder) {
    picked_ = dir_.filePath("picked.png");
    auto showing = open(library_[0]);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->findChild<QLabel*>("cover-sheet-title")->text(), "Cover art");
    EXPECT_EQ(subtitleOf("cover-sheet-folder"), "Kino • 12 tracks");
    EXPECT_EQ(subtitleOf("cover-sheet-album"), "Kino • Blood Type • 13 tracks");
    EXPECT_EQ(sheet()->findChild<CoverSheetEntry*>("cover-sheet-remove"), nullptr) << "no own cover yet";

    choose("cover-sheet-folder");

    EXPECT_EQ(pickerTitle_, "Cover art");
    ASSERT_TRUE(overrides_->forTrack(library_[0]).has_value());
    // The stored path must be a copy under covers_manual, so the cover does not depend on the
    // picked file staying where it is.
    const QString copied = *overrides_->forTrack(library_[0]);
    EXPECT_TRUE(copied.contains("covers_manual")) << copied.toStdString();
    EXPECT_TRUE(QFile::exists(copied));
    EXPECT_FALSE(overrides_->forTrack(library_[12]).has_value()) << "another folder keeps its cover";
    EXPECT_EQ(applied_, 1);
    EXPECT_EQ(updatedPath_, copied);
    EXPECT_EQ(updatedIds_.size(), 12);
    EXPECT_EQ(snack(), "Cover applied: 12");
}

TEST_F(CoverSheetTest, AnAlbumCoverReachesTheAlbumAcrossFolders) {
    picked_ = dir_.filePath("picked.png");
    auto showing = open(library_[0]);
    choose("cover-sheet-album");
    EXPECT_EQ(updatedIds_.size(), 13);
    EXPECT_TRUE(overrides_->forTrack(library_[12]).has_value());
    EXPECT_EQ(snack(), "Cover applied: 13");
}

TEST_F(CoverSheetTest, DismissingTheSheetOrCancellingThePickerChangesNothing) {
    auto dismissed = open(library_[0]);
    testing_support::newestShownChild<GlassBottomSheet>(window_)->dismiss();
    for (int i = 0; i < 5; ++i) testing_support::drainEvents();

    // An empty optional stands for a picker closed without a choice.
    picked_.reset();
    auto cancelled = open(library_[0]);
    choose("cover-sheet-folder");

    EXPECT_TRUE(overrides_->isEmpty());
    EXPECT_TRUE(QDir(dir_.filePath("support/covers_manual")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(applied_, 0);
    EXPECT_TRUE(updatedIds_.isEmpty());
    EXPECT_EQ(snack(), "");
}

TEST_F(CoverSheetTest, RemovingTheOwnCoverDropsFolderAndAlbumAndRefreshesTheirArtwork) {
    // Both overrides are set before the sheet opens, because the remove entry is expected just
    // when the track has a cover of its own.
    ASSERT_TRUE(
        overrides_->setFolder(CoverOverrides::folderKey(library_[0]), dir_.filePath("picked.png")).ok());
    ASSERT_TRUE(
        overrides_->setAlbum(CoverOverrides::albumKey(library_[0]), dir_.filePath("picked.png")).ok());
    // Index 3 is 4.flac, since the file names count from 1. Its own artwork path is what the
    // refreshed map must report once the overrides are gone.
    library_[3].albumArtPath = QStringLiteral("/music/Kino/cover.jpg");
    auto showing = open(library_[0]);
    ASSERT_NE(sheet()->findChild<CoverSheetEntry*>("cover-sheet-remove"), nullptr);

    choose("cover-sheet-remove");

    EXPECT_TRUE(overrides_->isEmpty());
    EXPECT_EQ(reloads_, 1);
    EXPECT_EQ(refreshed_.size(), 13) << "the folder's 12 and the album's one in another folder";
    EXPECT_EQ(refreshed_.value("/music/Kino/4.flac"), "/music/Kino/cover.jpg");
    EXPECT_EQ(snack(), "");
}

TEST_F(CoverSheetTest, AStationGetsNoSheet) {
    // The last track has a stream address instead of a file path, and the flow must end without
    // showing anything.
    auto showing = open(library_.last());
    testing_support::drainEvents();
    EXPECT_EQ(sheet(), nullptr);
}

}  // namespace
}  // namespace torvelina::library
