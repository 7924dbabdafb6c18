// A station that does not open: the program plays the last station at start, and that station
// is a loopback server that sends the player round in circles or sends bytes that are no sound.
// The window says why in the user's language, in words and without the engine's codes; the
// transport stops reading "LIVE"; the disk log keeps the engine's own words.

#include "app/core/storage/preference_keys.h"
#include "app/features/desktop/presentation/transport/transport_time_readout.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/radio/domain/radio_station.h"
#include "e2e/support/e2e_fixture.h"
#include "e2e/support/in_process_program.h"
#include "tests/app/support/box_test_support.h"
#include "tests/support/scripted_http_server.h"

#include <QLabel>

namespace torvelina::e2e {
namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedHttpServer;
using testing_support::ScriptedReply;

class StationFailureTest : public EndToEndTest {
protected:
    // The last station, to be played again at start, at `url`; the user reads German.
    void rememberStationAt(const QString& url) const {
        radio::RadioStation station;
        station.id = QStringLiteral("loop");
        station.name = QStringLiteral("Loopback FM");
        station.streamUrl = url;
        data.savePlayback({QStringLiteral("radio_loop")}, 0, 0, true);
        auto stored = data.preferences();
        ASSERT_TRUE(stored->setString(prefs::lastRadioStation.key(),
                                      QString::fromStdString(station.toJson().dump())));
        ASSERT_TRUE(stored->setString(prefs::appLocalePreferenceV1.key(), QStringLiteral("de")));
    }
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
        rememberStationAt(station.baseUrl() + QStringLiteral("/live"));

        pointThisProcessAtTheHome();
        InProcessProgram program;
        ASSERT_TRUE(program.start()) << program.startError().toStdString();
        const QString expected = german->errStationNotOpened(c.reason);
        QString shown;
        const bool said = InProcessProgram::waitUntil(
            [&] {
                const auto* notice = program.find<QLabel>(QStringLiteral("incomingFilesNoticeText"));
                if (!notice || !notice->isVisible()) return false;
                shown = notice->text();
                return shown == expected;
            },
            60s);
        EXPECT_TRUE(said) << shown.toStdString() << " / "
                          << program.container()
                                 .read(playback::playerProvider)
                                 .errorMessage()
                                 .value_or(QStringLiteral("no error"))
                                 .toStdString();
        EXPECT_FALSE(station.requests().isEmpty());
        // Nothing reads as live any more.
        const auto* duration = program.find<TransportTimeReadout>(QStringLiteral("transportDuration"));
        ASSERT_NE(duration, nullptr);
        EXPECT_TRUE(InProcessProgram::waitUntil([&] { return duration->text() != QStringLiteral("LIVE"); }))
            << duration->text().toStdString();
        EXPECT_FALSE(program.container().read(playback::playerProvider).isPlaying());
        EXPECT_TRUE(QString::fromUtf8(testing::readFileBytes(home.logFile()))
                        .contains(QString::fromUtf8("Станция Loopback FM не заиграла — ") + station.baseUrl()));
    }
}

}  // namespace
}  // namespace torvelina::e2e
