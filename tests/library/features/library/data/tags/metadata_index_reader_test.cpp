/*
 * Checks how index text is turned back into entries keyed by path, first with text from the
 * index's own writer and then with handwritten JSON. Errors have two levels: text that is not one
 * well-formed JSON object gives no result at all, while a value of the wrong kind inside good JSON
 * costs only that value or the metadata around it.
 */
#include "app/features/library/data/tags/metadata_index_reader.h"
#include "tests/library/support/qt_printers.h"

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

std::optional<QHash<QString, MetadataIndexEntry>> read(const QByteArray& text) {
    return readMetadataIndexText(text.constData(), text.constData() + text.size());
}

// The title mixes quotes, a backslash, control characters and an emoji, so writer and reader must
// agree on escaping. The second entry shows that a negative time, a zero size and metadata without
// any values survive too.
TEST(MetadataIndexReader, ReadsWhatTheIndexWrites) {
    MetadataIndex index = MetadataIndex::load("/nonexistent/index.json");
    MetadataIndexEntry entry{1700000000123, 4096, true, false, DesktopAudioMetadata{}};
    entry.metadata->title = QString::fromUtf8("Tïtle \"quoted\" \\ \t\n 🎵 \x01");
    entry.metadata->artist = "A";
    entry.metadata->durationInSeconds = 245;
    entry.metadata->year = 1999;
    entry.metadata->discNumber = 2;
    entry.metadata->trackNumber = 9;
    index.put("/music/Ünïcode \"name\".mp3", entry);
    MetadataIndexEntry second{-5, 0, false, true, DesktopAudioMetadata{}};
    index.put("/music/b.mp3", second);

    const auto entries = read(index.toJson());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2);
    EXPECT_EQ(entries->value("/music/Ünïcode \"name\".mp3"), entry);
    EXPECT_EQ(entries->value("/music/b.mp3"), second);
}

TEST(MetadataIndexReader, ReadsEscapesAndSkipsUnknownKeys) {
    const auto entries = read(R"( { "a\u00e9\ud83c\udfb5" : { "other": [1, {"x": [true, null]}, "s"],
        "modified": 5, "size": 6, "light": true, "embChecked": false,
        "metadata": {"title": "t", "extra": {"deep": 1}, "durationInSeconds": null} } } )");
    ASSERT_TRUE(entries.has_value());
    const MetadataIndexEntry e = entries->value(QString::fromUtf8("aé🎵"));
    EXPECT_EQ(e.modifiedMs, 5);
    EXPECT_EQ(e.sizeBytes, 6);
    EXPECT_TRUE(e.light);
    EXPECT_FALSE(e.embChecked);
    ASSERT_TRUE(e.metadata.has_value());
    EXPECT_EQ(e.metadata->title, "t");
    EXPECT_EQ(e.metadata->durationInSeconds, 0);
}

// Whole numbers must be written as such: 1.0 and 1e3 are refused, as is a 20-digit number beyond
// 64 bits. One bad field drops the entry's whole metadata, yet all five paths stay listed.
TEST(MetadataIndexReader, AValueOfTheWrongKindIsAMissNotAFailure) {
    const auto entries = read(R"({
        "/a": {"modified": 1.0, "size": 1e3, "metadata": {"title": 5}},
        "/b": "not an entry",
        "/c": {"modified": 99999999999999999999, "size": 2, "metadata": "no object"},
        "/d": {"modified": 1, "size": 2, "metadata": {"year": "1999"}},
        "/e": {"modified": 1, "size": 2, "embChecked": true}
    })");
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->size(), 5);
    const MetadataIndexEntry a = entries->value("/a");
    EXPECT_EQ(a.modifiedMs, std::nullopt);
    EXPECT_EQ(a.sizeBytes, std::nullopt);
    EXPECT_EQ(a.metadata, std::nullopt);
    EXPECT_EQ(entries->value("/b"), MetadataIndexEntry{});
    EXPECT_EQ(entries->value("/c").modifiedMs, std::nullopt);
    EXPECT_EQ(entries->value("/c").metadata, std::nullopt);
    EXPECT_EQ(entries->value("/d").metadata, std::nullopt);
    EXPECT_TRUE(entries->value("/e").embChecked);
    EXPECT_FALSE(entries->value("/e").isValidFor(1, 2)) << "no metadata, no use";
}

TEST(MetadataIndexReader, TextThatIsNoObjectGivesNothing) {
    for (const char* text : {"", "[]", "{", "{\"a\": }", "{\"a\": 1,}", "{\"a\": 1} x", "{\"a\": \"\x01\"}",
                             "{\"\\ud800\": 1}", "{\"a\": tru}", "{\"a\": 01}", "null"}) {
        EXPECT_FALSE(read(text).has_value()) << text;
    }
    // An empty object is a valid index without entries, unlike the texts above.
    EXPECT_TRUE(read(" {} ").has_value());
}

}  // namespace
}  // namespace torvelina::library
