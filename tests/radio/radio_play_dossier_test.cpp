// The play dossier: sessions record one outcome each and stalls after it, 8 records a stream,
// verdicts per network, and the stored form that keeps everything readable.

#include "app/core/utils/utc_timestamp.h"
#include "app/features/playback/data/radio_play_dossier.h"
#include "platform/state/manual_clock.h"

#include <gtest/gtest.h>

namespace torvelina::playback {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Plays short sessions into a RadioPlayDossier and reads back its records, verdicts and JSON text.
// A session opens for an address and a network profile, its first outcome becomes a record, stalls
// are then added to that record, and ending it stops the counting. A manual clock supplies both
// the timestamps and the milliseconds to the first sound, so the expected values are exact. The
// decode test starts from text instead and needs no session.
const QString kUrl = QStringLiteral("https://s.example.org/a");
const QString kOther = QStringLiteral("https://s.example.org/b");

// The parsed result is dereferenced without a check, so the text must be a valid timestamp.
std::chrono::system_clock::time_point utcAt(const char* text) {
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        *parseUtcTimestamp(QString::fromLatin1(text)));
}

// The clock is declared before the dossier that is built on it and starts at a fixed time, which
// the stored timestamps in the tests rely on.
class RadioPlayDossierTest : public ::testing::Test {
protected:
    ManualClock clock{utcAt("2026-12-16T10:00:00Z")};
    RadioPlayDossier dossier{clock};
    int changes = 0;
    void SetUp() override {
        dossier.setOnChange([this] { ++changes; });
    }
    // A session on `profile` that sounds after `ms` (or fails when none).
    void play(const QString& url, const QString& profile, std::optional<int> ms) {
        dossier.begin(url, profile);
        if (ms) {
            clock.advance(std::chrono::milliseconds(*ms));
            dossier.firstSound(url);
        } else {
            // A failure leaves the clock where it was, so its record carries the time at which the
            // session began.
            dossier.failed(url);
        }
        dossier.end(url);
    }
};

TEST_F(RadioPlayDossierTest, FirstOutcomeWinsAndStallsCountOnlyAfterIt) {
    dossier.begin(kUrl, QStringLiteral("wifi"));
    dossier.stalled(kUrl);
    EXPECT_TRUE(dossier.recordsOf(kUrl).isEmpty());
    clock.advance(750ms);
    // The open session belongs to kUrl, so a sound reported for kOther must not settle it.
    dossier.firstSound(kOther);
    dossier.failed(kUrl);
    dossier.firstSound(kUrl);
    dossier.stalled(kOther);
    ASSERT_EQ(dossier.recordsOf(kUrl).size(), 1);
    EXPECT_FALSE(dossier.recordsOf(kUrl)[0].played);
    // Of the six calls so far only failed changed the records. The early stall, the late sound and
    // the calls for kOther reported nothing.
    EXPECT_EQ(changes, 1);

    // Begins again without ending the first session; the new one gets its own record and measures
    // from this moment.
    dossier.begin(kUrl, QStringLiteral("wifi"));
    clock.advance(1200ms);
    dossier.firstSound(kUrl);
    dossier.stalled(kUrl);
    dossier.stalled(kUrl);
    const RadioPlayRecord last = dossier.recordsOf(kUrl).last();
    EXPECT_TRUE(last.played);
    EXPECT_EQ(last.firstSoundMs, 1200);
    EXPECT_EQ(last.stalls, 2);
    EXPECT_EQ(last.toJson()["stalls"], 2);
    // One change from the failure, one from the first sound and one for each of the two stalls
    // make 4.
    EXPECT_EQ(changes, 4);
    dossier.end(kUrl);
    dossier.stalled(kUrl);
    EXPECT_EQ(dossier.recordsOf(kUrl).last().stalls, 2);
}

TEST_F(RadioPlayDossierTest, KeepsTheLastEightWhateverTheirNetwork) {
    // Nine plays sound after 100 to 900 ms. The first, the only one on mobile, is pushed out by
    // the ninth, so 200 to 900 remain and mobile has no verdict left. The limit is per stream, not
    // per network.
    for (int n = 0; n < 9; ++n) play(kUrl, n == 0 ? QStringLiteral("mobile") : QStringLiteral("wifi"), 100 * (n + 1));
    const QList<RadioPlayRecord> records = dossier.recordsOf(kUrl);
    ASSERT_EQ(records.size(), 8);
    EXPECT_EQ(records.front().firstSoundMs, 200);
    EXPECT_EQ(records.back().firstSoundMs, 900);
    EXPECT_FALSE(dossier.verdict(kUrl, QStringLiteral("mobile")));
}

TEST_F(RadioPlayDossierTest, VerdictMediansPerProfile) {
    struct Case {
        std::vector<std::optional<int>> plays;
        std::optional<std::int64_t> median;
        bool lastPlayed;
    };
    // The median is taken from the plays that sounded, and an even count takes the upper middle:
    // 900 and 1200 give 1200, not 1050. A failure leaves the median alone but still counts as the
    // last play, so 900 and a failure give 900 with lastPlayed false.
    const Case cases[] = {
        {{3000, 900, 1200}, 1200, true},
        {{900, 1200}, 1200, true},
        {{std::nullopt, std::nullopt}, std::nullopt, false},
        {{900, std::nullopt}, 900, false},
    };
    for (const Case& c : cases) {
        // A new dossier for each case keeps earlier records out of its median. The shared clock
        // simply runs on, as only the time since begin matters.
        RadioPlayDossier fresh(clock);
        for (const auto& ms : c.plays) {
            fresh.begin(kUrl, QStringLiteral("wifi"));
            if (ms) {
                clock.advance(std::chrono::milliseconds(*ms));
                fresh.firstSound(kUrl);
            } else {
                fresh.failed(kUrl);
            }
        }
        const auto verdict = fresh.verdict(kUrl, QStringLiteral("wifi"));
        ASSERT_TRUE(verdict);
        EXPECT_EQ(verdict->medianFirstSoundMs, c.median);
        EXPECT_EQ(verdict->last.played, c.lastPlayed);
        EXPECT_FALSE(fresh.verdict(kUrl, QStringLiteral("mobile")));
        EXPECT_FALSE(fresh.verdict(kOther, QStringLiteral("wifi")));
    }
}

TEST_F(RadioPlayDossierTest, StoredFormRoundTripsInOrder) {
    play(kOther, QStringLiteral("ethernet+vpn"), std::nullopt);
    play(kUrl, QStringLiteral("wifi"), 1500);
    // A session that ends with no outcome leaves no record, so the text below holds one for each
    // address.
    dossier.begin(kUrl, QStringLiteral("wifi"));
    dossier.end(kUrl);
    const QString text = dossier.encode();
    // The time stored is that of the outcome: the session began at 10:00:00.000 and sounded 1500
    // ms later. Addresses keep the order in which they were first recorded, and zero stalls or a
    // missing first sound are left out.
    EXPECT_EQ(text.toStdString(),
              R"({"https://s.example.org/b":[{"at":"2026-12-16T10:00:00.000Z","profile":"ethernet+vpn","played":false}],)"
              R"("https://s.example.org/a":[{"at":"2026-12-16T10:00:01.500Z","profile":"wifi","played":true,"firstSoundMs":1500}]})");
    const RadioPlayDossier back = RadioPlayDossier::decode(text);
    EXPECT_EQ(back.streamUrls(), (QStringList{kOther, kUrl}));
    EXPECT_EQ(back.recordsOf(kUrl), dossier.recordsOf(kUrl));
    EXPECT_EQ(back.encode(), text);
}

TEST(RadioPlayDossierDecode, SkipsOnlyWhatIsDamaged) {
    struct Case {
        const char* text;
        std::vector<int> kept;  // records kept per stream, in order
    };
    // Damage costs only the record it is in: a missing profile, an unreadable time, or a value of
    // the wrong type. A stream left with no records is not listed, so {"a":5,"b":[]} keeps
    // nothing.
    const Case cases[] = {
        {"[]", {}},
        {"not json", {}},
        {R"({"a":5,"b":[]})", {}},
        {R"({"a":[{"at":"2026-12-16T10:00:00Z"},{"at":"2026-12-16T10:00:00Z","profile":"wifi"}]})", {1}},
        {R"({"a":[{"at":"2026-12-16T10:00:00Z","profile":"wifi"},)"
         R"({"at":"2026-12-16T10:00:00Z","profile":"wifi","stalls":"two"},)"
         R"({"at":"2026-12-16T10:00:00Z","profile":"wifi","firstSoundMs":[1]}],)"
         R"("b":[{"at":"2026-12-16T10:00:00Z","profile":"wifi"}]})",
         {1, 1}},
        {R"({"a":[{"at":"later","profile":"wifi"},{"at":"2026-12-16T10:00:00+03:00","profile":"wifi","stalls":2.7,"rawRoad":true}]})", {1}},
    };
    for (const Case& c : cases) {
        const RadioPlayDossier dossier = RadioPlayDossier::decode(QString::fromLatin1(c.text));
        std::vector<int> kept;
        for (const QString& url : dossier.streamUrls()) kept.push_back(int(dossier.recordsOf(url).size()));
        EXPECT_EQ(kept, c.kept) << c.text;
    }
    // Takes the last case by its index, so a case added before it in the table means changing this
    // number.
    const RadioPlayRecord offset = RadioPlayDossier::decode(QString::fromLatin1(cases[5].text)).recordsOf("a")[0];
    EXPECT_EQ(offset.stalls, 2);
    EXPECT_TRUE(offset.rawRoad);
    // 10:00 at +03:00 is written as 07:00 UTC. The stalls of 2.7 were cut to 2, not rounded to 3,
    // and the missing played is written as false.
    EXPECT_EQ(offset.toJson().dump(), R"({"at":"2026-12-16T07:00:00.000Z","profile":"wifi","played":false,"stalls":2,"rawRoad":true})");
}

}  // namespace
}  // namespace torvelina::playback
