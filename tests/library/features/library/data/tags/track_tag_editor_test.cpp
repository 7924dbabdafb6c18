/*
 * Exercises TrackTagEditor's reading and writing of tags on real audio files, once for FLAC and
 * once for MP3. A test makes a file in its own temporary folder, edits it through the editor, and
 * then judges the result by reading again through the editor, by asking TagLib directly, or by
 * comparing raw bytes and file attributes. The refusal tests take the bytes before the attempt, so
 * a write that fails halfway would show. The last test needs no file and covers the comparison of
 * two tag sets.
 */
#include "app/features/library/data/tags/track_tag_editor.h"
#include "tests/library/support/audio_fixture_files.h"
#include "tests/library/support/qt_printers.h"
#include "tests/support/unchangeable_folder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

namespace torvelina::library {
namespace {

using testing::makeAudioFile;
using testing::TagSpec;

// A file that cannot be opened gives an empty array, the same as a file with no content.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The tag as the file stores it, untouched by any cleaning.
QString storedProperty(const QString& path, const char* key) {
    // The encoded name needs its own variable: constData() points into it, and the pointer must
    // stay valid while TagLib opens the file. The false argument skips reading the audio
    // properties, which are not needed here.
    const QByteArray name = QFile::encodeName(path);
    TagLib::FileRef ref(name.constData(), false);
    // The marker keeps an unreadable file apart from a file that lacks the tag, which gives a null
    // string below.
    if (ref.isNull()) return QStringLiteral("<unreadable>");
    const TagLib::PropertyMap properties = ref.file()->properties();
    const auto found = properties.find(key);
    if (found == properties.end() || found->second.isEmpty()) return {};
    // A property may hold several values; the first one is taken.
    return QString::fromStdWString(found->second.front().toWString());
}

// The values would betray any normalising on the way: padding around the title, a non-Latin album,
// a full date and a track number with a total. The editor reads the last two as 1999 and 3, while
// the file keeps "1999-04-01" and "3/12".
TagSpec fullTags() {
    TagSpec tags;
    tags.title = QStringLiteral("  Padded title  ");
    tags.artist = QStringLiteral("Artist");
    tags.album = QString::fromUtf8("Альбом");
    tags.date = QStringLiteral("1999-04-01");
    tags.trackNumber = QStringLiteral("3/12");
    return tags;
}

// Names the year alone. The other fields stay nullopt, which a write takes as "leave this tag as
// it is".
TrackTags yearOnly(std::int64_t year) {
    TrackTags tags;
    tags.year = year;
    return tags;
}

// The parameter is the file extension with its dot, so TagLib and the fixture maker see a
// different format in each run.
class TrackTagEditorTest : public ::testing::TestWithParam<const char*> {
protected:
    // file("bare") gives "bare.flac" or "bare.mp3" in the test's folder.
    QString file(const char* stem = "song") const {
        return dir_.filePath(QString::fromLatin1(stem) + QString::fromLatin1(GetParam()));
    }
    QTemporaryDir dir_;
};

TEST_P(TrackTagEditorTest, ReadsTheFiveTags) {
    ASSERT_TRUE(makeAudioFile(file(), fullTags()));
    EXPECT_EQ(TrackTagEditor::read(file()),
              (TrackTags{QStringLiteral("  Padded title  "), QStringLiteral("Artist"),
                         QString::fromUtf8("Альбом"), 1999, 3}));

    // Three outcomes are kept apart: a tagged file, a readable file without tags, which gives an
    // empty TrackTags, and a missing file, which gives nullopt.
    ASSERT_TRUE(makeAudioFile(file("bare"), TagSpec{}));
    EXPECT_EQ(TrackTagEditor::read(file("bare")), TrackTags{});
    EXPECT_EQ(TrackTagEditor::read(file("missing")), std::nullopt);
}

TEST_P(TrackTagEditorTest, AnEmptyChangeSetLeavesTheFileUntouched) {
    ASSERT_TRUE(makeAudioFile(file(), fullTags()));
    const QByteArray before = contentOf(file());
    // Equal bytes alone would not reveal a rewrite with the same content; the modification time
    // does.
    const QDateTime modified = QFileInfo(file()).lastModified();
    EXPECT_TRUE(TrackTagEditor::write(file(), TrackTags{}).ok());
    EXPECT_EQ(contentOf(file()), before);
    EXPECT_EQ(QFileInfo(file()).lastModified(), modified);
}

TEST_P(TrackTagEditorTest, OnlyTheNamedTagsAreWritten) {
    ASSERT_TRUE(makeAudioFile(file(), fullTags()));
    ASSERT_TRUE(TrackTagEditor::write(file(), yearOnly(2001)).ok());
    // Checked through TagLib rather than the editor, because the editor's reading would turn
    // "3/12" into 3 and hide the loss of the total.
    EXPECT_EQ(storedProperty(file(), "DATE"), QStringLiteral("2001"));
    EXPECT_EQ(storedProperty(file(), "TITLE"), QStringLiteral("  Padded title  "));
    EXPECT_EQ(storedProperty(file(), "TRACKNUMBER"), QStringLiteral("3/12"));
    EXPECT_EQ(storedProperty(file(), "ALBUM"), QString::fromUtf8("Альбом"));

    // The second edit builds on the first: title and track number change, and the year stays at
    // the 2001 written before.
    ASSERT_TRUE(
        TrackTagEditor::write(file(), TrackTags{QString::fromUtf8("Песня"), std::nullopt, std::nullopt, std::nullopt, 7}).ok());
    EXPECT_EQ(TrackTagEditor::read(file()), (TrackTags{QString::fromUtf8("Песня"), QStringLiteral("Artist"),
                                                       QString::fromUtf8("Альбом"), 2001, 7}));
}

TEST_P(TrackTagEditorTest, AMissingFileOrAFormatWithoutTagsFailsAndSaysWhy) {
    const auto missing = TrackTagEditor::write(file("missing"), yearOnly(1));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(TrackTagEditor::failureOf(missing.error()), TagWriteFailure::fileMissing);

    const QString text = dir_.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(testing::writeBytes(text, "not audio"));
    const auto refused = TrackTagEditor::write(text, yearOnly(1));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(TrackTagEditor::failureOf(refused.error()), TagWriteFailure::formatRefused);
    EXPECT_EQ(contentOf(text), QByteArray("not audio"));
}

// The write as a user without write access makes it: as root, in a child process of the
// "nobody" user; its exit code is the failure kind, 0 for success.
int writeAsUnprivilegedUser(const QString& path, const TrackTags& changes) {
    // Without root rights the permission bits already bind this process, so no child is needed.
    if (geteuid() != 0) {
        const auto result = TrackTagEditor::write(path, changes);
        return result.ok() ? 0 : result.error().code;
    }
    // Dropping root cannot be undone in this process, so it happens in a child and the test run
    // keeps its rights.
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: after setuid the process no longer has the right to change its
        // group. Exit code 100 tells that the drop itself failed.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        const auto result = TrackTagEditor::write(path, changes);
        // _exit skips the exit handlers and stdio buffers the child inherited, which would
        // otherwise run and be flushed a second time.
        _exit(result.ok() ? 0 : result.error().code);
    }
    int status = -1;
    waitpid(child, &status, 0);
    // A child ended by a signal gives -1, a value no exit status can have, since those run from 0
    // to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_P(TrackTagEditorTest, AReadOnlyFileIsRefusedAndLeftAsItWas) {
    ASSERT_TRUE(makeAudioFile(file(), fullTags()));
    // QTemporaryDir makes a folder that its owner alone may enter. Mode 0755 lets the other user
    // reach the file, so the refusal comes from the file's mode and not from a closed folder. When
    // the tests run without root, the folder is even writable, and a replacement by rename would
    // be possible.
    ASSERT_EQ(chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(file()).constData(), 0444), 0);
    const QByteArray before = contentOf(file());

    EXPECT_EQ(writeAsUnprivilegedUser(file(), TrackTags{QStringLiteral("New"), std::nullopt, std::nullopt, std::nullopt, std::nullopt}),
              int(TagWriteFailure::noPermission));
    EXPECT_EQ(contentOf(file()), before);
}

// The file alone is writable: an edit in place would succeed, a copy beside it cannot be made.
TEST_P(TrackTagEditorTest, AReadOnlyFolderIsRefusedAndTheFileLeftByteForByte) {
    ASSERT_TRUE(makeAudioFile(file(), fullTags()));
    const QByteArray before = contentOf(file());
    // The lambda ends the life of readOnly as soon as the write returns, so the checks below run
    // after the folder guard is gone.
    const auto result = [&] {
        const testing_support::UnchangeableFolder readOnly(dir_.path());
        EXPECT_TRUE(readOnly.made());
        return TrackTagEditor::write(file(), yearOnly(2001));
    }();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(TrackTagEditor::failureOf(result.error()), TagWriteFailure::noPermission);
    EXPECT_EQ(contentOf(file()), before);
}

TEST_P(TrackTagEditorTest, TheEditedFileKeepsItsPermissionsAndLeavesNothingBeside) {
    ASSERT_TRUE(makeAudioFile(file(), fullTags()));
    ASSERT_EQ(chmod(QFile::encodeName(file()).constData(), 0640), 0);
    ASSERT_TRUE(TrackTagEditor::write(file(), yearOnly(2001)).ok());
    EXPECT_EQ(storedProperty(file(), "DATE"), QStringLiteral("2001"));
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type, which
    // st_mode also holds.
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(file()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Hidden files are listed too, so a leftover working copy with a dotted name would be found.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(file()).fileName()});
}

// The name skips the dot, because GoogleTest allows just letters, digits and underscores in test
// names.
INSTANTIATE_TEST_SUITE_P(Formats, TrackTagEditorTest, ::testing::Values(".flac", ".mp3"),
                         [](const auto& info) { return std::string(info.param + 1); });

// Equal fields become nullopt, so a later write would leave them alone. Here "T" and 1999 match
// and drop out, "A" gives way to "B", 3 gives way to 4, and "Al" stays because the read tags had
// no album.
TEST(TrackTags, DifferenceKeepsOnlyWhatChanged) {
    const TrackTags asRead{QStringLiteral("T"), QStringLiteral("A"), std::nullopt, 1999, 3};
    EXPECT_EQ((TrackTags{QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("Al"), 1999, 4})
                  .differenceFrom(asRead),
              (TrackTags{std::nullopt, QStringLiteral("B"), QStringLiteral("Al"), std::nullopt, 4}));
    EXPECT_TRUE(asRead.differenceFrom(asRead).changesNothing());
}

}  // namespace
}  // namespace torvelina::library
