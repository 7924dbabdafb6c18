// A station that does not open: the started program is asked to play a station the way the radio
// pane asks it, and that station is a loopback server that sends the player round in circles or
// sends bytes that are no sound.
// The window says why in the user's language, in words and without the engine's codes; the
// transport stops reading "LIVE"; the log keeps the engine's own words.

#include "app/core/logging/log.h"
#include "app/core/storage/preference_keys.h"
#include "app/features/desktop/presentation/transport/transport_time_readout.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/radio/data/radio_directory_mirrors.h"
#include "app/features/radio/domain/radio_station.h"
#include "app/features/radio/presentation/providers/play_radio_station.h"
#include "app/l10n/lookup_app_localizations.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "tests/app/support/box_test_support.h"
#include "tests/support/scripted_http_server.h"

#include <QLabel>

#include <memory>
#include <mutex>
#include <optional>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;

// Passes every line on to the log output in force and keeps a copy. (A process keeps the disk
// log of its first start, so a later case cannot read its lines from its own home.)
class KeptLog : public LogOutput {
public:
    explicit KeptLog(std::shared_ptr<LogOutput> next) : previous(std::move(next)) {}
    void output(const QStringList& lines) override {
        {
            std::lock_guard lock(mutex_);
            text_ += lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
        }
        if (previous) previous->output(lines);
    }
    QString text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }
    const std::shared_ptr<LogOutput> previous;

private:
    mutable std::mutex mutex_;
    QString text_;
};

class StationFailureTest : public EndToEndTest {
protected:
    // The play road asks the station directory for stand-ins: a closed loopback port answers.
    void SetUp() override {
        ScriptedHttpServer directory;
        ASSERT_TRUE(directory.listening());
        const QString base = directory.baseUrl();
        directory.close();
        qputenv(radio::RadioDirectoryMirrors::kOverrideVariable, base.toUtf8());
    }
    void TearDown() override { qunsetenv(radio::RadioDirectoryMirrors::kOverrideVariable); }
};

TEST_F(StationFailureTest, AStationThatDoesNotOpenSaysWhyInWordsAndStopsReadingLive) {
    const l10n::AppLocalizationsPtr german = lookupAppLocalizations(u"de").value();
    const struct {
        const char* what;
        ScriptedReply reply;
        QString reason;
    } cases[] = {
        {"a redirect to itself", ScriptedReply::redirect("/live"), german->stationReasonConnectionFailed()},
        {"bytes that are no sound",
         ScriptedReply{ScriptedReply::Kind::answer, 200, QByteArray(64 * 1024, '\x5A'), "audio/mpeg", {}},
         german->stationReasonNotAudio()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHttpServer station;
        ASSERT_TRUE(station.listening());
        station.setFallback(c.reply);
        radio::RadioStation loopback;
        loopback.id = QStringLiteral("loop");
        loopback.name = QStringLiteral("Loopback FM");
        loopback.streamUrl = station.baseUrl() + QStringLiteral("/live");
        ASSERT_TRUE(data.preferences()->setString(prefs::appLocalePreferenceV1.key(), QStringLiteral("de")));

        pointThisProcessAtTheHome();
        std::optional<InProcessProgram> program(std::in_place);
        ASSERT_TRUE(program->start()) << program->startError().toStdString();
        // What the program logs from here on, on its way to the disk log as ever.
        auto keeping = std::make_shared<KeptLog>(Log::output());
        KeptLog& kept = *keeping;
        Log::setOutput(keeping);
        // What the radio pane does when a station is chosen.
        auto playing = radio::playRadioStation(&program->container(), loopback);
        const QString expected = german->errStationNotOpened(c.reason);
        QString shown;
        const bool said = InProcessProgram::waitUntil(
            [&] {
                const auto* notice = program->find<QLabel>(QStringLiteral("incomingFilesNoticeText"));
                if (!notice || !notice->isVisible()) return false;
                shown = notice->text();
                return shown == expected;
            },
            60s);
        EXPECT_TRUE(said) << shown.toStdString() << " / "
                          << program->container()
                                 .read(playback::playerProvider)
                                 .errorMessage()
                                 .value_or(QStringLiteral("no error"))
                                 .toStdString();
        EXPECT_FALSE(station.requests().isEmpty());
        // Nothing reads as live any more.
        const auto* duration = program->find<TransportTimeReadout>(QStringLiteral("transportDuration"));
        ASSERT_NE(duration, nullptr);
        EXPECT_TRUE(InProcessProgram::waitUntil([&] { return duration->text() != QStringLiteral("LIVE"); }))
            << duration->text().toStdString();
        EXPECT_FALSE(program->container().read(playback::playerProvider).isPlaying());
        // The disk log, complete once the program has closed, keeps the engine's own words.
        program.reset();
        Log::setOutput(kept.previous);
        EXPECT_TRUE(kept.text().contains(QString::fromUtf8("Станция Loopback FM не заиграла — ") + station.baseUrl()))
            << kept.text().toStdString();
    }
}

}  // namespace
}  // namespace torvelina::e2e
