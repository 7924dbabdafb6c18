// A tag edit in the running program: the edit-tags action on a song of the music folder opens the
// sheet over the window; saving a new title writes it into the file, and the library, rescanned
// after the write, lists the song under its new title.

#include "app/core/localization/l10n.h"
#include "app/features/library/data/tags/track_tag_editor.h"
#include "app/features/library/presentation/edit_track_tags.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/widgets/edit_tags_sheet.h"
#include "app/l10n/app_localizations.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "tests/support/unchangeable_folder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include <taglib/flacfile.h>
#include <taglib/tag.h>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

bool setTitle(const QString& path, const char* title) {
    const QByteArray name = QFile::encodeName(path);
    TagLib::FLAC::File flac(name.constData());
    if (!flac.isValid()) return false;
    flac.tag()->setTitle(title);
    return flac.save();
}

// The library's title for the file once no scan is running; empty while one is.
QString listedTitle(InProcessProgram& program, const QString& path) {
    const library::LibraryState& state = program.container().read(library::libraryProvider);
    if (state.isScanning()) return {};
    for (const auto& track : state.tracks()) {
        if (track.id == path) return track.title;
    }
    return {};
}

struct EditRun {
    std::optional<library::TagEditOutcome> outcome;
};

QCoro::Task<> runEdit(QPointer<QWidget> screen, ProviderContainer* container, QString path, EditRun* run) {
    QCoro::Task<library::TagEditOutcome> editing = library::editTrackTags(screen, container, path);
    run->outcome = co_await std::move(editing);
}

// The program started on a music folder with one song, listed under its old title.
class TagEditEndToEndTest : public EndToEndTest {
protected:
    void SetUp() override {
        const Chirp tone{.startHz = 440.0, .slopeHzPerSecond = 0.0, .amplitude = 0.2, .seconds = 2.0};
        song = chirpFile(QStringLiteral("Song.flac"), tone);
        ASSERT_TRUE(setTitle(song, "Old title"));
        pointThisProcessAtTheHome();
        running = std::make_unique<InProcessProgram>();
        ASSERT_TRUE(running->start()) << running->startError().toStdString();
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return listedTitle(*running, song) == "Old title"; }, 60s));
    }

    QString song;
    std::unique_ptr<InProcessProgram> running;
};

TEST_F(TagEditEndToEndTest, ANewTitleIsWrittenIntoTheFileAndTheLibraryListsIt) {
    InProcessProgram& program = *running;
    EditRun run;
    QCoro::Task<> editing = runEdit(QPointer<QWidget>(&program.window()), &program.container(), song, &run);
    auto* sheet = program.window().findChild<library::EditTagsSheet*>();
    ASSERT_NE(sheet, nullptr);
    auto* title = sheet->findChild<QLineEdit*>(QStringLiteral("edit-tags-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Old title");
    title->setText(QStringLiteral("  New title "));
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("edit-tags-save")), Qt::LeftButton);

    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return run.outcome.has_value(); }, 10s));
    EXPECT_EQ(*run.outcome, library::TagEditOutcome::written);
    const std::optional<library::TrackTags> written = library::TrackTagEditor::read(song);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->title, "New title");
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return listedTitle(program, song) == "New title"; }, 60s))
        << listedTitle(program, song).toStdString();
}

// With the song's folder read-only the save fails, the sheet says so and stays open, and the file
// is byte for byte what it was: the tags go into a copy beside it, never into the file itself.
TEST_F(TagEditEndToEndTest, AFailedSaveInAReadOnlyFolderLeavesTheFileByteForByte) {
    InProcessProgram& program = *running;
    QFile file(song);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    const testing_support::UnchangeableFolder readOnly(home.musicDir());
    ASSERT_TRUE(readOnly.made());
    EditRun run;
    QCoro::Task<> editing = runEdit(QPointer<QWidget>(&program.window()), &program.container(), song, &run);
    auto* sheet = program.window().findChild<library::EditTagsSheet*>();
    ASSERT_NE(sheet, nullptr);
    sheet->findChild<QLineEdit*>(QStringLiteral("edit-tags-title"))->setText(QStringLiteral("New title"));
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("edit-tags-save")), Qt::LeftButton);

    auto* trouble = sheet->findChild<QLabel*>(QStringLiteral("edit-tags-trouble"));
    ASSERT_NE(trouble, nullptr);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return trouble->isVisible(); }, 10s));
    const AppLocalizations& l10n = L10n::current();
    EXPECT_EQ(trouble->text(), l10n.errWithDetails(l10n.editTagsWriteFailed(), l10n.tagWriteNoPermission()));
    EXPECT_FALSE(run.outcome.has_value()) << "the sheet stays open for another try";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(home.musicDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Song.flac")});

    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("edit-tags-cancel")), Qt::LeftButton);
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return run.outcome.has_value(); }, 10s));
    EXPECT_EQ(*run.outcome, library::TagEditOutcome::unchanged);
}

}  // namespace
}  // namespace torvelina::e2e
