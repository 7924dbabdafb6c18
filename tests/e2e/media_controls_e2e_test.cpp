// The desktop's media controls: on a private session bus the running program is an MPRIS player
// that media keys and playerctl can drive. Pausing silences the captured sound, playing brings
// it back, next moves to the playlist's second file, and the metadata names the playing file.
// Without a session bus the program plays as before and says once that the controls are off.

#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/program_run.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

const QString kPlayerService = QStringLiteral("org.mpris.MediaPlayer2.torvelina_audio");
const QString kPlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// A session bus of the test's own, ended with the test.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (daemon_.waitForReadyRead(10000)) address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateSessionBus() {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    const QString& address() const { return address_; }

    // One call to the player with dbus-send, as a desktop's tools make it: the printed reply,
    // empty when the call failed.
    QString call(const QString& member, const QStringList& arguments = {}) const {
        QProcess send;
        send.start(QStringLiteral("dbus-send"), QStringList{QStringLiteral("--bus=") + address_,
                                                            QStringLiteral("--print-reply"),
                                                            QStringLiteral("--dest=") + kPlayerService, kPlayerPath,
                                                            member} +
                                                    arguments);
        if (!send.waitForFinished(10000) || send.exitCode() != 0) return {};
        return QString::fromUtf8(send.readAllStandardOutput());
    }
    QString player(const QString& method) const { return call(kPlayerInterface + QLatin1Char('.') + method); }
    QString property(const QString& name) const {
        return call(QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                    {QStringLiteral("string:") + kPlayerInterface, QStringLiteral("string:") + name});
    }

private:
    QProcess daemon_;
    QString address_;
};

// The text after `key` in a printed metadata map: `string "First Song"` or `object path "/…"`.
QString metadataValue(const QString& printed, const QString& key) {
    const QRegularExpression entry(QStringLiteral("string \"") + QRegularExpression::escape(key) +
                                   QStringLiteral("\"\\s*variant\\s*(?:string|object path) \"([^\"]*)\""));
    return entry.match(printed).captured(1);
}

class MediaControlsTest : public EndToEndTest {
protected:
    // No sound, or no frames at all, arrive from `from` on for `span`.
    bool silentAfter(std::size_t from, std::chrono::milliseconds span) {
        InProcessProgram::waitUntil([] { return false; }, span);
        const auto samples = device.samples();
        const std::size_t frames = samples.size() / 2;
        return frames <= from || peakDbfs(samples, from, frames - from) < -60.0;
    }
};

TEST_F(MediaControlsTest, PausePlayNextAndMetadataFromTheDesktopsMediaControls) {
    PrivateSessionBus session;
    ASSERT_FALSE(session.address().isEmpty()) << "dbus-daemon did not start";
    const Chirp one{.startHz = 400.0, .slopeHzPerSecond = 50.0, .amplitude = 0.25, .seconds = 30.0};
    const Chirp two{.startHz = 3000.0, .slopeHzPerSecond = 50.0, .amplitude = 0.5, .seconds = 30.0};
    const QString first = chirpFile(QStringLiteral("First Song.flac"), one);
    const QString second = chirpFile(QStringLiteral("Second Song.flac"), two);
    const QString list = home.musicDir() + QStringLiteral("/mix.m3u");
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(first.toUtf8() + "\n" + second.toUtf8() + "\n");
    file.close();

    ProgramRun program(home, device);
    program.useSessionBus(session.address());
    ASSERT_TRUE(program.start({list}));
    ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
    ASSERT_TRUE(device.waitForSound(kRate / 2, 60s)) << program.diagnostics();

    const QString playing = QStringLiteral("string \"Playing\"");
    ASSERT_TRUE(InProcessProgram::waitUntil(
        [&] { return session.property(QStringLiteral("PlaybackStatus")).contains(playing); }, 20s))
        << program.diagnostics();
    const QString firstMetadata = session.property(QStringLiteral("Metadata"));
    EXPECT_EQ(metadataValue(firstMetadata, QStringLiteral("xesam:title")), QStringLiteral("First Song.flac")) << firstMetadata.toStdString();
    const QString firstId = metadataValue(firstMetadata, QStringLiteral("mpris:trackid"));
    EXPECT_FALSE(firstId.isEmpty()) << firstMetadata.toStdString();

    // Pause: the captured sound falls silent within half a second.
    ASSERT_FALSE(session.player(QStringLiteral("PlayPause")).isNull());
    const std::size_t paused = device.frames() + kRate / 2;
    EXPECT_TRUE(silentAfter(paused, 1s)) << program.diagnostics();
    EXPECT_TRUE(InProcessProgram::waitUntil(
        [&] { return session.property(QStringLiteral("PlaybackStatus")).contains(QStringLiteral("string \"Paused\"")); },
        5s));

    // Play again: the first song goes on.
    const std::size_t resumed = device.frames();
    ASSERT_FALSE(session.player(QStringLiteral("PlayPause")).isNull());
    ASSERT_TRUE(device.waitForSound(kRate / 4, 10s, -40.0, resumed)) << program.diagnostics();

    // Next: the second song, whose louder chirp is heard, and whose name the metadata carries.
    const std::size_t skipped = device.frames();
    ASSERT_FALSE(session.player(QStringLiteral("Next")).isNull());
    ASSERT_TRUE(device.waitForSound(kRate / 4, 20s, -7.0, skipped)) << program.diagnostics();
    QString secondMetadata;
    EXPECT_TRUE(InProcessProgram::waitUntil(
        [&] {
            secondMetadata = session.property(QStringLiteral("Metadata"));
            return metadataValue(secondMetadata, QStringLiteral("xesam:title")) == QStringLiteral("Second Song.flac");
        },
        5s))
        << secondMetadata.toStdString();
    EXPECT_NE(metadataValue(secondMetadata, QStringLiteral("mpris:trackid")), firstId);

    program.requestExit();
    EXPECT_TRUE(program.waitForExit(10s));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(MediaControlsTest, WithoutASessionBusTheProgramPlaysAndSaysOnceThatTheControlsAreOff) {
    const QString song = chirpFile(QStringLiteral("song.flac"), Chirp{.seconds = 3.0});
    ProgramRun program(home, device);
    ASSERT_TRUE(program.start({song}));
    ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
    ASSERT_TRUE(device.waitForSound(kRate / 2, 60s)) << program.diagnostics();
    program.requestExit();
    EXPECT_TRUE(program.waitForExit(10s));
    EXPECT_EQ(program.output().count(QStringLiteral("media controls are off")), 1) << program.diagnostics();
}

}  // namespace
}  // namespace torvelina::e2e
