/*
 * Runs batch tag reading over three small audio files in a temporary folder and checks the
 * records, the number of files whose tags were read and the JSON index left behind. The fixture's
 * helper makes each pass with a fresh state, so only the index on disk links one pass to the next.
 * Tests run a pass, change an audio file, a cover or the index, then run again and see from the
 * read count which entries were still used. The pool thread test hands the state on in memory
 * instead, and the tests at the end check the tag text and year helpers alone.
 */
#include "app/features/library/data/tags/desktop_metadata_batch.h"
#include "tests/library/support/audio_fixture_files.h"
#include "tests/library/support/qt_printers.h"
#include "tests/library/support/tag_bytes.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace torvelina::library {
namespace {

using namespace torvelina::testing;
using nlohmann::json;

// Records come back in the order of paths_, so the tests address them by position: 0 is the WAV, 1
// the FLAC and 2 the MP3, which has neither date nor genre.
class TagWorker : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(art()));
        ASSERT_TRUE(makeAudioFile(music("A/1 one.wav"), {"One", "Ann", "First", "1999", "Jazz"}));
        ASSERT_TRUE(makeAudioFile(music("A/2 two.flac"), {"Two", "Ann", "First", "2001-05-04", "Rock"}));
        ASSERT_TRUE(makeAudioFile(music("B/3 three.mp3"), {"Three", "Bob", "Second", "", ""}));
        paths_ = {music("A/1 one.wav"), music("A/2 two.flac"), music("B/3 three.mp3")};
    }

    // The index files a pass wrote, and the audio files whose tags it read.
    void TearDown() override {
        // This has to happen before the fixture is destroyed, because dir_ then deletes the folder
        // with the index and the audio files.
        testing_support::keepFuzzSeedFiles("metadata_index", dir_.path().toStdString(), "metadata_index_v");
        for (const char* extension : {".wav", ".flac", ".mp3"})
            testing_support::keepFuzzSeedFiles("embedded_picture", dir_.path().toStdString(), extension);
    }

    QString music(const QString& relative) const { return dir_.filePath("music/" + relative); }
    QString art() const { return dir_.filePath("art"); }
    QString indexFile(bool folderMode = false) const {
        return art() + "/" + MetadataIndex::fileNameFor(folderMode);
    }

    struct Pass {
        std::vector<DesktopAudioMetadata> records;
        std::int64_t tagReads = 0;
        std::int64_t indexBytesWritten = 0;
    };
    // Makes one pass and returns its counts along with the records. Because the state is new,
    // tagReads covers this pass alone, and 0 means that every record came from the index on disk.
    // Callers read or edit that file right after the call, so it must be written by then.
    Pass run(ScanPass kind, bool preferFolderArt = false, std::optional<QString> legacy = std::nullopt) {
        MetadataPassState state;
        MetadataBatchInput input{art(), paths_, std::move(legacy), kind, preferFolderArt, true, {}};
        Pass pass;
        pass.records = readDesktopMetadataBatch(input, state).records;
        pass.tagReads = state.tagReads;
        pass.indexBytesWritten = state.index->bytesWritten();
        return pass;
    }

    // Gives a null value when the file cannot be opened, which is_object() tells apart from an
    // empty index. Broken JSON makes parse() throw, which fails the test.
    json index(bool folderMode = false) const {
        QFile f(indexFile(folderMode));
        if (!f.open(QIODevice::ReadOnly)) return json();
        return json::parse(f.readAll().toStdString());
    }
    std::vector<std::pair<std::string, json>> entries() const {
        std::vector<std::pair<std::string, json>> out;
        // Held in a local because items() only refers to the document; looping over
        // index().items() would leave it pointing at a destroyed temporary.
        const json document = index();
        for (const auto& [path, entry] : document.items()) out.emplace_back(path, entry);
        return out;
    }
    // Replaces the index of the default mode only. A failed ASSERT here leaves this helper but not
    // the calling test, which goes on with the failure recorded.
    void writeIndex(const json& document) const {
        ASSERT_TRUE(writeBytes(indexFile(), QByteArray::fromStdString(document.dump())));
    }

    QTemporaryDir dir_;
    QStringList paths_;
};

TEST_F(TagWorker, AFullPassReadsTagsAndASecondReadsNone) {
    const Pass first = run(ScanPass::full);
    EXPECT_EQ(first.tagReads, 3);
    ASSERT_EQ(first.records.size(), 3u);
    EXPECT_EQ(first.records[0].title, "One");
    EXPECT_EQ(first.records[0].artist, "Ann");
    EXPECT_EQ(first.records[0].album, "First");
    EXPECT_EQ(first.records[0].year, 1999);
    EXPECT_EQ(first.records[0].genre, "Jazz");
    EXPECT_EQ(first.records[0].durationInSeconds, 1);
    EXPECT_EQ(first.records[1].year, 2001);
    EXPECT_EQ(first.records[2].genre, std::nullopt);
    EXPECT_EQ(first.records[2].year, std::nullopt);

    const Pass second = run(ScanPass::full);
    EXPECT_EQ(second.tagReads, 0);
    EXPECT_EQ(second.records, first.records);
    EXPECT_EQ(second.indexBytesWritten, 0) << "an unchanged library rewrites no index";
}

// Compares raw text, since nlohmann::json sorts the keys of an object by name and a parsed
// document would hide their written order. Missing values are expected as explicit nulls.
TEST_F(TagWorker, TheIndexKeepsItsKeysInOrder) {
    run(ScanPass::lightweight);
    QFile f(indexFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    const QByteArray entry = "{\"modified\":";
    EXPECT_TRUE(text.startsWith("{\"" + QFile::encodeName(paths_[0]) + "\":" + entry));
    EXPECT_TRUE(
        text.contains(",\"light\":true,\"metadata\":{\"title\":\"One\",\"artist\":\"Ann\",\"album\":"
                      "\"First\",\"durationInSeconds\":1,\"albumArtPath\":null,\"genre\":\"Jazz\","
                      "\"year\":1999,\"discNumber\":null,\"trackNumber\":null}}"));
}

// Moving the time by five seconds leaves content and size alone, so the time by itself must cause
// the one read. That pass also stores the new time; otherwise the pass after the tag change would
// count 2 reads instead of 1.
TEST_F(TagWorker, AChangedSizeOrModificationTimeReadsTheFileAgain) {
    run(ScanPass::full);
    QFile file(paths_[1]);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(5),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(run(ScanPass::full).tagReads, 1);

    ASSERT_TRUE(writeTags(paths_[2], {"Three, longer now", "Bob", "Second", "", ""}));
    const Pass after = run(ScanPass::full);
    EXPECT_EQ(after.tagReads, 1);
    EXPECT_EQ(after.records[2].title, "Three, longer now");
}

// Follows entries from light to full, with read counts of 3, 0, 3 and 0. A light entry does not
// satisfy a full pass, but a full entry satisfies both kinds. The flags are left out of the JSON
// when they do not apply, hence the checks with contains().
TEST_F(TagWorker, LightAndFullEntriesFollowEachOther) {
    EXPECT_EQ(run(ScanPass::lightweight).tagReads, 3);
    for (const auto& [path, entry] : entries()) {
        EXPECT_EQ(entry.value("light", false), true) << path;
        EXPECT_FALSE(entry.contains("embChecked")) << path;
    }
    EXPECT_EQ(run(ScanPass::lightweight).tagReads, 0);

    // A full pass reads light entries again, with pictures.
    EXPECT_EQ(run(ScanPass::full).tagReads, 3);
    for (const auto& [path, entry] : entries()) {
        EXPECT_FALSE(entry.contains("light")) << path;
        EXPECT_EQ(entry.value("embChecked", false), true) << path;
    }
    // A lightweight pass then uses the full entries and keeps them full.
    EXPECT_EQ(run(ScanPass::lightweight).tagReads, 0);
    for (const auto& [path, entry] : entries()) {
        EXPECT_FALSE(entry.contains("light")) << path;
        EXPECT_EQ(entry.value("embChecked", false), true) << path;
    }
}

// The third pass is the real check: 0 reads show that the folder mode pass neither replaced nor
// removed the index of the default mode.
TEST_F(TagWorker, EachFolderArtModeKeepsItsOwnIndex) {
    EXPECT_EQ(run(ScanPass::full, false).tagReads, 3);
    EXPECT_EQ(run(ScanPass::full, true).tagReads, 3);
    EXPECT_EQ(run(ScanPass::full, false).tagReads, 0);
    EXPECT_TRUE(QFile::exists(indexFile(true)));
}

// Covers a field of the wrong type and an entry that is no object at all. Two reads, not three,
// show that the damage costs only the entries it touches.
TEST_F(TagWorker, ADamagedEntryIsReadAgainAndRepaired) {
    run(ScanPass::full);
    json document = index();
    document[paths_[0].toStdString()]["metadata"]["title"] = 5;
    document[paths_[1].toStdString()] = "not an entry";
    writeIndex(document);

    const Pass pass = run(ScanPass::full);
    EXPECT_EQ(pass.tagReads, 2);
    EXPECT_EQ(pass.records[0].title, "One");
    EXPECT_EQ(pass.records[1].title, "Two");
    EXPECT_EQ(index()[paths_[0].toStdString()]["metadata"]["title"], "One");
    EXPECT_EQ(run(ScanPass::full).tagReads, 0);
}

TEST_F(TagWorker, AnUnreadableIndexCountsAsEmpty) {
    ASSERT_TRUE(writeBytes(indexFile(), "[1, 2"));
    EXPECT_EQ(run(ScanPass::full).tagReads, 3);
    EXPECT_TRUE(index().is_object());
}

// The WAV and the FLAC carry the same picture and also have folder.jpg beside them. A light pass
// takes folder.jpg and saves nothing; a full pass prefers the embedded picture and stores it once,
// both records sharing the path. With folder art preferred, folder.jpg wins even in a full pass.
TEST_F(TagWorker, EmbeddedPicturesAreSavedOnceAndCoversBesideFilesFollowTheMode) {
    const QByteArray picture = noiseImage(40, 40, "jpg", 80, 7);
    TagSpec tags{"One", "Ann", "First", "", ""};
    tags.picture = picture;
    ASSERT_TRUE(writeTags(paths_[0], tags));
    tags.title = "Two";
    ASSERT_TRUE(writeTags(paths_[1], tags));
    ASSERT_TRUE(writeBytes(music("A/folder.jpg"), fakeJpeg()));

    const Pass light = run(ScanPass::lightweight);
    EXPECT_EQ(light.records[0].albumArtPath, music("A/folder.jpg"));
    EXPECT_EQ(light.records[2].albumArtPath, std::nullopt);
    EXPECT_EQ(QDir(art()).entryList({"cover_*"}).size(), 0);

    const Pass full = run(ScanPass::full);
    ASSERT_TRUE(full.records[0].albumArtPath.has_value());
    EXPECT_TRUE(full.records[0].albumArtPath->startsWith(art() + "/cover_"));
    EXPECT_EQ(full.records[1].albumArtPath, full.records[0].albumArtPath);
    EXPECT_EQ(QDir(art()).entryList({"cover_*"}).size(), 1);

    const Pass folderFirst = run(ScanPass::full, true);
    EXPECT_EQ(folderFirst.records[0].albumArtPath, music("A/folder.jpg"));
}

TEST_F(TagWorker, ACachedCoverBesideTheFileNeverCheckedForAPictureIsReadAgain) {
    run(ScanPass::full);
    TagSpec tags{"One", "Ann", "First", "", ""};
    tags.picture = noiseImage(40, 40, "png");
    tags.pictureMime = "image/png";
    ASSERT_TRUE(writeTags(paths_[0], tags));
    ASSERT_TRUE(writeBytes(music("A/cover.jpg"), fakeJpeg()));
    // This pass also brings the stored time and size up to date with the rewritten file. Without
    // it, the read counted below could come from the changed file rather than from the missing
    // embChecked.
    run(ScanPass::full);  // the new tags are read; the entry is now embChecked

    // An older index: the picture beside the file, no look at embedded pictures yet.
    json document = index();
    json& entry = document[paths_[0].toStdString()];
    entry.erase("embChecked");
    entry["metadata"]["albumArtPath"] = music("A/cover.jpg").toStdString();
    writeIndex(document);

    const Pass pass = run(ScanPass::full);
    EXPECT_EQ(pass.tagReads, 1);
    ASSERT_TRUE(pass.records[0].albumArtPath.has_value());
    // The file beside the audio is a .jpg and the embedded picture a PNG, so the ending tells
    // which of the two was used.
    EXPECT_TRUE(pass.records[0].albumArtPath->endsWith(".png"));
}

// The MP3 keeps its time and size here, so only the missing cover can make its entry unusable. The
// other two entries have no cover and stay in use.
TEST_F(TagWorker, ACachedRecordWhoseCoverVanishedIsReadAgain) {
    ASSERT_TRUE(writeBytes(music("B/cover.png"), fakePng()));
    EXPECT_EQ(run(ScanPass::lightweight).records[2].albumArtPath, music("B/cover.png"));
    ASSERT_TRUE(QFile::remove(music("B/cover.png")));
    const Pass pass = run(ScanPass::lightweight);
    EXPECT_EQ(pass.tagReads, 1);
    EXPECT_EQ(pass.records[2].albumArtPath, std::nullopt);
}

TEST_F(TagWorker, AFileTheTagReaderRefusesStillGetsACover) {
    const QByteArray picture = fakeJpeg(64, 'd');
    const QByteArray tag =
        id3Tag(3, 0, id3Frame(3, "APIC", apicContent("image/jpeg", 3, 0, QByteArray(1, '\0'), picture)));
    // The header takes 4 + 3 * 8 = 28 bytes and the filler 100, so the ID3 tag starts at byte 128,
    // the last number written in the header.
    ASSERT_TRUE(writeBytes(music("C/x.dsf"),
                           QByteArray("DSD ") + le64(28) + le64(0) + le64(128) + QByteArray(100, 'd') + tag));
    ASSERT_TRUE(writeBytes(music("C/cover.jpg"), fakeJpeg(64, 'c')));
    paths_ = {music("C/x.dsf")};

    const Pass light = run(ScanPass::lightweight);
    EXPECT_EQ(light.records[0].title, std::nullopt);
    EXPECT_EQ(light.records[0].durationInSeconds, 0);
    EXPECT_EQ(light.records[0].albumArtPath, music("C/cover.jpg"));

    const Pass full = run(ScanPass::full);
    ASSERT_TRUE(full.records[0].albumArtPath.has_value());
    EXPECT_TRUE(full.records[0].albumArtPath->startsWith(art() + "/cover_"));
    EXPECT_EQ(run(ScanPass::full, true).records[0].albumArtPath, music("C/cover.jpg"));
}

// The entry names a cover in the old folder, which does not exist, while a file of the same name
// lies in the new one. Given the old folder, the pass maps the path to the new place before the
// cover can count as vanished, so no tags are read, and it saves the new path.
TEST_F(TagWorker, CoversUnderTheMovedArtworkFolderAreServedFromItsNewPlace) {
    run(ScanPass::full);
    const QString legacy = dir_.filePath("old/album_art");
    ASSERT_TRUE(writeBytes(art() + "/cover_moved.jpg", fakeJpeg()));
    json document = index();
    document[paths_[2].toStdString()]["metadata"]["albumArtPath"] =
        (legacy + "/cover_moved.jpg").toStdString();
    writeIndex(document);

    const Pass pass = run(ScanPass::full, false, legacy);
    EXPECT_EQ(pass.tagReads, 0);
    EXPECT_EQ(pass.records[2].albumArtPath, art() + "/cover_moved.jpg");
    EXPECT_EQ(index()[paths_[2].toStdString()]["metadata"]["albumArtPath"],
              (art() + "/cover_moved.jpg").toStdString());
}

TEST_F(TagWorker, OlderIndexFilesAreDeleted) {
    ASSERT_TRUE(writeBytes(art() + "/metadata_index_v3.json", "{}"));
    ASSERT_TRUE(writeBytes(art() + "/metadata_index_v9_folder.json", "{}"));
    ASSERT_TRUE(writeBytes(art() + "/metadata_index_v11.json", "{}"));
    run(ScanPass::lightweight);
    EXPECT_FALSE(QFile::exists(art() + "/metadata_index_v3.json"));
    EXPECT_FALSE(QFile::exists(art() + "/metadata_index_v9_folder.json"));
    EXPECT_TRUE(QFile::exists(art() + "/metadata_index_v11.json"));
}

TEST_F(TagWorker, RunsOnAPoolThreadAndCarriesTheIndexOn) {
    MetadataBatchInput input{art(), paths_, std::nullopt, ScanPass::full, false, false, {}};
    MetadataBatchResult first =
        testing_support::runTask(readDesktopMetadataBatchInBackground(input, MetadataPassState{}));
    EXPECT_EQ(first.pass.tagReads, 3);
    EXPECT_FALSE(QFile::exists(indexFile())) << "three changes are not yet worth a write";
    MetadataBatchResult second =
        testing_support::runTask(readDesktopMetadataBatchInBackground(input, std::move(first.pass)));
    // The count travels with the state: 3 from the first batch plus 0 from this one. With no index
    // on disk yet, the entries can only have come from the state handed on, and finishing the pass
    // is what writes them.
    EXPECT_EQ(second.pass.tagReads, 3);
    finishMetadataPass(second.pass);
    EXPECT_EQ(index().size(), 3u);
}

struct CleaningCase {
    const char* in;
    std::optional<const char*> out;
};

TEST(CleanDesktopTag, NormalisesWhiteSpaceAndDropsUnreadableTexts) {
    const CleaningCase cases[] = {
        {"  Song  Name ", "Song Name"},  {"Song\tand\nmore", "Song and more"},
        {"   ", std::nullopt},           {"", std::nullopt},
        {"Song ??? Name", std::nullopt}, {"Why??", "Why??"},
    };
    for (const auto& c : cases) {
        const auto cleaned = cleanDesktopTag(QString::fromUtf8(c.in));
        if (c.out) {
            EXPECT_EQ(cleaned, QString::fromUtf8(*c.out)) << c.in;
        } else {
            EXPECT_EQ(cleaned, std::nullopt) << c.in;
        }
    }
    // The NUL is added as a QChar because inside a C string literal it would end the text. It is
    // removed without leaving a space.
    EXPECT_EQ(cleanDesktopTag(QString("A") + QChar(u'\0') + "B"), "AB");
}

// The four digits must open the text and not run on into a fifth: "2020-05-01" gives 2020, but
// "20201" and "May 2020" give nothing.
TEST(YearOfTagDate, TakesFourDigitYearsOnly) {
    EXPECT_EQ(yearOfTagDate("1999"), 1999);
    EXPECT_EQ(yearOfTagDate("2020-05-01"), 2020);
    EXPECT_EQ(yearOfTagDate("0"), std::nullopt);
    EXPECT_EQ(yearOfTagDate("20201"), std::nullopt);
    EXPECT_EQ(yearOfTagDate("999"), std::nullopt);
    EXPECT_EQ(yearOfTagDate("May 2020"), std::nullopt);
}

}  // namespace
}  // namespace torvelina::library
