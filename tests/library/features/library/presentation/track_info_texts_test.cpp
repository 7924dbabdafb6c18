// The track information dialog's texts: sizes, dates and which rows a track shows.

#include "app/features/library/presentation/utils/track_info_texts.h"
#include "app/l10n/lookup_app_localizations.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

TEST(TrackInfoTextsTest, HumanBytes) {
    // The number of decimals is picked before rounding: 102360 / 1024 is 99.96, still below 100,
    // so it keeps one decimal and reads 100.0, while 104858 / 1024 is 102.4 and loses its decimal.
    // The last case is 1024 to the fifth power, which stays in ТБ because no larger unit follows.
    const std::pair<qint64, QString> cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 КБ"},
        {1536, "1.5 КБ"},
        {100 * 1024, "100 КБ"},
        {104858, "102 КБ"},
        {102360, "100.0 КБ"},
        {1024 * 1024, "1.0 МБ"},
        {qint64(1024) * 1024 * 1024 * 1024 * 1024, "1024 ТБ"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(humanBytes(bytes), text) << bytes;
}

TEST(TrackInfoTextsTest, HumanDate) {
    // Day and month differ here, so swapping them would give 02.01 and fail; the hour 8 and minute
    // 5 check the leading zeros.
    EXPECT_EQ(humanDate(QDateTime(QDate(2025, 2, 1), QTime(8, 5))), QStringLiteral("01.02.2025 08:05"));
}

TEST(TrackInfoTextsTest, RowsOfALocalFileAndOfAStream) {
    const auto english = lookupAppLocalizations(u"en").value();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.flac"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    // Closing flushes the 2048 bytes to disk, so the size read below is complete.
    file.close();
    playback::Track track;
    track.id = track.filePath = path;
    track.title = QStringLiteral("Song");
    const auto facts = readFileFacts(path);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->size, 2048);
    QStringList labels;
    for (const InfoRow& row : trackInfoRows(*english, track, facts)) labels << row.label;
    // Artist, Album and Duration have rows although the track leaves them unset, while the unset
    // Genre and Year have none.
    EXPECT_EQ(labels, (QStringList{"Title", "Artist", "Album", "Duration", "Path", "Size", "Modified"}));

    playback::Track stream = track;
    stream.filePath = QStringLiteral("https://radio.example/live");
    stream.genre = QStringLiteral("Jazz");
    stream.year = 1999;
    EXPECT_FALSE(readFileFacts(stream.filePath).has_value());
    labels.clear();
    // Without facts the Size and Modified rows drop out, and Path stays last.
    for (const InfoRow& row : trackInfoRows(*english, stream, std::nullopt)) labels << row.label;
    EXPECT_EQ(labels, (QStringList{"Title", "Artist", "Album", "Duration", "Genre", "Year", "Path"}));
    EXPECT_FALSE(readFileFacts(dir.filePath(QStringLiteral("gone.flac"))).has_value());
}

}  // namespace
}  // namespace torvelina::library
