/*
 * Checks how WindowPlacementStore turns a rectangle and a maximized flag into a 24-byte value and
 * back, and how it keeps that value in a folder through UserConfigStore. The decode tests build
 * raw values with a helper and pass a predicate that says whether a point lies on a monitor. The
 * store tests work in a temporary folder and read back what was saved.
 */
#include "host/window_placement_store.h"

#include "tests/support/fuzz_seed.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <csignal>

using host::WindowPlacement;
using host::WindowPlacementStore;

namespace {

bool anywhere(QPoint) { return true; }

// Five little-endian 32-bit fields sit at offsets 0, 4, 8, 12 and 16, the maximized flag at byte
// 20, and the bytes after it stay zero. A size below 20 skips the fields so that nothing is
// written past the buffer. A size of 23 still carries all five, so its refusal comes from the
// length alone.
QByteArray value(quint32 version, qint32 left, qint32 top, qint32 width, qint32 height, int size = 24,
                 uchar maximized = 0) {
    QByteArray bytes(size, '\0');
    auto* b = reinterpret_cast<uchar*>(bytes.data());
    if (size >= 20) {
        qToLittleEndian<quint32>(version, b);
        qToLittleEndian<qint32>(left, b + 4);
        qToLittleEndian<qint32>(top, b + 8);
        qToLittleEndian<qint32>(width, b + 12);
        qToLittleEndian<qint32>(height, b + 16);
    }
    if (size > 20) b[20] = maximized;
    testing_support::keepFuzzSeed("window_placement", bytes);
    return bytes;
}

}  // namespace

TEST(WindowPlacementStore, EncodesTheTwentyFourByteValue) {
    const QByteArray bytes = WindowPlacementStore::encode({QRect(-5, 7, 1200, 800), true});
    // In little-endian order -5 is fbffffff, 1200 (0x4b0) is b0040000 and 800 (0x320) is 20030000.
    // The last group is the flag byte followed by three zero bytes.
    EXPECT_EQ(bytes.toHex(), QByteArray("01000000fbffffff07000000b004000020030000"
                                        "01000000"));
}

TEST(WindowPlacementStore, InvalidValuesAreIgnored) {
    // Each of these values breaks one rule and keeps the others: the length must be 24, the
    // version 1, the width at least 960 and the height at least 640.
    EXPECT_FALSE(WindowPlacementStore::decode(value(1, 0, 0, 1000, 700, 23), anywhere));
    EXPECT_FALSE(WindowPlacementStore::decode(value(1, 0, 0, 1000, 700, 25), anywhere));
    EXPECT_FALSE(WindowPlacementStore::decode(value(2, 0, 0, 1000, 700), anywhere));
    EXPECT_FALSE(WindowPlacementStore::decode(value(1, 0, 0, 959, 700), anywhere));
    EXPECT_FALSE(WindowPlacementStore::decode(value(1, 0, 0, 1000, 639), anywhere));
    // The point 40 right of and 20 below the corner must lie on a monitor.
    QPoint asked;
    EXPECT_FALSE(WindowPlacementStore::decode(value(1, 100, 50, 1000, 700), [&](QPoint p) {
        asked = p;
        return false;
    }));
    EXPECT_EQ(asked, QPoint(140, 70));
}

// In the first value top is 0x21000014 and height 0x60000002. Their sum, 0x81000016, lies past the
// largest signed 32-bit number, 0x7FFFFFFF.
TEST(WindowPlacementStore, ARectangleReachingBeyondTheCoordinateRangeIsIgnored) {
    // Found by the placement fuzz target: top + height overflows.
    EXPECT_FALSE(WindowPlacementStore::decode(QByteArray::fromHex("01000000"
                                                                  "31000000"
                                                                  "14000021"
                                                                  "c0030000"
                                                                  "02000060"
                                                                  "00000000"),
                                              anywhere));
    EXPECT_FALSE(WindowPlacementStore::decode(value(1, 0x7FFFFF00, 0, 960, 640), anywhere));
    EXPECT_FALSE(WindowPlacementStore::decode(value(1, 0, 0x7FFFFF00, 960, 640), anywhere));
    // Here left + width is 0x80000000, one too far. With left one smaller the sum is exactly
    // 0x7FFFFFFF and is accepted; right() is left + width - 1, hence the value expected below.
    EXPECT_FALSE(WindowPlacementStore::decode(value(1, 0x7FFFFFFF - 959, 0, 960, 640), anywhere));
    EXPECT_EQ(
        WindowPlacementStore::decode(value(1, 0x7FFFFFFF - 960, 0, 960, 640), anywhere)->normalRect.right(),
        0x7FFFFFFF - 1);
}

TEST(WindowPlacementStore, ValidValueRestoresAndAnyTrailingByteMeansMaximized) {
    auto placement = WindowPlacementStore::decode(value(1, 10, 20, 960, 640), anywhere);
    ASSERT_TRUE(placement);
    EXPECT_EQ(*placement, (WindowPlacement{QRect(10, 20, 960, 640), false}));
    QByteArray maximized = value(1, 10, 20, 960, 640);
    // Byte 20, where the flag is written, stays 0 here, so decode has to look at the later bytes
    // too.
    maximized[23] = 1;
    EXPECT_TRUE(WindowPlacementStore::decode(maximized, anywhere)->maximized);
}

TEST(WindowPlacementStore, SavesOnlyWindowsOfAtLeastTheMinimumSize) {
    QTemporaryDir dir;
    WindowPlacementStore store{host::UserConfigStore(dir.path())};
    EXPECT_TRUE(store.save({QRect(0, 0, 900, 700), false}).ok());  // too small: not stored, not a failure
    EXPECT_FALSE(store.load(anywhere));
    ASSERT_TRUE(store.save({QRect(3, 4, 1000, 700), true}).ok());
    EXPECT_EQ(store.load(anywhere), (WindowPlacement{QRect(3, 4, 1000, 700), true}));
}

TEST(WindowPlacementStore, ThePlacementAnEarlierVersionKeptIsReadOnceAndMovedToItsPlainName) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString oldFile = root.path() + "/registry/Software/TORVELINA/Audio/WindowPlacement";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(oldFile).path()));
    QFile old(oldFile);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(value(1, 30, 40, 1100, 720));
    // Closing flushes the buffered bytes, so that the load finds the full value on disk.
    old.close();

    const WindowPlacementStore store{host::UserConfigStore(root.path())};
    // The load itself does the move: nothing has been saved yet, but afterwards the plain file
    // exists and the old tree is gone.
    EXPECT_EQ(store.load(anywhere), (WindowPlacement{QRect(30, 40, 1100, 720), false}));
    EXPECT_TRUE(QFileInfo::exists(root.path() + "/window-placement"));
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/registry")) << "the old folders go with the old file";
    ASSERT_TRUE(store.save({QRect(5, 6, 1200, 800), true}).ok());
    EXPECT_EQ(store.load(anywhere), (WindowPlacement{QRect(5, 6, 1200, 800), true}));
}

TEST(WindowPlacementStore, AWriteThatFailsLeavesTheOldValueInPlace) {
    // A full disk, stood in for by a file-size limit: the write fails part-way.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const WindowPlacementStore store{host::UserConfigStore(root.path())};
    const WindowPlacement old{QRect(10, 20, 1000, 700), false};
    ASSERT_TRUE(store.save(old).ok());

    struct Row {
        const char* name;
        rlim_t limitBytes;
    };
    for (const Row& row : {Row{"nothing fits", 0}, Row{"a part fits", 10}}) {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored, the write reports an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        // Only the soft limit is lowered, because an unprivileged process could not raise a
        // lowered hard limit again. With 10 bytes allowed, part of the 24-byte value fits.
        limited.rlim_cur = row.limitBytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const auto result = store.save({QRect(30, 40, 1100, 800), true});
        // Put back before the checks, since the limit holds for the whole process and would also
        // hit a test report written to a file.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

        EXPECT_FALSE(result.ok()) << row.name;
        EXPECT_EQ(store.load(anywhere), old) << row.name;
        // No temporary file is left behind.
        EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList{"window-placement"}) << row.name;
    }
}
