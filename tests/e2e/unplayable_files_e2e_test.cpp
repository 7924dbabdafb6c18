// A real music folder with files that cannot play: a file whose name is not UTF-8 is left out of
// the library, which says so on the home page, naming it; the 0-byte file beside it stays listed
// (it is the player's to skip). A sub-folder the user may not read does not keep a deleted file
// listed after a restart.

#include "app/core/localization/l10n.h"
#include "app/features/desktop/presentation/shell_notice.h"
#include "app/features/desktop/presentation/shell_page.h"
#include "app/features/library/presentation/pages/tracks_tab.h"
#include "app/features/library/presentation/providers/library_providers.h"
#include "app/features/library/presentation/widgets/track_list_item.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/l10n/app_localizations.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/library_driver.h"
#include "e2e/support/sine_tones.h"

#include <QDir>
#include <QFile>
#include <QTabBar>
#include <QTest>
#include <QThreadPool>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

// Copies a file to a path given as raw bytes, because a QString cannot carry a name that is not
// valid UTF-8 through to the file system unchanged. An existing target is emptied first.
bool copyToRawPath(const QString& from, const QByteArray& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = source.readAll();
    const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // A single write call has to take all the bytes; a short write counts as failure.
    const bool written = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == ssize_t(bytes.size());
    // The close stands first in the condition so that the descriptor is released even when the
    // write failed.
    return ::close(fd) == 0 && written;
}

// While it lives, this process reads and writes files as a user does: root's override of
// permission bits is dropped from the calling thread, and the pool threads, made anew after the
// drop, inherit that. (Root is how the tests often run; a folder of mode 000 is unreadable then
// only this way.)
class AsAnOrdinaryUser {
public:
    // Does nothing for a user other than root, whom permission bits bind already. If reading or
    // setting the capabilities fails, dropped_ stays false and ok() reports it.
    AsAnOrdinaryUser() {
        if (::geteuid() != 0) return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, saved_) != 0) return;
        __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
        // Only the effective set loses the two bits. The permitted set keeps them, which is what
        // lets the destructor raise them again without further privilege.
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header, dropped) == 0;
        QThreadPool::globalInstance()->waitForDone();  // no pool thread keeps the override
    }
    ~AsAnOrdinaryUser() {
        if (!dropped_) return;
        // Threads started during the drop lack the override, so they are ended here too and later
        // ones start from the restored set.
        QThreadPool::globalInstance()->waitForDone();
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &header, saved_);
    }
    bool ok() const { return ::geteuid() != 0 || dropped_; }

private:
    // Two elements, because version 3 of the capability interface splits its 64 bits over two
    // structs; a single one would be overrun by capget.
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

class UnplayableFilesTest : public EndToEndTest {
protected:
    QString music(const QString& relative) const { return home.musicDir() + "/" + relative; }
    // Sorted, so that a comparison does not depend on the order in which the library lists its
    // tracks.
    static QStringList ids(ProviderContainer& c) {
        QStringList out;
        for (const auto& t : c.read(library::libraryProvider).tracks()) out << t.id;
        out.sort();
        return out;
    }
    // Three songs, the middle one random bytes under a FLAC name.
    void writeToneBrokenTone() const {
        // The two good songs differ in pitch, 440 against 880, so lastHeld() can tell from the
        // sound alone which one is playing.
        sineToneFile(music("A Low.flac"), 440, 2);
        QFile broken(music("B Broken.flac"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        QByteArray noise(16384, '\0');
        // The noise is the same on every run: the bytes start 13, 151, 38 and stay within 0 to
        // 250. The first is not the letter f, so the file lacks the fLaC marker that opens a FLAC
        // stream.
        for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
        broken.write(noise);
        broken.close();
        sineToneFile(music("C High.flac"), 880, 4);
    }
    // The last fifth of a second captured holds `hz`.
    bool lastHeld(double hz) const {
        const auto samples = device.samples();
        // The samples are interleaved stereo, two to a frame.
        const std::size_t frames = samples.size() / 2;
        // The length is tested first because the subtraction is unsigned: with less than a fifth
        // of a second captured it would wrap round to a huge offset.
        return frames > std::size_t(kRate / 5) && toneDb(samples, frames - kRate / 5, kRate / 5, hz) > -40;
    }
    // The count alone is not enough, as it can be right while a scan is still going on.
    static bool scanned(ProviderContainer& c, qsizetype count) {
        const library::LibraryState& state = c.read(library::libraryProvider);
        return !state.isScanning() && state.tracks().size() == count;
    }
};

TEST_F(UnplayableFilesTest, ANameThatIsNotUtf8IsLeftOutAndTheHomeSaysSoNamingIt) {
    const Chirp tone{.startHz = 300.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 1.0};
    chirpFile(QStringLiteral("Amber.flac"), tone);
    const QString zincFile = chirpFile(QStringLiteral("Zinc.flac"), tone);
    QFile empty(music("Birch.mp3"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // The byte E9 is é in Latin-1, but in UTF-8 it opens a three-byte sequence, and the full stop
    // after it cannot continue one. The content is a copy of a good song, so only the name can be
    // the reason for leaving it out.
    const QByteArray latin1 = QFile::encodeName(home.musicDir()) + "/Caf\xE9.flac";
    ASSERT_TRUE(copyToRawPath(zincFile, latin1));

    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    ProviderContainer& c = program.container();
    // Four files lie in the folder and three are expected. The notice is awaited as well, so that
    // the text check below does not run ahead of it.
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return scanned(c, 3) && c.read(library::libraryProvider).scanNotice().has_value(); }, 60s));
    EXPECT_EQ(ids(c), (QStringList{music("Amber.flac"), music("Birch.mp3"), music("Zinc.flac")}))
        << "no track under a name that opens nothing";

    // The library says, on the page shown at start, how many it left out and names one.
    auto* shell = program.find<ShellPage>(QStringLiteral("windowsShellPage"));
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->notice()->isVisible());
    // The doubled backslash makes the expected name contain the four characters \xE9: the notice
    // spells out the undecodable byte.
    EXPECT_EQ(shell->notice()->text(),
              L10n::current().libraryNamesLeftOut(1, music(QStringLiteral("Caf\\xE9.flac"))));
}

TEST_F(UnplayableFilesTest, AnUnreadableSubFolderDoesNotKeepADeletedFileListedAfterARestart) {
    const Chirp tone{.startHz = 500.0, .slopeHzPerSecond = 0.0, .amplitude = 0.2, .seconds = 1.0};
    chirpFile(QStringLiteral("A.flac"), tone);
    chirpFile(QStringLiteral("B.flac"), tone);
    ASSERT_TRUE(QDir().mkpath(music("Locked")));
    chirpFile(QStringLiteral("Locked/C.flac"), tone);
    pointThisProcessAtTheHome();
    {
        // The block ends this program before the files change, so the deletion and the lock are
        // first met by a restart that already knows all three songs.
        InProcessProgram first;
        ASSERT_TRUE(first.start()) << first.startError().toStdString();
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return scanned(first.container(), 3); }, 60s));
    }

    ASSERT_TRUE(QFile::remove(music("B.flac")));
    ASSERT_EQ(::chmod(QFile::encodeName(music("Locked")).constData(), 0), 0);
    // Made before the restarts and outliving them, so that their scans, on this thread or in the
    // pool, meet the folder as unreadable even when root runs the tests.
    const AsAnOrdinaryUser ordinary;
    ASSERT_TRUE(ordinary.ok());
    // The second round starts from what the first one left behind, so a song lost or brought back
    // only one restart later is noticed too.
    for (int restart = 0; restart < 2; ++restart) {
        InProcessProgram next;
        ASSERT_TRUE(next.start()) << next.startError().toStdString();
        ASSERT_TRUE(InProcessProgram::waitUntil([&] { return scanned(next.container(), 2); }, 60s))
            << ids(next.container()).join(' ').toStdString();
        EXPECT_EQ(ids(next.container()), (QStringList{music("A.flac"), music("Locked/C.flac")}))
            << "the deleted file goes; the unreadable folder's song stays as it was";
    }
    // Makes the folder accessible again. Changing the mode takes ownership of the folder, not the
    // dropped override, so this works while the drop still lasts.
    EXPECT_EQ(::chmod(QFile::encodeName(music("Locked")).constData(), 0755), 0);
}

TEST_F(UnplayableFilesTest, ARandomBytesFileHandedOverIsLeftOutWithANoticeAndTheNextSongIsHeard) {
    writeToneBrokenTone();
    pointThisProcessAtTheHome();
    InProcessProgram program({music("A Low.flac"), music("B Broken.flac"), music("C High.flac")});
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    ASSERT_TRUE(heardInProcess(kRate / 4, 30s));
    // Only the third song holds 880, so hearing it means that playback got past the broken file.
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return lastHeld(880); }, 20s))
        << "the song after the broken file is silent";
    const auto& state = program.container().read(playback::playerProvider);
    ASSERT_TRUE(state.currentTrack().has_value());
    EXPECT_EQ(state.currentTrack()->id, music("C High.flac"));
    auto* shell = program.find<ShellPage>(QStringLiteral("windowsShellPage"));
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->notice()->text().contains(QStringLiteral("B Broken.flac"))) << "left out silently";
}

TEST_F(UnplayableFilesTest, ARandomBytesFileInTheLibraryQueueIsSkippedWithAMessageAndTheNextSongIsHeard) {
    writeToneBrokenTone();
    pointThisProcessAtTheHome();
    InProcessProgram program;
    ASSERT_TRUE(program.start()) << program.startError().toStdString();
    library::LibraryPage* page = openScannedLibrary(program, 3);
    ASSERT_NE(page, nullptr);
    QStringList messages;
    // Listening starts before the click and gathers every message, since a later state may clear
    // the one about the broken file. The subscription is declared after the list it fills, so it
    // goes first at the end of the test.
    const Subscription told = program.container().listen(
        select(playback::playerProvider, &playback::PlayerState::errorMessage),
        [&](const std::optional<QString>& message) {
            if (message) messages << *message;
        });
    // The tab's place is looked up in the page's own section order, so the click still lands if
    // the sections are rearranged.
    const int at = int(page->sectionOrder().indexOf(library::LibrarySection::tracks));
    QTest::mouseClick(page->tabBar(), Qt::LeftButton, {}, page->tabBar()->tabRect(at).center());
    library::TracksTab* tracks = page->tracksTab();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return tracks->isVisible() && tracks->rows().size() == 3; }));
    library::TrackListView* rows = tracks->list();
    ASSERT_EQ(rows->rows()->track(0).id, music("A Low.flac"));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->rows()->index(0)).center());

    // Hearing 440 first shows that the queue began with the first song, so the 880 awaited next
    // was reached by moving on past the broken one.
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return lastHeld(440); }, 30s));
    EXPECT_TRUE(InProcessProgram::waitUntil([&] { return lastHeld(880); }, 20s))
        << "the song after the broken file is silent";
    EXPECT_TRUE(messages.join(QLatin1Char('\n')).contains(QStringLiteral("B Broken.flac")))
        << "skipped silently: " << messages.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace torvelina::e2e
