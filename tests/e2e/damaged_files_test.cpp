// A start with a damaged box and a damaged preferences file: the program reaches its home
// screen, and the damaged files are set aside beside the new ones, never deleted. A box the
// program may not open is no damaged box: it stays as it is and the window says which and why.

#include "app/app/torvelina_audio_app.h"
#include "app/core/navigation/navigation_stack.h"
#include "app/core/storage/crc32.h"
#include "app/core/storage/preference_keys.h"
#include "app/app/startup_error_app.h"
#include "app/features/library/presentation/providers/library_box_providers.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "tests/app/support/box_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <vector>

namespace torvelina::e2e {
namespace {

// A frame whose checksum is right but whose value has a type no adapter knows: the box cannot
// be read, though nothing is torn.
QByteArray unreadableBox() {
    QByteArray frame = QByteArray::fromHex("0C00000001016B13");
    const std::uint32_t crc = store::crc32(reinterpret_cast<const unsigned char*>(frame.constData()), 8);
    for (int i = 0; i < 4; ++i) frame.append(char((crc >> (8 * i)) & 0xFF));
    return frame;
}

QStringList setAside(const QString& folder, const QString& fileName) {
    return QDir(folder).entryList({fileName + QStringLiteral(".broken-*")}, QDir::Files);
}

// Waits for the home's notice to name every one of `parts`; its text, or what it showed last.
QString noticeNaming(const InProcessProgram& program, const QStringList& parts) {
    QString shown;
    InProcessProgram::waitUntil([&] {
        const auto* text = program.find<QLabel>(QStringLiteral("incomingFilesNoticeText"));
        if (!text || !text->isVisible()) return false;
        shown = text->text();
        for (const QString& part : parts)
            if (!shown.contains(part)) return false;
        return true;
    });
    return shown;
}

class DamagedFilesTest : public EndToEndTest {};

TEST_F(DamagedFilesTest, ADamagedBoxAndPreferencesFileReachTheHomeScreenAndAreSetAside) {
    QDir().mkpath(home.storageFolder());
    const QByteArray damagedBox = unreadableBox();
    const QByteArray damagedPreferences = "{\"torvapp.play_on_launch\": tru";
    ASSERT_TRUE(testing::writeFileBytes(data.boxFile(QStringLiteral("alarms")), damagedBox));
    ASSERT_TRUE(testing::writeFileBytes(home.preferencesFile(), damagedPreferences));

    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();

    // The home screen, not the start-up error screen.
    ASSERT_NE(program.root(), nullptr);
    auto* shell = program.find(QStringLiteral("windowsShellPage"));
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(program.root()->navigator().top(), shell);
    EXPECT_TRUE(shell->isVisible());
    EXPECT_TRUE(program.window().isVisible());
    if (const QByteArray keep = qgetenv("TORVELINA_E2E_SCREENSHOTS"); !keep.isEmpty())
        program.screenshot().save(QString::fromLocal8Bit(keep) + QStringLiteral("/damaged-files-home.png"));

    const QStringList boxes = setAside(home.storageFolder(), QStringLiteral("alarms.tvbox"));
    ASSERT_EQ(boxes.size(), 1) << boxes.join(' ').toStdString();
    EXPECT_EQ(testing::readFileBytes(home.storageFolder() + QLatin1Char('/') + boxes.front()), damagedBox);
    EXPECT_TRUE(QFile::exists(data.boxFile(QStringLiteral("alarms"))));  // opened anew, empty
    const QString boxCopy = home.storageFolder() + QLatin1Char('/') + boxes.front();

    const QStringList preferences =
        setAside(home.supportDirectory(), QStringLiteral("torvelina_preferences.json"));
    ASSERT_EQ(preferences.size(), 1) << preferences.join(' ').toStdString();
    EXPECT_EQ(testing::readFileBytes(home.supportDirectory() + QLatin1Char('/') + preferences.front()),
              damagedPreferences);
    // One notice says both, each with where its kept copy lies.
    const QString preferencesCopy = home.supportDirectory() + QLatin1Char('/') + preferences.front();
    const QString notice = noticeNaming(program, {data.boxFile(QStringLiteral("alarms")), boxCopy,
                                                  home.preferencesFile(), preferencesCopy});
    EXPECT_TRUE(notice.contains(boxCopy) && notice.contains(preferencesCopy)) << notice.toStdString();
    // The new preferences are the program's own, readable again.
    EXPECT_TRUE(data.preferences()->setAsidePath().isEmpty());
}

// One flipped byte in the third of ten library records: the program starts with the two records
// before it, and the whole damaged file lies beside the box first.
TEST_F(DamagedFilesTest, ABoxWithAFlippedByteKeepsEveryOtherRecordAndACopyOfTheWholeFile) {
    QDir().mkpath(home.storageFolder());
    const QString box = data.boxFile(QStringLiteral("tracks"));
    std::vector<qint64> frameStarts;
    for (int i = 1; i <= 10; ++i) {
        frameStarts.push_back(QFileInfo(box).exists() ? QFileInfo(box).size() : 0);
        data.addLibraryTrack(home.workDir() + QStringLiteral("/music/%1.flac").arg(i),
                             QStringLiteral("T%1").arg(i), 60);
    }
    QByteArray damaged = testing::readFileBytes(box);
    ASSERT_GT(damaged.size(), frameStarts[3]);
    damaged[frameStarts[2] + 10] = char(damaged[frameStarts[2] + 10] ^ 0x01);
    ASSERT_TRUE(testing::writeFileBytes(box, damaged));
    // The songs lie on a music folder that is not plugged in: the start-up scan keeps their
    // records as stored, so what the box kept is what the library shows.
    const auto preferences = data.preferences();
    ASSERT_TRUE(preferences->setBool(prefs::desktopMusicSourcesConfiguredV1.key(), true));
    ASSERT_TRUE(preferences->setStringList(prefs::desktopMusicFoldersV1.key(), {home.workDir() + QStringLiteral("/music")}));

    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    ASSERT_NE(program.find(QStringLiteral("windowsShellPage")), nullptr);
    // The window says what was repaired and where the whole damaged file lies.
    const QStringList kept = setAside(home.storageFolder(), QStringLiteral("tracks.tvbox"));
    ASSERT_EQ(kept.size(), 1) << kept.join(' ').toStdString();
    const QString copy = home.storageFolder() + QLatin1Char('/') + kept.front();
    const QString notice = noticeNaming(program, {box, copy});
    EXPECT_TRUE(notice.contains(box) && notice.contains(copy)) << notice.toStdString();

    // The records before and after the damaged one are kept (the program may append its own).
    EXPECT_TRUE(testing::readFileBytes(box).startsWith(damaged.left(frameStarts[2]) + damaged.mid(frameStarts[3])));
    EXPECT_TRUE(InProcessProgram::waitUntil([&] {
        const library::LibraryState& state = program.container().read(library::libraryProvider);
        return !state.isScanning() && state.tracks().size() == 9;
    }));
    EXPECT_EQ(program.container().read(library::trackBoxProvider)->length(), 9u);
    const QStringList copies = setAside(home.storageFolder(), QStringLiteral("tracks.tvbox"));
    ASSERT_EQ(copies.size(), 1) << copies.join(' ').toStdString();
    EXPECT_EQ(testing::readFileBytes(home.storageFolder() + QLatin1Char('/') + copies.front()), damaged);
}

TEST_F(DamagedFilesTest, ABoxThatCannotBeOpenedStaysInPlaceAndTheWindowNamesIt) {
    // A folder where the track box belongs: nothing in it is damaged, and nothing may be moved.
    QDir().mkpath(home.storageFolder());
    const QString box = data.boxFile(QStringLiteral("tracks"));
    ASSERT_TRUE(QDir().mkpath(box + QStringLiteral("/kept")));

    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    EXPECT_EQ(program.root(), nullptr);
    auto* error = program.find<StartupErrorApp>(QStringLiteral("startupErrorApp"));
    ASSERT_NE(error, nullptr);
    const QString shown = error->findChild<QLabel*>(QStringLiteral("startupErrorMessage"))->text();
    EXPECT_TRUE(shown.contains(box)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Is a directory"))) << shown.toStdString();
    EXPECT_TRUE(QFileInfo(box + QStringLiteral("/kept")).isDir());
    EXPECT_TRUE(QDir(home.storageFolder()).entryList({QStringLiteral("tracks.tvbox.broken-*")}, QDir::AllEntries).isEmpty());
}

}  // namespace
}  // namespace torvelina::e2e
