// The picture the media session announces for a playing file: the cover embedded in a FLAC with a
// Cyrillic name is copied once into the temporary folder's art cache, named by the digest of the
// file's UTF-8 path, size and modification time.

#include "e2e/support/e2e_fixture.h"
#include "e2e/support/flac_picture.h"
#include "e2e/support/in_process_program.h"
#include "e2e/support/program_run.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class NotificationArtEndToEndTest : public EndToEndTest {};

TEST_F(NotificationArtEndToEndTest, ThePlayingFilesEmbeddedCoverLandsInTheArtCache) {
    const Chirp tone{.startHz = 500.0, .slopeHzPerSecond = 0.0, .amplitude = 0.25, .seconds = 6.0};
    const QString song = chirpFile(QString::fromUtf8("Песня.flac"), tone);
    QByteArray picture("\x89PNG\r\n\x1A\n", 8);
    picture.append(QByteArray(200, 'p'));
    ASSERT_TRUE(embedFlacPicture(song, picture));
    const QFileInfo info(song);
    const QString key =
        info.absoluteFilePath() +
        QStringLiteral("|%1|%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    const QString expected =
        home.tempDir() + QStringLiteral("/tvl_shtorka_art/") +
        QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex()) +
        QStringLiteral(".img");

    ProgramRun program(home, device);
    ASSERT_TRUE(program.start({song}));
    ASSERT_TRUE(program.waitUntilReady()) << program.diagnostics();
    ASSERT_TRUE(device.waitForSound(CapturedSoundDevice::kRateHz / 10, 60s)) << program.diagnostics();
    ASSERT_TRUE(InProcessProgram::waitUntil([&] { return QFileInfo(expected).size() > 0; }, 30s))
        << program.diagnostics();
    EXPECT_EQ(contentOf(expected), picture);
    EXPECT_EQ(QDir(home.tempDir() + QStringLiteral("/tvl_shtorka_art")).entryList(QDir::Files).size(), 1);
    program.requestExit();
    EXPECT_TRUE(program.waitForExit(5s));
}

}  // namespace
}  // namespace torvelina::e2e
