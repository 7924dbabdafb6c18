// The offline index: unpacked on a worker from a gzip the test makes, searched by substrings of
// lower-cased rows; a damaged index finds nothing and says so once.

#include "app/features/radio/data/offline_radio_index.h"
#include "app/features/radio/data/ru_genre_synonyms.h"
#include "tests/app/support/recording_log_output.h"
#include "tests/support/fuzz_seed.h"
#include "tests/support/gzip_fixture.h"
#include "tests/support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina::radio {
namespace {

// Feeds hand-made rows through gzip to the offline station index and checks which rows survive
// decoding and which a search returns. The first test calls the decoder directly; the others write
// a packed file into a temporary asset folder and go through the fixture's index, so the file has
// to be written before the first search. The log output is swapped for a recording one, so that
// messages can be counted. The last test does the same for the genre synonym map, with a folder of
// its own.
QByteArray indexLine(int n, const char* tags = "jazz") {
    return QStringLiteral(R"({"name":"Station %1","url":"http://s.example/%1","country":"Germany","countrycode":"DE","codec":"MP3","tags":"%2"})")
               .arg(n)
               .arg(QString::fromLatin1(tags))
               .toUtf8() +
           '\n';
}

class OfflineRadioIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = Log::output();
        Log::setOutput(log);
    }
    void TearDown() override { Log::setOutput(previous); }

    // A failed ASSERT here leaves just this helper, not the calling test. The QFile closes when
    // the helper returns, so the bytes are on disk before a search follows.
    void writeIndex(const QByteArray& bytes) {
        QDir().mkpath(folder.filePath(QStringLiteral("radio")));
        QFile file(folder.filePath(QStringLiteral("radio/rb_offline_index.jsonl.gz")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QList<RadioStation> search(const char* query, QStringList synonyms = {}) {
        return testing_support::runTask(index.search(QString::fromUtf8(query), std::move(synonyms)));
    }

    std::shared_ptr<testing::RecordingLogOutput> log = std::make_shared<testing::RecordingLogOutput>();
    std::shared_ptr<LogOutput> previous;
    QTemporaryDir folder;
    // Declaration order matters: the bundle takes the folder's path and the index takes the
    // bundle, and destruction runs the other way, so the folder is removed last.
    AssetBundle assets{folder.path()};
    OfflineRadioIndex index{assets};
};

TEST_F(OfflineRadioIndexTest, ReadsRowsAndSkipsBadLines) {
    QByteArray text = indexLine(0);
    text += "not json\n\n";
    text += R"({"name":"No url","url":""})" "\n";
    // A codec that is a number rather than a string costs the whole row: two rows are expected at
    // the end, the first and the last.
    text += R"({"name":"Typed","url":"http://s.example/t","codec":5})" "\n";
    text += R"(["array"])" "\r\n";
    // The bytes C3 A9 are é in UTF-8, while the lone FF is invalid and has to come out as U+FFFD.
    // They sit in an ordinary literal because a raw one leaves escapes unread.
    text += R"({"name":" Caf)" "\xC3\xA9 \xFF" R"( ","url":" http://s.example/c ","countrycode":"FR"})" "\r\n";
    testing_support::keepFuzzSeed("radio_station_sources", std::string_view(text.constData(), std::size_t(text.size())));
    const Result<OfflineIndexRows> rows = decodeAndFoldOfflineIndex(testing_support::gzipPacked(text));
    ASSERT_TRUE(rows.ok()) << rows.errorMessage();
    ASSERT_EQ(rows.value().rows.size(), 2);
    // A row is six fields joined by five NUL characters, and missing fields stay as empty slots.
    // Here country is empty before FR, and the two fields after it are empty too. Name and address
    // are trimmed.
    EXPECT_EQ(rows.value().rows[1],
              QStringLiteral("Caf\u00e9 \ufffd") + QChar(0) + QStringLiteral("http://s.example/c") + QChar(0) + QChar(0) +
                  QStringLiteral("FR") + QChar(0) + QChar(0));
    EXPECT_EQ(rows.value().folded[0], rows.value().rows[0].toLower());
    EXPECT_FALSE(decodeAndFoldOfflineIndex(QByteArray("plain text")).ok());
}

TEST_F(OfflineRadioIndexTest, SearchesTwoLettersOrMoreUpToThreeHundredWithRowIds) {
    QByteArray text;
    for (int n = 0; n < 700; ++n) text += indexLine(n, n % 2 == 0 ? "jazz" : "");
    writeIndex(testing_support::gzipPacked(text));
    EXPECT_TRUE(search("j").isEmpty());
    // Even rows carry the tag, so 350 of 700 match and the limit of 300 cuts the list. Ids count
    // rows, not matches: the 300th match is row 2 * 299 = 598.
    const QList<RadioStation> jazz = search(" JAzz ");
    ASSERT_EQ(jazz.size(), 300);
    EXPECT_EQ(jazz[0].id, QStringLiteral("rboff_0"));
    EXPECT_EQ(jazz[1].id, QStringLiteral("rboff_2"));
    EXPECT_EQ(jazz.back().id, QStringLiteral("rboff_598"));
    EXPECT_EQ(jazz[0].tags, QStringLiteral("jazz"));
    EXPECT_EQ(jazz[0].codec, QStringLiteral("MP3"));
    EXPECT_EQ(jazz[0].country, QStringLiteral("Germany"));

    // A synonym without matches must not narrow the result. Row 1 is the first whose name contains
    // the query.
    const QList<RadioStation> one = search("station 1", {QStringLiteral("NOTHING")});
    ASSERT_FALSE(one.isEmpty());
    EXPECT_EQ(one[0].id, QStringLiteral("rboff_1"));
    EXPECT_EQ(one[0].tags, QStringLiteral("DE"));  // no tags: the country code stands in
    // The match comes from the synonym alone, whose capital S shows that synonyms are lower-cased
    // too. With an empty list value(0) gives a default station, so the check fails without reading
    // out of range.
    EXPECT_EQ(search("no such words", {QStringLiteral("Station 699")}).value(0).id, QStringLiteral("rboff_699"));
    // The separator keeps a term from spanning two fields.
    EXPECT_TRUE(search("germanyde").isEmpty());
    EXPECT_TRUE(log->text().isEmpty());
}

TEST_F(OfflineRadioIndexTest, ADamagedIndexFindsNothingAndIsLoggedOnce) {
    QByteArray packed = testing_support::gzipPacked(indexLine(0) + indexLine(1));
    // A gzip stream ends in eight bytes of checksum and length, so cutting twelve also takes the
    // last four bytes of compressed data.
    packed.chop(12);
    writeIndex(packed);
    EXPECT_TRUE(search("station").isEmpty());
    EXPECT_TRUE(search("station").isEmpty());
    EXPECT_EQ(log->text().count(QStringLiteral("offline station index")), 1) << log->text().toStdString();
}

TEST_F(OfflineRadioIndexTest, SearchesWaitingTogetherShareOneLoad) {
    writeIndex(testing_support::gzipPacked(indexLine(0) + indexLine(1)));
    // Both searches are started before either is awaited, so the second arrives while the first is
    // still under way. The index is a parameter, which keeps the reference in the coroutine's own
    // frame.
    auto both = [](OfflineRadioIndex& shared) -> QCoro::Task<int> {
        auto first = shared.search(QStringLiteral("station"));
        auto second = shared.search(QStringLiteral("station 1"));
        const QList<RadioStation> a = co_await first;
        const QList<RadioStation> b = co_await second;
        co_return int(a.size() * 10 + b.size());
    };
    // Two matches for the first query and one for the second give 2 * 10 + 1.
    EXPECT_EQ(testing_support::runTask(both(index)), 21);
}

TEST(RuGenreSynonymsTest, LooksUpTheTrimmedLowerCasedQuery) {
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath(QStringLiteral("radio")));
    QFile file(folder.filePath(QStringLiteral("radio/ru_genre_map.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"ДЖАЗ":["jazz",1,"swing"],"рок":["rock"]})");
    // The file object is still in scope, so without this the text could sit in its buffer when the
    // map is read.
    file.close();
    AssetBundle assets(folder.path());
    RuGenreSynonyms synonyms(assets);
    // Query and key differ in case, so both have to be folded. The number in the list comes back
    // as text.
    EXPECT_EQ(testing_support::runTask(synonyms.expand(QStringLiteral("  Джаз "))),
              (QStringList{QStringLiteral("jazz"), QStringLiteral("1"), QStringLiteral("swing")}));
    EXPECT_TRUE(testing_support::runTask(synonyms.expand(QStringLiteral("поп"))).isEmpty());
    // One value that is not a list rejects the whole map, the valid entry for "a" included.
    EXPECT_TRUE(RuGenreSynonyms::parse(QStringLiteral(R"({"a":["x"],"b":"y"})")).isEmpty());
    EXPECT_TRUE(RuGenreSynonyms::parse(QStringLiteral("[1]")).isEmpty());
}

}  // namespace
}  // namespace torvelina::radio
