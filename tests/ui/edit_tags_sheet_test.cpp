/*
 * Tests the tag editing sheet by typing into its fields, pressing its buttons and checking the
 * changes passed to the writer and the value the sheet closes with. The fixture supplies a fake
 * writer that records calls and can be told to fail, and a signal spy that captures the closing
 * value. The sheet is expected to pass on just what differs from the tags it was opened with, so
 * expected changes are tag sets with one field filled. The last test goes through the helper that
 * shows the sheet and meets a missing file.
 */
#include "app/features/library/presentation/widgets/edit_tags_sheet.h"
#include "app/core/localization/localization_scope.h"
#include "app/features/library/data/tags/track_tag_editor.h"
#include "tests/support/run_task.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace torvelina::library {
namespace {

struct Call {
    QString path;
    TrackTags changes;
};

// A writer that records what it is asked and answers as told.
struct FakeWriter {
    std::vector<Call> calls;
    std::optional<TagWriteFailure> fail;

    // The returned function points back to this object, which must therefore outlive its use by
    // the sheet. It reads fail at each call, so a test can change the answer between two saves.
    EditTagsSheet::TagWriter function() {
        return [this](const QString& path, const TrackTags& changes) -> Result<void> {
            calls.push_back({path, changes});
            if (fail) return Result<void>::failure("fake", int(*fail));
            return {};
        };
    }
};

const TrackTags kAsRead{QStringLiteral("Title"), QStringLiteral("Artist"), std::nullopt, 1999, std::nullopt};

// Everything but the field set here stays at its default, so comparing the whole struct also
// proves that no other tag would be written.
TrackTags only(auto set) {
    TrackTags tags;
    set(tags);
    return tags;
}

class EditTagsSheetTest : public ::testing::Test {
protected:
    EditTagsSheetTest() { scope_.setTable(lookupAppLocalizations(u"en").value()); }

    EditTagsSheet* open(TrackTags asRead = kAsRead) {
        auto* sheet = new EditTagsSheet(QStringLiteral("/m/song.flac"), asRead, writer_.function(), &scope_);
        // The spy is attached before any input, so it sees the first finished signal. The window
        // is shown after the sheet is made because a child becomes visible along with its parent;
        // one added later would need its own show().
        finished_ = std::make_unique<QSignalSpy>(sheet, &EditTagsSheet::finished);
        scope_.resize(420, 700);
        scope_.show();
        return sheet;
    }
    static QLineEdit* field(EditTagsSheet* sheet, const char* name) {
        return sheet->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    static QPushButton* button(EditTagsSheet* sheet, const char* name) {
        return sheet->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static void retype(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        edit->del();
        // Typed keys pass through the field's input validation, which setText would bypass. With
        // empty text no key is sent and the field is left cleared.
        QTest::keyClicks(edit, text);
    }
    static void save(EditTagsSheet* sheet) {
        QTest::mouseClick(button(sheet, "edit-tags-save"), Qt::LeftButton);
    }
    std::optional<bool> closedWith() const {
        // No signal yet means the sheet is still open, which differs from having closed with
        // false.
        if (finished_->isEmpty()) return std::nullopt;
        return finished_->last().at(0).toBool();
    }

    LocalizationScope scope_;
    FakeWriter writer_;
    std::unique_ptr<QSignalSpy> finished_;
};

TEST_F(EditTagsSheetTest, FieldsStartFromTheTagsRead) {
    EditTagsSheet* sheet = open();
    EXPECT_EQ(field(sheet, "edit-tags-title")->text(), QStringLiteral("Title"));
    EXPECT_EQ(field(sheet, "edit-tags-artist")->text(), QStringLiteral("Artist"));
    EXPECT_EQ(field(sheet, "edit-tags-album")->text(), QString());
    EXPECT_EQ(field(sheet, "edit-tags-year")->text(), QStringLiteral("1999"));
    EXPECT_EQ(field(sheet, "edit-tags-number")->text(), QString());
    EXPECT_EQ(button(sheet, "edit-tags-save")->text(), QStringLiteral("Save"));
    EXPECT_FALSE(sheet->findChild<QLabel*>(QStringLiteral("edit-tags-trouble"))->isVisible());
}

TEST_F(EditTagsSheetTest, SavingWithoutAChangeClosesWithFalseAndWritesNothing) {
    EditTagsSheet* sheet = open();
    retype(field(sheet, "edit-tags-artist"), QString());  // an empty field keeps the tag
    // The blanks are trimmed before comparing, so this equals the stored Title and is no change.
    retype(field(sheet, "edit-tags-title"), QStringLiteral("  Title "));
    save(sheet);
    EXPECT_EQ(closedWith(), false);
    EXPECT_TRUE(writer_.calls.empty());
}

TEST_F(EditTagsSheetTest, OnlyTheChangedFieldIsWritten) {
    EditTagsSheet* sheet = open();
    retype(field(sheet, "edit-tags-year"), QStringLiteral("2001"));
    save(sheet);
    EXPECT_EQ(closedWith(), true);
    ASSERT_EQ(writer_.calls.size(), 1u);
    EXPECT_EQ(writer_.calls[0].path, QStringLiteral("/m/song.flac"));
    EXPECT_EQ(writer_.calls[0].changes, only([](TrackTags& t) { t.year = 2001; }));
}

TEST_F(EditTagsSheetTest, AStoredTitleWithBlanksCountsAsChanged) {
    TrackTags padded = kAsRead;
    padded.title = QStringLiteral("  Title  ");
    // Here the stored value itself has the blanks. The trimmed field gives Title, which differs
    // from what was read, so saving untouched fields still writes the title.
    save(open(padded));
    EXPECT_EQ(closedWith(), true);
    ASSERT_EQ(writer_.calls.size(), 1u);
    EXPECT_EQ(writer_.calls[0].changes, only([](TrackTags& t) { t.title = QStringLiteral("Title"); }));
}

TEST_F(EditTagsSheetTest, NumbersTakeDigitsOnlyAndAnUnreadableNumberKeepsTheValueRead) {
    EditTagsSheet* sheet = open();
    QLineEdit* number = field(sheet, "edit-tags-number");
    QTest::keyClicks(number, QStringLiteral("4a-2"));
    EXPECT_EQ(number->text(), QStringLiteral("42"));
    // Twenty nines do not fit even a 64-bit integer. The year is left out of the changes rather
    // than blocking the save, and the track number is written alone.
    retype(field(sheet, "edit-tags-year"), QStringLiteral("99999999999999999999"));
    save(sheet);
    ASSERT_EQ(writer_.calls.size(), 1u);
    EXPECT_EQ(writer_.calls[0].changes, only([](TrackTags& t) { t.trackNumber = 42; }));
}

TEST_F(EditTagsSheetTest, AFailedWriteSaysWhatFailedAndTheUserCanTryAgain) {
    writer_.fail = TagWriteFailure::noPermission;
    EditTagsSheet* sheet = open();
    retype(field(sheet, "edit-tags-album"), QStringLiteral("Album"));
    save(sheet);
    EXPECT_EQ(closedWith(), std::nullopt);
    auto* trouble = sheet->findChild<QLabel*>(QStringLiteral("edit-tags-trouble"));
    EXPECT_TRUE(trouble->isVisible());
    EXPECT_EQ(trouble->text(),
              QStringLiteral("Could not write the tags to the file: there is no permission to change it"));
    EXPECT_FALSE(sheet->isSaving());
    EXPECT_TRUE(button(sheet, "edit-tags-save")->isEnabled());
    EXPECT_TRUE(button(sheet, "edit-tags-cancel")->isEnabled());

    // Switching the language while the message is up must translate it too, so the sheet has to
    // know which failure it shows and not just the text.
    scope_.setTable(lookupAppLocalizations(u"ru").value());
    EXPECT_EQ(trouble->text(),
              QString::fromUtf8("Не удалось записать теги в файл: нет прав на его изменение"));

    writer_.fail.reset();
    // The album typed earlier is still in its field, so this save has a change to write. The two
    // recorded calls are the refused one and this one.
    save(sheet);
    EXPECT_EQ(closedWith(), true);
    EXPECT_EQ(writer_.calls.size(), 2u);
}

TEST_F(EditTagsSheetTest, CancelClosesWithFalse) {
    EditTagsSheet* sheet = open();
    retype(field(sheet, "edit-tags-title"), QStringLiteral("Other"));
    QTest::mouseClick(button(sheet, "edit-tags-cancel"), Qt::LeftButton);
    EXPECT_EQ(closedWith(), false);
    EXPECT_TRUE(writer_.calls.empty());
}

TEST(EditTagsSheetShown, AFileDeletedWhileTheSheetIsOpenShowsTheWriteError) {
    LocalizationScope window;
    window.setTable(lookupAppLocalizations(u"en").value());
    window.resize(480, 800);
    window.show();
    // No writer is passed in, so the failure comes from the missing file itself.
    auto result = showEditTagsSheet(&window, QStringLiteral("/nonexistent/gone.mp3"), kAsRead);
    auto* sheet = window.findChild<EditTagsSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    auto* title = sheet->findChild<QLineEdit*>(QStringLiteral("edit-tags-title"));
    title->setText(QStringLiteral("New"));
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("edit-tags-save")), Qt::LeftButton);
    EXPECT_EQ(sheet->errorText(),
              QStringLiteral("Could not write the tags to the file: the file is no longer there"));

    // The failed write leaves the sheet open, so cancelling is what ends the task, with false.
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("edit-tags-cancel")), Qt::LeftButton);
    EXPECT_FALSE(testing_support::runTask(std::move(result)));
}

}  // namespace
}  // namespace torvelina::library
