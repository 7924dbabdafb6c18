/*
 * Checks the way of a log entry from text to disk: it is framed and coloured into lines, the
 * console gets those lines unchanged, and the file gets their bare text behind a time stamp. A
 * journal is started with init() before anything is written, and the banner, where wanted, comes
 * before the first entry. The fixture's clock stands still, so expected stamps can be computed in
 * the tests. The Log test swaps process-wide settings and puts them back.
 */
#include "app/core/logging/zhurnal_na_disk.h"
#include "app/core/logging/log.h"
#include "app/core/logging/log_entry_formatter.h"

#include "tests/app/support/box_test_support.h"
#include "tests/app/support/recording_log_output.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace torvelina {
namespace {

class SilentConsole : public LogOutput {
public:
    void output(const QStringList& lines) override { printed += lines; }
    QStringList printed;
};

std::chrono::system_clock::time_point at(std::int64_t us) {
    return std::chrono::system_clock::time_point(std::chrono::microseconds(us));
}

class ZhurnalNaDiskTest : public ::testing::Test {
protected:
    std::shared_ptr<ZhurnalNaDisk> make(std::int64_t limit = ZhurnalNaDisk::kLimitBytes) {
        // The clock callback reads nowUs_ through the fixture at each call, so a journal made here
        // must not outlive the fixture.
        return std::make_shared<ZhurnalNaDisk>(
            dir_.path(), limit, [this] { return at(nowUs_); }, console_);
    }
    QStringList fileLines(const QString& path) const {
        // Text ending in a line feed yields one more, empty element, which is why the expected
        // lists end in "".
        return QString::fromUtf8(testing::readFileBytes(path)).split(QLatin1Char('\n'));
    }

    QTemporaryDir dir_;
    std::shared_ptr<SilentConsole> console_ = std::make_shared<SilentConsole>();
    // 123 milliseconds with no microseconds left over, so stamps made from it end after three
    // decimals.
    std::int64_t nowUs_ = 1700000000123000;
};

TEST(LogEntryFormatter, FramesAnInfoEntryInItsColour) {
    const QStringList lines = formatLogEntry({LogLevel::info, "один\nдва", {}, {}});
    // Top border, one line for each half of the text split at its line feed, and bottom border.
    ASSERT_EQ(lines.size(), 4);
    const QString on = QStringLiteral("\x1b[38;5;12m");
    const QString off = QStringLiteral("\x1b[0m");
    EXPECT_EQ(lines[0], on + "┌" + QString(119, QChar(u'─')) + off);
    EXPECT_EQ(lines[1], on + "│ 💡 один" + off);
    EXPECT_EQ(lines[2], on + "│ 💡 два" + off);
    EXPECT_EQ(lines[3], on + "└" + QString(119, QChar(u'─')) + off);
}

TEST(LogEntryFormatter, AnErrorBringsItsTextAndUpToEightFrames) {
    QStringList frames;
    for (int i = 0; i < 10; ++i) frames << QStringLiteral("frame%1").arg(i);
    const QStringList lines = formatLogEntry({LogLevel::error, "сбой", "disk full", frames});
    const QString on = QStringLiteral("\x1b[38;5;196m");
    const QString off = QStringLiteral("\x1b[0m");
    // Top border, error text with its divider, eight frames, another divider, the message and the
    // bottom border: 14 lines. Frame 7 is therefore at index 3 + 7 = 10, and the message at 12,
    // after the divider. Frames 8 and 9 are dropped.
    ASSERT_EQ(lines.size(), 1 + 2 + 8 + 1 + 1 + 1);
    EXPECT_EQ(lines[1], on + "│ disk full" + off);
    EXPECT_EQ(lines[2], on + "├" + QString(119, QChar(u'┄')) + off);
    EXPECT_EQ(lines[3], on + "│ #0   frame0" + off);
    EXPECT_EQ(lines[10], on + "│ #7   frame7" + off);
    EXPECT_EQ(lines[12], on + "│ ⛔ сбой" + off);
    // Without an error only two frames are shown.
    EXPECT_EQ(formatLogEntry({LogLevel::warning, "w", {}, frames}).size(), 1 + 2 + 1 + 1 + 1);
}

TEST(ZhurnalTimestamp, MillisecondsAlwaysMicrosecondsOnlyWhenNotZero) {
    // The expected text is built in local time, so the test holds in whatever time zone it runs.
    // The 45 leftover microseconds below are padded to "045", which keeps the digits in their
    // right places.
    const QString base = QDateTime::fromMSecsSinceEpoch(1700000000123).toString("yyyy-MM-ddTHH:mm:ss.zzz");
    EXPECT_EQ(ZhurnalNaDisk::timestamp(at(1700000000123000)), base);
    EXPECT_EQ(ZhurnalNaDisk::timestamp(at(1700000000123045)), base + "045");
}

TEST_F(ZhurnalNaDiskTest, AFirstRunHoldsTheBannerThenTimestampedLines) {
    auto journal = make();
    journal->init();
    journal->writeBanner();
    journal->output({"a", "b", "c"});
    const QString stamp = ZhurnalNaDisk::timestamp(at(nowUs_));
    // The leading "" is the blank line the banner puts before itself, even in a new file.
    EXPECT_EQ(fileLines(journal->logFilePath()),
              (QStringList{"", "===== плеер запущен " + stamp + " =====", stamp + "  a", stamp + "  b",
                           stamp + "  c", ""}));
    EXPECT_FALSE(QFile::exists(journal->backupFilePath()));
    EXPECT_EQ(console_->printed, (QStringList{"a", "b", "c"}));
    // The banner does not count; each line counts timestamp, two spaces, text and line feed.
    EXPECT_EQ(journal->sizeCounter(), 3 * (stamp.size() + 2 + 1 + 1));
}

TEST_F(ZhurnalNaDiskTest, ALargeLogRotatesIntoTheOneBackupAtTheFirstEntry) {
    ASSERT_TRUE(testing::writeFileBytes(dir_.path() + "/torvelina-zhurnal.txt", QByteArray(600000, 'x')));
    ASSERT_TRUE(testing::writeFileBytes(dir_.path() + "/torvelina-zhurnal-1.txt", QByteArray("old backup")));
    auto journal = make();
    journal->init();
    // init() takes the size of the file it finds but does not rotate, although the limit is
    // already passed.
    EXPECT_EQ(journal->sizeCounter(), 600000);
    journal->writeBanner();
    journal->output({"entry"});
    EXPECT_TRUE(journal->hasStream());
    EXPECT_EQ(journal->sizeCounter(), 0);
    // Rotation comes after the write, so the entry that triggers it is the last line of the
    // backup. The backup now begins with the old log's bytes, which shows that "old backup" was
    // replaced and not extended.
    const QByteArray backup = testing::readFileBytes(journal->backupFilePath());
    EXPECT_TRUE(backup.startsWith(QByteArray(600000, 'x')));
    EXPECT_TRUE(backup.endsWith("  entry\n"));
    EXPECT_EQ(testing::readFileBytes(journal->logFilePath()).size(), 0);
    journal->output({"next"});
    EXPECT_TRUE(testing::readFileBytes(journal->logFilePath()).endsWith("  next\n"));
}

TEST_F(ZhurnalNaDiskTest, AnUnwritableFolderLeavesTheConsoleOnly) {
    // A file where the folder should be: nothing can be created under it.
    ASSERT_TRUE(testing::writeFileBytes(dir_.path() + "/blocked", "x"));
    ZhurnalNaDisk journal(dir_.path() + "/blocked", ZhurnalNaDisk::kLimitBytes, {}, console_);
    journal.init();
    // A failed init() leaves the journal usable without a stream, and output() goes on passing
    // lines to the console.
    EXPECT_FALSE(journal.hasStream());
    journal.output({"still printed"});
    EXPECT_EQ(console_->printed, QStringList{"still printed"});
}

TEST(Log, EntriesBelowTheLevelAreDroppedAndQtMessagesAreRouted) {
    auto recorder = std::make_shared<testing::RecordingLogOutput>();
    const auto previousOutput = Log::output();
    const auto previousLevel = Log::level();
    Log::setOutput(recorder);
    Log::setLevel(LogLevel::info);
    const QtMessageHandler previousHandler = qInstallMessageHandler(nullptr);
    Log::routeQtMessages();

    Log::debug("not shown");
    Log::info("shown");
    qWarning("from Qt");
    qDebug("debug from Qt");

    // Everything global is restored before the first ASSERT, since a failing one leaves the test
    // at once and later tests would inherit the recorder.
    qInstallMessageHandler(previousHandler);
    Log::setOutput(previousOutput);
    Log::setLevel(previousLevel);
    ASSERT_EQ(recorder->calls.size(), 2U);
    // Index 1 is the message, as index 0 holds the top border. Both debug entries are missing, the
    // one made through Log and the one made through Qt.
    EXPECT_TRUE(recorder->calls[0][1].contains("💡 shown"));
    EXPECT_TRUE(recorder->calls[1][1].contains("⚠️ from Qt"));
}

// Borders, dividers and colour codes go, while the level sign and the frame numbers stay. The
// debug row has no colour codes, so the frame must be recognised without them. Lines that were
// never framed pass through unchanged.
TEST(LogEntryFormatter, UnframedLinesArePlainText) {
    QStringList frames{QStringLiteral("main")};
    struct Row {
        LogEntry entry;
        QStringList plain;
    };
    const Row rows[] = {
        {{LogLevel::info, "один\nдва", {}, {}}, {"💡 один", "💡 два"}},
        {{LogLevel::error, "сбой", "disk full", frames}, {"disk full", "#0   main", "⛔ сбой"}},
        {{LogLevel::debug, "plain", {}, {}}, {"🐛 plain"}},  // a level without colour
    };
    for (const Row& row : rows)
        EXPECT_EQ(unframedLogLines(formatLogEntry(row.entry)), row.plain)
            << row.plain.join('|').toStdString();
    EXPECT_EQ(unframedLogLines({"a", "b"}), (QStringList{"a", "b"}));
}

TEST_F(ZhurnalNaDiskTest, TheFileHoldsPlainLinesWhileTheConsoleKeepsTheFrame) {
    auto journal = make();
    journal->init();
    const QStringList framed = formatLogEntry({LogLevel::warning, "нет места", "ENOSPC", {}});
    journal->output(framed);
    const QString stamp = ZhurnalNaDisk::timestamp(at(nowUs_));
    // Of the five framed lines only the error text and the message reach the file; the borders and
    // the divider get no stamped line of their own.
    EXPECT_EQ(fileLines(journal->logFilePath()),
              (QStringList{stamp + "  ENOSPC", stamp + "  ⚠️ нет места", ""}));
    const QByteArray bytes = testing::readFileBytes(journal->logFilePath());
    EXPECT_FALSE(bytes.contains('\x1b'));
    EXPECT_FALSE(bytes.contains("─"));
    EXPECT_EQ(console_->printed, framed);
}

}  // namespace
}  // namespace torvelina
