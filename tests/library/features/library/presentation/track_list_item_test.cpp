// The track row: its state icon, its number column, its format badge and the flags its model keeps.

#include "app/core/localization/l10n.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "app/l10n/lookup_app_localizations.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace torvelina::library {
namespace {

TEST(TrackListItemTest, TheStateIconFollowsPlayingFirst) {
    // Playing wins over marked, so a row that is both shows the equaliser and never the pause
    // icon.
    EXPECT_EQ(trackRowIcon(/*playing=*/true, /*marked=*/false), TrackRowIcon::equaliser);
    EXPECT_EQ(trackRowIcon(true, true), TrackRowIcon::equaliser);
    EXPECT_EQ(trackRowIcon(false, true), TrackRowIcon::pause);
    EXPECT_EQ(trackRowIcon(false, false), TrackRowIcon::play);
}

TEST(TrackListItemTest, TheNumberColumn) {
    // Both options are off by default, so even a row with a number gets no column.
    TrackRowOptions plain;
    EXPECT_EQ(trackNumberColumnWidth(plain, 5), 0);
    TrackRowOptions album;
    album.showTrackNumber = true;
    EXPECT_EQ(trackNumberColumnWidth(album, std::nullopt), 26);  // no number: an empty column
    EXPECT_EQ(trackNumberColumnWidth(album, 1200), 26);          // a track's own number keeps 26
    EXPECT_EQ(trackNumberGap(album), 8);
    TrackRowOptions playlist;
    playlist.numberFromPosition = true;
    EXPECT_EQ(trackNumberColumnWidth(playlist, 999), 26);
    // Only numbers taken from the position widen the column: 999 still fits in 26, and the fourth
    // digit of 1000 brings it to 36. An album's 1200 above stays at 26.
    EXPECT_EQ(trackNumberColumnWidth(playlist, 1000), 36);
    EXPECT_EQ(trackNumberGap(playlist), 0);
}

playback::Track fileTrack(const QString& id, const QString& path) {
    playback::Track t;
    t.id = id;
    t.filePath = path;
    return t;
}

// Sizes are read in English here.
class TrackFormatBadgeTest : public ::testing::Test {
protected:
    void SetUp() override { L10n::sync(lookupAppLocalizations(u"en").value()); }
    // The texts set by the static sync call outlive the fixture, so without this reset later tests
    // in the same process would still read English.
    void TearDown() override { L10n::resetToStartupStateForTests(); }
};

TEST_F(TrackFormatBadgeTest, LabelsAndSizes) {
    // Both id and path decide. A radio id silences the badge even over a local FLAC path, and an
    // http, https or empty path silences it whatever the size. In the sized rows KB is whole and
    // MB has two decimals: 36248077 / 1048576 is 34.569, shown as 34.57. A file without an
    // extension still shows its size, with no separator in front.
    const struct {
        const char* id;
        const char* path;
        std::optional<std::int64_t> size;
        const char* text;
        CodecLabelFill fill;
    } cases[] = {
        {"/m/a.flac", "/m/a.flac", 36248077, "FLAC :: 34.57 MB", CodecLabelFill::lossless},
        {"/m/a.flac", "/m/a.flac", std::nullopt, "FLAC", CodecLabelFill::lossless},
        {"/m/a.dsf", "/m/a.dsf", 524288, "DSF :: 512 KB", CodecLabelFill::dsd},
        {"/m/a.DFF", "/m/a.DFF", std::nullopt, "DFF", CodecLabelFill::dsd},
        {"/m/a.mp3", "/m/a.mp3", 1048576, "MP3 :: 1.00 MB", CodecLabelFill::plain},
        {"/m/a.m4a", "/m/a.m4a", std::nullopt, "AAC", CodecLabelFill::plain},  // no probe: the name alone
        {"/m/a.xyz", "/m/a.xyz", std::nullopt, "XYZ", CodecLabelFill::plain},
        {"/m/#1 Hits/b#2.flac", "/m/#1 Hits/b#2.flac", 2048, "FLAC :: 2 KB", CodecLabelFill::lossless},
        {"/m/noext", "/m/noext", 2048, "2 KB", CodecLabelFill::plain},
        {"/m/noext", "/m/noext", std::nullopt, "", CodecLabelFill::plain},
        {"radio_42", "/m/a.flac", 2048, "", CodecLabelFill::plain},
        {"s", "http://x.example/a.flac", 2048, "", CodecLabelFill::plain},
        {"s", "https://x.example/a.flac", std::nullopt, "", CodecLabelFill::plain},
        {"e", "", 2048, "", CodecLabelFill::plain},
    };
    for (const auto& c : cases) {
        const TrackFormatBadgeText badge =
            trackFormatBadgeText(fileTrack(QString::fromUtf8(c.id), QString::fromUtf8(c.path)), c.size);
        EXPECT_EQ(badge.text(), QString::fromUtf8(c.text)) << c.path;
        // A badge counts as empty only when it has neither label nor size, so "/m/noext" with 2048
        // bytes is not empty.
        EXPECT_EQ(badge.isEmpty(), badge.text().isEmpty()) << c.path;
        EXPECT_EQ(badge.fill, c.fill) << c.path;
    }
}

TEST_F(TrackFormatBadgeTest, ASizeIsReadOncePerPathAndRepaintsItsRows) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("#1 a.flac"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3072, 'x'));
    file.close();

    ProviderContainer container;
    TrackFormatBadges badges(&container);
    QSignalSpy changed(&badges, &TrackFormatBadges::changed);
    // The size may or may not be there at the first call, and the test accepts both. Only the path
    // where it is still absent waits for the signal, since otherwise there may be no signal left
    // to come.
    const playback::Track track = fileTrack(path, path);
    // Until the size lands the label stands alone; the row is told once it does.
    if (badges.of(track).sizeText.isEmpty()) {
        EXPECT_EQ(badges.of(track).text(), QStringLiteral("FLAC"));
        // Waiting runs the event loop so the result can be delivered. The assert also guards the
        // next line, which reads the first recorded signal and needs the list not to be empty.
        ASSERT_TRUE(changed.wait(10000));
        EXPECT_EQ(changed.constFirst().constFirst().toString(), path);
    }
    EXPECT_EQ(badges.of(track).text(), QStringLiteral("FLAC :: 3 KB"));
    // Later reads come from the cache: the file grows, the run's badge stands.
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The file now holds 3072 + 4096 = 7168 bytes, so a second read would show 7 KB instead of 3
    // KB.
    file.write(QByteArray(4096, 'y'));
    file.close();
    // This gives a needless second read some time to finish and signal before the checks below.
    QTest::qWait(20);
    EXPECT_EQ(badges.of(track).text(), QStringLiteral("FLAC :: 3 KB"));
    // Zero signals is valid when the first call already had the size; two would mean the row was
    // told again.
    EXPECT_LE(changed.size(), 1);
    // A station's row reads nothing.
    EXPECT_TRUE(badges.of(fileTrack(QStringLiteral("radio_1"), path)).isEmpty());

    // Without a container there is a label but no size, even though the other object has already
    // read this very file.
    TrackFormatBadges labelsOnly(nullptr);
    EXPECT_EQ(labelsOnly.of(track).text(), QStringLiteral("FLAC"));
}

// The hue of the most saturated pixels in a column band of the image; -1 when there are none.
int hueAt(const QImage& image, int fromX, int toX) {
    // Columns are scanned from left to right and each from top to bottom, and the first pixel that
    // passes ends the search; toX itself is excluded. The alpha limit skips faint glyph edges, and
    // the saturation limit skips white and grey.
    for (int x = fromX; x < toX; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && c.hsvSaturation() > 120) return c.hsvHue();
        }
    }
    return -1;
}

TEST_F(TrackFormatBadgeTest, LosslessLabelsAreDrawnWithTheirGradient) {
    QImage image(120, 24, QImage::Format_ARGB32);
    const auto draw = [&](const TrackFormatBadgeText& badge) {
        // The image is shared by the draws, so the previous label must be cleared or its pixels
        // would be found again.
        image.fill(Qt::transparent);
        // The painter is local to the lambda, so painting has ended before the pixels are read.
        QPainter p(&image);
        QFont font;
        font.setPixelSize(20);
        paintTrackFormatBadge(p, QRectF(0, 0, 120, 24), badge, font, Qt::white);
    };
    draw(trackFormatBadgeText(fileTrack(QStringLiteral("/a.flac"), QStringLiteral("/a.flac")), std::nullopt));
    const int left = hueAt(image, 0, 60);
    int right = -1;
    // One-column bands are tried from the right edge inwards, which gives the hue where the label
    // really ends, however wide the font draws it. If nothing is coloured, right stays -1 and the
    // comparison with left fails.
    for (int x = 119; x >= 0 && right < 0; --x) right = hueAt(image, x, x + 1);
    // Cyan (about 190) at the start, turning towards violet (about 260) along the label.
    EXPECT_NEAR(left, 191, 25);
    EXPECT_GT(right, left + 20);
    EXPECT_LE(right, 262 + 10);
    draw(trackFormatBadgeText(fileTrack(QStringLiteral("/a.dsf"), QStringLiteral("/a.dsf")), std::nullopt));
    EXPECT_NEAR(hueAt(image, 0, 120), 125, 20) << "DSD labels are green";
    draw(trackFormatBadgeText(fileTrack(QStringLiteral("/a.mp3"), QStringLiteral("/a.mp3")), std::nullopt));
    // The white pen has saturation 0, so no pixel passes the limit in hueAt.
    EXPECT_EQ(hueAt(image, 0, 120), -1) << "other labels are plain";
}

TEST(TrackListItemTest, FlagChangesTouchOnlyTheirRows) {
    TrackRowsModel model;
    QList<playback::Track> tracks;
    // "/b" stands at rows 1 and 3, so a change to that id has to reach both rows.
    for (const char* id : {"/a", "/b", "/c", "/b"}) {
        playback::Track t;
        t.id = t.filePath = QString::fromLatin1(id);
        tracks << t;
    }
    model.setTracks(tracks);
    // The spy is attached after setTracks, so it counts flag changes alone.
    QSignalSpy changed(&model, &TrackRowsModel::dataChanged);
    model.setPlayer(QStringLiteral("/b"), true);
    ASSERT_EQ(changed.size(), 2);  // the id stands twice
    EXPECT_TRUE(model.isPlaying(1));
    EXPECT_TRUE(model.isPlaying(3));
    EXPECT_FALSE(model.isPlaying(0));
    changed.clear();
    model.setPlayer(QStringLiteral("/b"), true);
    // Repeating the same state must emit nothing, or unchanged rows would be repainted.
    EXPECT_TRUE(changed.isEmpty());
    model.setPlayer(QStringLiteral("/b"), false);
    EXPECT_FALSE(model.isPlaying(1));
    model.setMarked(QStringLiteral("/b"));
    EXPECT_TRUE(model.isHighlighted(1));
    EXPECT_FALSE(model.isHighlighted(2));
    model.setFavorites({QStringLiteral("/c")});
    EXPECT_TRUE(model.isFavorite(2));
    EXPECT_EQ(model.rowOf(QStringLiteral("/c")), 2);
    // An id that no row holds gives -1, so callers must check before using the result as a row.
    EXPECT_EQ(model.rowOf(QStringLiteral("/z")), -1);
}

}  // namespace
}  // namespace torvelina::library
