/*
 * Tests a keyed record store that appends frames to one file per box, down to the exact bytes.
 * Many tests follow the same path: a store writes through a box, both are destroyed at the end of
 * a scope, then a new store opens the folder again so that values come from the file and not from
 * memory. Between the two, some tests cut or alter the bytes to see what opening repairs or
 * refuses. Later frames win over earlier ones with the same key, and the counts of superseded
 * frames decide when the file is compacted.
 */
#include "app/core/storage/record_box.h"
#include "app/core/storage/byte_buffer.h"
#include "app/core/storage/crc32.h"
#include "app/core/storage/record_store.h"
#include "app/core/storage/typed_box.h"
#include "tests/app/support/box_test_support.h"
#include "tests/app/support/recording_log_output.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>

namespace torvelina::store {
namespace {

using testing::readFileBytes;
using testing::sampleTrackModel;
using testing::writeFileBytes;

class RecordBoxTest : public ::testing::Test {
protected:
    // Without a usable temporary folder the paths below would mean nothing, so the test stops
    // here.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Runs while dir_ still exists; the destructor of the temporary folder deletes the box files.
    void TearDown() override { testing::keepBoxFilesAsFuzzSeeds(dir_.path()); }

    // A new store on the same folder plays the part of a new program start. The adapters are
    // registered before any box is opened, because both reading and writing of record objects need
    // them.
    std::unique_ptr<RecordStore> makeStore() {
        auto store = std::make_unique<RecordStore>(dir_.path());
        testing::registerApplicationAdapters(*store);
        return store;
    }
    // Returns null on failure. GoogleTest's ASSERT macros work only in functions that return void,
    // so a failed open is reported with EXPECT and the caller must be ready for the null.
    std::shared_ptr<RecordBox> openBox(RecordStore& store, const QString& name) {
        auto opened = store.openBox(name);
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.errorMessage());
        return opened.ok() ? opened.value() : nullptr;
    }
    // The name is used as given, while a box keeps its files under the lowercase name. Callers
    // therefore pass lowercase here, even for a box opened as "Example".
    QString dataPath(const QString& name) const {
        return dir_.path() + "/" + name + BoxFiles::kDataExtension;
    }

    QTemporaryDir dir_;
};

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// The nine digits are the standard check input for CRC-32. The length is passed without the
// closing zero byte, and empty input gives 0 even with a null pointer.
TEST(Crc32, MatchesTheIeeeCheckValue) {
    const char* text = "123456789";
    EXPECT_EQ(crc32(reinterpret_cast<const unsigned char*>(text), 9), 0xCBF43926U);
    EXPECT_EQ(crc32(nullptr, 0), 0U);
}

// The first length, hex 13, is 19 bytes: 4 for the length itself, 5 for the key, 6 for the value
// and 4 for the checksum. The key is a kind byte 01, its length 03 and "abc"; the value is tag 04,
// a four-byte length and "x". A deletion is the same frame without a value, so 4 + 5 + 4 gives 13,
// hex 0D. Lengths are stored low byte first.
TEST_F(RecordBoxTest, FramesOfAPutAndADeletionAreByteExact) {
    auto store = makeStore();
    auto box = openBox(*store, "Example");
    ASSERT_TRUE(box->put(BoxKey("abc"), RecordValue("x")).ok());
    ASSERT_TRUE(box->deleteKey(BoxKey("abc")).ok());
    EXPECT_EQ(readFileBytes(dataPath("example")), hex("13000000 0103616263 040100000078 E364D233"
                                                      "0D000000 0103616263 77EDF6F2"));
}

// Texts are written as their byte length and UTF-8, whether all ASCII or not, and a lone
// surrogate as UTF-8 writes it.
TEST(ByteWriter, TextsAreLengthThenUtf8) {
    const QString texts[] = {QString(),
                             QStringLiteral("abc"),
                             QStringLiteral("a\u00e9"),
                             QStringLiteral("\u007f\u0080"),
                             QStringLiteral("Радио \u20ac"),
                             QString(QChar(0xd800)) + QStringLiteral("x")};
    for (const QString& text : texts) {
        std::vector<unsigned char> bytes;
        ByteWriter(bytes).writeText(text);
        const QByteArray utf8 = text.toUtf8();
        // The length takes four bytes, low byte first. All texts here are shorter than 256 bytes,
        // so the size fits the first byte and the others are zero.
        std::vector<unsigned char> expected = {std::uint8_t(utf8.size()), 0, 0, 0};
        expected.insert(expected.end(), utf8.begin(), utf8.end());
        EXPECT_EQ(bytes, expected) << text.toStdString();
    }
}

TEST_F(RecordBoxTest, EmptyAndMissingFilesOpenAsEmptyBoxes) {
    ASSERT_TRUE(writeFileBytes(dataPath("empty"), {}));
    auto store = makeStore();
    EXPECT_TRUE(openBox(*store, "empty")->isEmpty());
    EXPECT_TRUE(openBox(*store, "missing")->isEmpty());
    // Opening is enough to create the data file and the lock file; no write is needed.
    EXPECT_TRUE(QFile::exists(dataPath("missing")));
    EXPECT_TRUE(QFile::exists(dir_.path() + "/missing" + BoxFiles::kLockExtension));
}

TEST_F(RecordBoxTest, ValuesRoundTripThroughTheFile) {
    // One value for each kind that can be stored. The byte array is given its length explicitly
    // because its first byte is zero, where a C string would end.
    const QList<std::pair<QString, RecordValue>> cases = {
        {"null", RecordValue()},
        {"int", RecordValue(std::int64_t(-42))},
        {"double", RecordValue(6.0)},
        {"bool", RecordValue(true)},
        {"text", RecordValue(QStringLiteral("Радио"))},
        {"bytes", RecordValue(QByteArray("\x00\x01\xff", 3))},
        {"ints", RecordValue(QList<std::int64_t>{1, 2, 3})},
        {"doubles", RecordValue(QList<double>{0.5, -1.25})},
        {"bools", RecordValue(QList<bool>{true, false})},
        {"texts", RecordValue(QStringList{"a", "ü"})},
        {"any", RecordValue(RecordValue::List{RecordValue(), RecordValue(1), RecordValue("z")})},
        {"map", RecordValue(RecordValue::Map{{RecordValue(60), RecordValue(1.5)}})},
        {"links", RecordValue(RecordLinks{"tracks", {BoxKey("a"), BoxKey::fromInt(7)}})},
        {"date", RecordValue(StoredDateTime{1700000000123, true, false})},
        {"legacy", RecordValue(StoredDateTime{1700000000123, false, true})},
        {"big", RecordValue(BigIntegerText{"123456789012345678901234567890"})},
    };
    {
        // The scope destroys the box and its store before the next store opens the same files, so
        // the reads below come from disk.
        auto store = makeStore();
        auto box = openBox(*store, "values");
        for (const auto& [key, value] : cases)
            ASSERT_TRUE(box->put(BoxKey(key), value).ok()) << key.toStdString();
    }
    auto store = makeStore();
    auto box = openBox(*store, "values");
    for (const auto& [key, value] : cases) {
        const RecordValue* read = box->get(BoxKey(key));
        ASSERT_NE(read, nullptr) << key.toStdString();
        // The index tells which alternative the value holds, so this catches a change of type,
        // such as a double coming back as an integer. A few of the contents are compared after the
        // loop.
        EXPECT_EQ(read->storage().index(), value.storage().index()) << key.toStdString();
    }
    EXPECT_EQ(*box->get(BoxKey("text"))->get<QString>(), QStringLiteral("Радио"));
    EXPECT_EQ(*box->get(BoxKey("double"))->get<double>(), 6.0);
    EXPECT_EQ(box->get(BoxKey("date"))->get<StoredDateTime>()->msSinceEpoch, 1700000000123);
    EXPECT_TRUE(box->get(BoxKey("legacy"))->get<StoredDateTime>()->legacyLocal);
    EXPECT_EQ(box->get(BoxKey("links"))->get<RecordLinks>()->keys.size(), 2);
}

// The order does not depend on insertion: integers by value, 2 before 9, then texts, "B" (66)
// before "b" (98).
TEST_F(RecordBoxTest, KeysListIntegersFirstThenTextsByCodeUnits) {
    auto store = makeStore();
    auto box = openBox(*store, "order");
    ASSERT_TRUE(
        box->putAll({{BoxKey("b"), 1}, {BoxKey::fromInt(9), 2}, {BoxKey("B"), 3}, {BoxKey::fromInt(2), 4}})
            .ok());
    const auto keys = box->keys();
    ASSERT_EQ(keys.size(), 4U);
    EXPECT_EQ(keys[0], BoxKey::fromInt(2));
    EXPECT_EQ(keys[1], BoxKey::fromInt(9));
    EXPECT_EQ(keys[2], BoxKey("B"));
    EXPECT_EQ(keys[3], BoxKey("b"));
}

TEST_F(RecordBoxTest, DatesKeepWholeMillisecondsRoundedTowardThePast) {
    // 1969-12-31 23:59:59.9995 UTC is stored as -1 ms.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC);
    EXPECT_EQ(StoredDateTime::fromQDateTime(date).msSinceEpoch, -1);
    {
        auto store = makeStore();
        ASSERT_TRUE(openBox(*store, "dates")->put(BoxKey("d"), StoredDateTime::fromQDateTime(date)).ok());
    }
    auto store = makeStore();
    const auto* read = openBox(*store, "dates")->get(BoxKey("d"))->get<StoredDateTime>();
    EXPECT_EQ(read->msSinceEpoch, -1);
    // The UTC mark is stored along with the moment; without it the same count could be shown as
    // local time.
    EXPECT_TRUE(read->isUtc);
}

// A double has 53 bits of precision, so 9007199254740993 is the first positive integer it cannot
// hold and becomes 9007199254740992. The value still comes back as an integer, but larger numbers
// that must stay exact need another form, such as text.
TEST_F(RecordBoxTest, IntegersBeyondTwoToThe53ComeBackRounded) {
    const std::int64_t big = (std::int64_t(1) << 53) + 1;
    {
        auto store = makeStore();
        ASSERT_TRUE(openBox(*store, "ints")->put(BoxKey("i"), RecordValue(big)).ok());
    }
    auto store = makeStore();
    EXPECT_EQ(*openBox(*store, "ints")->get(BoxKey("i"))->get<std::int64_t>(), std::int64_t(1) << 53);
}

// One to three bytes are too few even for the four-byte length of a frame, so nothing can be read
// from them. Opening drops them from the file itself, otherwise the next frame would be appended
// behind them and could not be found.
TEST_F(RecordBoxTest, StrayTailBytesAreCutAway) {
    for (const QByteArray& stray :
         {QByteArray("\x01", 1), QByteArray("\x01\x02", 2), QByteArray("\x01\x02\x03", 3)}) {
        // Each length of tail gets a box of its own, so no case starts from the files of another.
        const QString name = QStringLiteral("stray%1").arg(stray.size());
        {
            auto store = makeStore();
            ASSERT_TRUE(openBox(*store, name)->put(BoxKey("k"), RecordValue(1)).ok());
        }
        const QByteArray good = readFileBytes(dataPath(name));
        ASSERT_TRUE(writeFileBytes(dataPath(name), good + stray));
        auto store = makeStore();
        auto box = openBox(*store, name);
        EXPECT_TRUE(box->containsKey(BoxKey("k")));
        EXPECT_EQ(readFileBytes(dataPath(name)), good);
    }
}

// A crash can stop the write of a batch after any of its bytes: every cut keeps every record
// written before the batch, and the box opens.
TEST_F(RecordBoxTest, ACutAtAnyByteOfTheLastBatchKeepsEveryEarlierRecord) {
    QByteArray beforeBatch;
    QByteArray whole;
    {
        auto store = makeStore();
        auto box = openBox(*store, "crash");
        ASSERT_TRUE(box->put(BoxKey("first"), RecordPtr(sampleTrackModel("/music/a.flac"))).ok());
        ASSERT_TRUE(box->put(BoxKey("second"), RecordValue(2.5)).ok());
        // The size at this point is the limit below which no cut may take the file.
        beforeBatch = readFileBytes(dataPath("crash"));
        ASSERT_TRUE(box->putAll({{BoxKey("third"), RecordPtr(sampleTrackModel("/music/c.flac"))},
                                 {BoxKey("first"), RecordValue("replaced")},
                                 {BoxKey("fourth"), RecordValue(4)}})
                        .ok());
        whole = readFileBytes(dataPath("crash"));
    }
    // The first cut removes the whole batch and the last one leaves out only its final byte.
    for (qsizetype cut = beforeBatch.size(); cut < whole.size(); ++cut) {
        ASSERT_TRUE(writeFileBytes(dataPath("crash"), whole.left(cut)));
        auto store = makeStore();
        auto box = openBox(*store, "crash");
        ASSERT_NE(box, nullptr) << "cut at " << cut;
        // Only the presence of "first" is checked: whether it holds the track or "replaced"
        // depends on where the cut falls.
        ASSERT_TRUE(box->containsKey(BoxKey("first"))) << "cut at " << cut;
        EXPECT_TRUE(box->containsKey(BoxKey("second"))) << "cut at " << cut;
        EXPECT_GE(readFileBytes(dataPath("crash")).size(), beforeBatch.size());
    }
}

// One flipped byte in record 3 of 10: the repair keeps the whole damaged file aside first, says
// so in the log, and keeps every record that holds, those behind the damage included.
TEST_F(RecordBoxTest, AChecksumMismatchInTheMiddleKeepsACopyAsideAndEveryRecordThatHolds) {
    constexpr std::int64_t kNow = 1700000000123;
    std::vector<qint64> offsets;
    {
        auto store = makeStore();
        auto box = openBox(*store, "mid");
        for (int i = 1; i <= 10; ++i) {
            // The offset before a put is where its frame starts, so offsets[2] is the start of
            // record 3 and offsets[3] its end.
            offsets.push_back(box->writeOffset());
            ASSERT_TRUE(box->put(BoxKey(QStringLiteral("r%1").arg(i)), RecordValue(i)).ok());
        }
    }
    QByteArray damaged = readFileBytes(dataPath("mid"));
    // In this frame bytes 0 to 3 are the length, 4 the key kind, 5 the key length and 6 and 7 the
    // key "r3", so byte 8 is the type tag of the value. The length stays right and only the
    // checksum gives the damage away.
    damaged[offsets[2] + 8] = char(damaged[offsets[2] + 8] ^ 0x40);  // inside record 3
    ASSERT_TRUE(writeFileBytes(dataPath("mid"), damaged));
    // A copy left by an earlier repair in the same millisecond is never overwritten.
    const QString earlier = dataPath("mid") + ".broken-" + QString::number(kNow);
    ASSERT_TRUE(writeFileBytes(earlier, "earlier"));

    auto log = std::make_shared<testing::RecordingLogOutput>();
    const auto previous = Log::output();
    // The recorder has to be in place before the box opens, because the repair runs and reports
    // during the open.
    Log::setOutput(log);
    // A fixed clock makes the name of the copy predictable and lets it collide with the file made
    // above.
    RecordStore store(dir_.path(), [] { return kNow; });
    testing::registerApplicationAdapters(store);
    auto box = openBox(store, "mid");
    Log::setOutput(previous);

    ASSERT_NE(box, nullptr);
    std::vector<BoxKey> kept;
    // Text keys sort character by character, so "r10" comes right after "r1" and before "r2". Only
    // "r3" is missing.
    for (int i : {1, 10, 2, 4, 5, 6, 7, 8, 9}) kept.push_back(BoxKey(QStringLiteral("r%1").arg(i)));
    EXPECT_EQ(box->keys(), kept);
    const qint64 frame3 = offsets[3] - offsets[2];
    // The repaired file is the damaged one with exactly the bytes of frame 3 taken out; the other
    // frames are not rewritten in another form.
    EXPECT_EQ(readFileBytes(dataPath("mid")), damaged.left(offsets[2]) + damaged.mid(offsets[3]));
    EXPECT_EQ(readFileBytes(earlier), QByteArray("earlier"));
    // The name for kNow is taken, so the copy moves on to the next number, 1700000000124.
    const QString copy = dataPath("mid") + ".broken-" + QString::number(kNow + 1);
    EXPECT_EQ(box->repairCopyPath(), copy);
    // The copy has to hold the bytes from before the repair, the broken frame included, because
    // the box itself loses them.
    EXPECT_EQ(readFileBytes(copy), damaged);
    EXPECT_EQ(box->repairDroppedBytes(), frame3);
    EXPECT_TRUE(log->text().contains(copy)) << log->text().toStdString();
    EXPECT_TRUE(log->text().contains(QString::number(frame3))) << log->text().toStdString();
}

// Damage at the first, a middle and the last frame, and two damaged spans at once: every frame
// outside the damage is read, the box takes new records after the repair, and a second open
// finds nothing more to repair.
TEST_F(RecordBoxTest, TheRepairReadsOnBehindEveryDamagedSpan) {
    struct Case {
        const char* name;
        std::vector<int> damagedRecords;  // 0-based, each gets one flipped byte
        bool tornTail;                    // the last record cut short as by a crash mid-write
    };
    const Case cases[] = {{"first", {0}, false},  {"middle", {4}, false},   {"last", {9}, false},
                          {"two", {2, 6}, false}, {"adjacent", {3, 4}, false}, {"torn", {}, true},
                          {"both", {1}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string box = std::string("span_") + c.name;
        std::vector<qint64> offsets;
        {
            auto store = makeStore();
            auto opened = openBox(*store, box.c_str());
            for (int i = 0; i < 10; ++i) {
                offsets.push_back(opened->writeOffset());
                ASSERT_TRUE(opened->put(BoxKey::fromInt(i), RecordValue(QStringLiteral("value %1").arg(i))).ok());
            }
            offsets.push_back(opened->writeOffset());
        }
        QByteArray bytes = readFileBytes(dataPath(box.c_str()));
        // Byte 6 lies behind the four length bytes, so the frame keeps its length and fails by its
        // checksum.
        for (int r : c.damagedRecords) bytes[offsets[r] + 6] = char(bytes[offsets[r] + 6] ^ 0x01);
        // Three bytes off the end leave the last frame with a single byte of its checksum.
        if (c.tornTail) bytes.chop(3);
        ASSERT_TRUE(writeFileBytes(dataPath(box.c_str()), bytes));

        auto store = makeStore();
        auto opened = openBox(*store, box.c_str());
        ASSERT_NE(opened, nullptr);
        // The keys are integers, so ascending order here matches the order keys() gives. For
        // "both", record 1 is damaged and record 9 torn, which leaves eight.
        std::vector<BoxKey> expected;
        for (int i = 0; i < 10; ++i) {
            const bool lost = std::find(c.damagedRecords.begin(), c.damagedRecords.end(), i) != c.damagedRecords.end() ||
                              (c.tornTail && i == 9);
            if (!lost) expected.push_back(BoxKey::fromInt(i));
        }
        EXPECT_EQ(opened->keys(), expected);
        for (const BoxKey& key : expected) EXPECT_NE(opened->get(key), nullptr);
        // A torn last record also counts as damage that leaves a copy aside.
        EXPECT_FALSE(opened->repairCopyPath().isEmpty());
        ASSERT_TRUE(opened->put(BoxKey::fromInt(42), RecordValue(42)).ok());
        // The box handle and then the store are released so that the next store opens the files
        // anew and does not meet a box still in use.
        opened.reset();
        store.reset();

        auto again = makeStore();
        auto reopened = openBox(*again, box.c_str());
        ASSERT_NE(reopened, nullptr);
        // An empty path means that this open had nothing to repair. The new record had to land
        // right behind the last whole frame for that.
        EXPECT_TRUE(reopened->repairCopyPath().isEmpty()) << "the repaired box was damaged again";
        // The one on top is the record with key 42, written after the repair.
        EXPECT_EQ(reopened->length(), expected.size() + 1);
    }
}

TEST_F(RecordBoxTest, AFrameWithAGoodChecksumButAnUnknownTagFailsTheOpenAndIsNotTruncated) {
    // Length 12, text key "k", tag 19, checksum.
    QByteArray frame = hex("0C000000 01016B 13");
    // The checksum covers everything in front of it, the length included: eight bytes here. It is
    // appended low byte first.
    const std::uint32_t crc = crc32(reinterpret_cast<const unsigned char*>(frame.constData()), 8);
    for (int i = 0; i < 4; ++i) frame.append(char((crc >> (8 * i)) & 0xFF));
    ASSERT_TRUE(writeFileBytes(dataPath("tag19"), frame));
    auto store = makeStore();
    auto opened = store->openBox("tag19");
    ASSERT_FALSE(opened.ok());
    // A checksum that holds means the frame is whole and only its type is unknown to this store.
    // Cutting it off as damage would destroy a record that a store with the right adapter could
    // read.
    EXPECT_EQ(opened.errorMessage(),
              "Cannot read, unknown typeId: 19. Did you forget to register an adapter?");
    EXPECT_EQ(readFileBytes(dataPath("tag19")), frame);
    // A failed open has to take its lock file away again.
    EXPECT_FALSE(QFile::exists(dir_.path() + "/tag19" + BoxFiles::kLockExtension));
}

// A deletion frame is needed only to hide an earlier frame of the key. Without one the file does
// not grow.
TEST_F(RecordBoxTest, DeletingAbsentKeysWritesNothing) {
    auto store = makeStore();
    auto box = openBox(*store, "del");
    ASSERT_TRUE(box->deleteAll({BoxKey("nothing"), BoxKey::fromInt(3)}).ok());
    EXPECT_EQ(box->writeOffset(), 0);
    EXPECT_EQ(readFileBytes(dataPath("del")).size(), 0);
}

// Two conditions must hold together. 60 superseded frames are never enough, not even against one
// live record, and 61 must also be a large enough share: against 400 live it is 15.25 percent and
// compacts, against 407 it is 14.99 percent and does not. With no live record at all, 61 still
// compacts.
TEST(RecordBoxCompactionRule, ThresholdsAsATable) {
    struct Case {
        std::int64_t superseded;
        std::size_t live;
        bool compacts;
    };
    const Case cases[] = {{61, 400, true}, {60, 400, false}, {61, 407, false},
                          {60, 1, false},  {61, 0, true},    {0, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(RecordBox::shouldCompact(c.superseded, c.live), c.compacts)
            << c.superseded << "/" << c.live;
    }
}

// A large box is read on several threads, and texts met again are handed out shared: texts of
// one length that differ only in their last characters, repeated ones, non-ASCII and empty ones
// must all come back exactly as stored.
TEST_F(RecordBoxTest, ALargeBoxReadOnSeveralThreadsGivesBackEveryText) {
    // The numbers run from 10000 to 29999, so all track texts have the same length and differ only
    // in their last digits. Seven records in a row share an album text, three Cyrillic texts
    // repeat throughout, and each record holds its track text twice.
    constexpr int kRecords = 20000;
    const auto textsOf = [](int i) {
        return QStringList{QStringLiteral("Album %1").arg(10000 + i / 7),
                           QStringLiteral("Track %1").arg(10000 + i), QStringLiteral("Трек %1").arg(i % 3),
                           QString(), QStringLiteral("Track %1").arg(10000 + i)};
    };
    {
        auto store = makeStore();
        auto box = openBox(*store, "texts");
        std::vector<RecordBox::KeyedValue> entries;
        for (int i = 0; i < kRecords; ++i)
            entries.emplace_back(BoxKey::fromInt(std::uint32_t(i)), RecordValue(textsOf(i)));
        // A single batch writes all records at once instead of 20000 separate writes.
        ASSERT_TRUE(box->putAll(entries).ok());
    }
    auto store = makeStore();
    auto box = openBox(*store, "texts");
    ASSERT_EQ(box->length(), std::size_t(kRecords));
    for (int i = 0; i < kRecords; ++i) {
        const RecordValue* read = box->get(BoxKey::fromInt(std::uint32_t(i)));
        ASSERT_NE(read, nullptr) << i;
        ASSERT_NE(read->get<QStringList>(), nullptr) << i;
        // Whole lists are compared, so a text shared wrongly between two records shows up, and
        // ASSERT stops at the first record that differs.
        ASSERT_EQ(*read->get<QStringList>(), textsOf(i)) << i;
    }
}

// Keys out of order, and a key stored twice in one batch: the later value holds, in memory and
// read back, and the earlier one counts as superseded.
TEST_F(RecordBoxTest, AKeyStoredTwiceInOneBatchKeepsTheLaterValue) {
    {
        auto store = makeStore();
        auto box = openBox(*store, "twice");
        ASSERT_TRUE(box->putAll({{BoxKey("m"), RecordValue(1)},
                                 {BoxKey("b"), RecordValue(2)},
                                 {BoxKey("m"), RecordValue(3)},
                                 {BoxKey::fromInt(9), RecordValue(4)}})
                        .ok());
        // Four entries make three live keys, and the first frame of "m" is the one superseded.
        EXPECT_EQ(box->supersededCount(), 1);
        EXPECT_EQ(*box->get(BoxKey("m"))->get<std::int64_t>(), 3);
    }
    auto store = makeStore();
    auto box = openBox(*store, "twice");
    EXPECT_EQ(box->length(), 3U);
    // The count is not stored but comes out again as the frames are read, so it must agree with
    // the one kept while writing.
    EXPECT_EQ(box->supersededCount(), 1);
    EXPECT_EQ(*box->get(BoxKey("m"))->get<std::int64_t>(), 3);
    EXPECT_EQ(*box->get(BoxKey("b"))->get<std::int64_t>(), 2);
    EXPECT_EQ(*box->get(BoxKey::fromInt(9))->get<std::int64_t>(), 4);
}

// The second pass supersedes 100 frames against 100 live ones, which is past both thresholds, so
// compaction runs inside that putAll.
TEST_F(RecordBoxTest, StoringEveryKeyAgainCompactsToOneFramePerLiveKey) {
    auto store = makeStore();
    auto box = openBox(*store, "compact");
    std::vector<RecordBox::KeyedValue> entries;
    for (int i = 0; i < 100; ++i) entries.emplace_back(BoxKey(QString::number(i)), RecordValue(i));
    ASSERT_TRUE(box->putAll(entries).ok());
    const std::int64_t onePass = box->writeOffset();
    ASSERT_TRUE(box->putAll(entries).ok());
    EXPECT_EQ(box->compactionCount(), 1);
    EXPECT_EQ(box->supersededCount(), 0);
    // The write position has to follow the smaller file. Left at its old value, the next frame
    // would be written beyond the end.
    EXPECT_EQ(box->writeOffset(), onePass);
    EXPECT_EQ(readFileBytes(dataPath("compact")).size(), onePass);
    // The compaction file takes the place of the box file, so nothing may be left under its own
    // name.
    EXPECT_FALSE(QFile::exists(dir_.path() + "/compact" + BoxFiles::kCompactionExtension));
    box.reset();
    store.reset();
    auto reopened = makeStore();
    EXPECT_EQ(openBox(*reopened, "compact")->length(), 100U);
}

TEST_F(RecordBoxTest, AFailedCompactionStillReportsTheStoredWrite) {
    auto store = makeStore();
    auto box = openBox(*store, "nocompact");
    // A folder where the compaction file would go makes the compaction fail.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("nocompact") + BoxFiles::kCompactionExtension));
    std::vector<RecordBox::KeyedValue> entries;
    for (int i = 0; i < 100; ++i) entries.emplace_back(BoxKey(QString::number(i)), RecordValue(i));
    ASSERT_TRUE(box->putAll(entries).ok());
    // The entries are in the box file before compaction is tried, so its failure must not turn a
    // stored write into a failed one. The error is kept aside in lastCompactionError.
    const auto second = box->putAll(entries);
    EXPECT_TRUE(second.ok());
    EXPECT_TRUE(box->compactionDisabled());
    EXPECT_TRUE(box->lastCompactionError().has_value());
    // The old frames are still in the file, so they go on being counted.
    EXPECT_EQ(box->supersededCount(), 100);
    // With compaction switched off, the box still takes writes at the end of the uncompacted file.
    ASSERT_TRUE(box->put(BoxKey("after"), RecordValue(1)).ok());
    ASSERT_TRUE(box->close().ok());
    // The folder has to go before the box is opened again, because opening also deals with
    // whatever lies at the compaction path.
    QDir(dir_.path()).rmdir(QStringLiteral("nocompact") + BoxFiles::kCompactionExtension);
    auto reopened = makeStore();
    auto again = openBox(*reopened, "nocompact");
    EXPECT_EQ(again->length(), 101U);
    // The file holds 201 frames: two passes of 100 and the one for "after". That makes 101 live
    // keys and 100 superseded frames.
    EXPECT_EQ(again->supersededCount(), 100);
}

TEST_F(RecordBoxTest, ALeftoverCompactionFileIsDeletedAndALoneOneBecomesTheBox) {
    {
        auto store = makeStore();
        ASSERT_TRUE(openBox(*store, "left")->put(BoxKey("k"), RecordValue(1)).ok());
    }
    const QByteArray good = readFileBytes(dataPath("left"));
    const QString compaction = dir_.path() + "/left" + BoxFiles::kCompactionExtension;
    // With both files present the box file is the complete one, so the other is deleted without
    // being read.
    ASSERT_TRUE(writeFileBytes(compaction, QByteArray("half a compaction")));
    {
        auto store = makeStore();
        EXPECT_TRUE(openBox(*store, "left")->containsKey(BoxKey("k")));
        EXPECT_FALSE(QFile::exists(compaction));
    }
    // This is the state when the box file is gone and the compacted one has not taken its name
    // yet. It is then the only copy of the records and must be renamed, not deleted.
    ASSERT_TRUE(QFile::rename(dataPath("left"), compaction));
    auto store = makeStore();
    EXPECT_TRUE(openBox(*store, "left")->containsKey(BoxKey("k")));
    EXPECT_FALSE(QFile::exists(compaction));
    EXPECT_EQ(readFileBytes(dataPath("left")), good);
}

// A frame gives the key length one byte, so a key can take 255 bytes at most. The Cyrillic letter
// needs two bytes in UTF-8, which brings the first id to 7 + 600 + 5 = 612. The two long ids
// differ only at their very end, so cutting them to 255 bytes would make them one key.
TEST_F(RecordBoxTest, KeysLongerThanAFrameHoldAreStoredUnderADigestForm) {
    const QString longId = QStringLiteral("/music/") + QString(300, QChar(u'ж')) + QStringLiteral(".flac");
    const QString otherLongId =
        QStringLiteral("/music/") + QString(300, QChar(u'ж')) + QStringLiteral(".mp3");
    {
        auto store = makeStore();
        Box<library::TrackModel> box(openBox(*store, "tracks"));
        ASSERT_TRUE(box.putAll({{BoxKey("/music/short.flac"), sampleTrackModel("/music/short.flac")},
                                {BoxKey(longId), sampleTrackModel(longId)},
                                {BoxKey(otherLongId), sampleTrackModel(otherLongId)}})
                        .ok());
        EXPECT_EQ(box.length(), 3U);
    }
    auto store = makeStore();
    Box<library::TrackModel> box(openBox(*store, "tracks"));
    ASSERT_EQ(box.length(), 3U);
    ASSERT_TRUE(box.get(BoxKey(longId)).has_value());
    // The record itself keeps the full id; only the key in the frame is shortened.
    EXPECT_EQ((*box.get(BoxKey(longId)))->id, longId);
    EXPECT_EQ((*box.get(BoxKey(otherLongId)))->filePath, otherLongId);
    // keys() gives the stored form, so a long id cannot be recovered from it and has to be read
    // from the record.
    for (const BoxKey& key : box.keys()) EXPECT_LE(key.text().toUtf8().size(), 255);
    // Lookups and deletions convert a long key the same way as writes, so callers go on using the
    // full id.
    ASSERT_TRUE(box.deleteKey(BoxKey(longId)).ok());
    EXPECT_FALSE(box.containsKey(BoxKey(longId)));
}

TEST_F(RecordBoxTest, OperationsOnAClosedBoxFail) {
    auto store = makeStore();
    auto box = openBox(*store, "closed");
    // Names are matched without regard to case when closing too. The test still holds the box
    // object, now closed.
    ASSERT_TRUE(store->closeBox("CLOSED").ok());
    EXPECT_FALSE(QFile::exists(dir_.path() + "/closed" + BoxFiles::kLockExtension));
    const auto put = box->put(BoxKey("k"), RecordValue(1));
    ASSERT_FALSE(put.ok());
    EXPECT_EQ(put.errorMessage(), kBoxClosedText);
    // A write can report the closed box through its result, but length returns a plain number and
    // has to throw.
    EXPECT_THROW((void)box->length(), BoxClosedError);
}

// Two box objects on one file would each keep their own write position and overwrite each other's
// frames, so the store hands out the one it already has.
TEST_F(RecordBoxTest, OpeningTheSameNameAgainGivesTheOpenBox) {
    auto store = makeStore();
    auto first = openBox(*store, "Tracks");
    auto second = openBox(*store, "TRACKS");
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->name(), QStringLiteral("tracks"));
}

// The type is declared locally and therefore has no adapter. Encoding fails before anything is
// appended, so neither the file nor the keys in memory change.
TEST_F(RecordBoxTest, AnUnregisteredRecordTypeFailsTheWriteAndChangesNothing) {
    struct Unknown : StoredRecord {};
    auto store = makeStore();
    auto box = openBox(*store, "unknown");
    const auto put = box->put(BoxKey("k"), RecordPtr(std::make_shared<Unknown>()));
    ASSERT_FALSE(put.ok());
    // rfind with position 0 tests only the beginning of the message, leaving out the type name
    // that follows.
    EXPECT_EQ(put.errorMessage().rfind("Cannot write, unknown type: ", 0), 0U);
    EXPECT_FALSE(box->containsKey(BoxKey("k")));
    EXPECT_EQ(box->writeOffset(), 0);
}

}  // namespace
}  // namespace torvelina::store
