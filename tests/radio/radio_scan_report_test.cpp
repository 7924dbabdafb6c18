// Scan measurements and reports: the derived times a listener would experience, the quality
// update, and the stored forms (null versus left-out keys, lenient reading, whole reports).

#include "app/features/radio/domain/radio_scan_report.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace torvelina::radio {
namespace {

using Json = nlohmann::ordered_json;
using std::nullopt;

// Marks the quality as checked, because a gap counts only then; a test that wants the gap ignored
// has to clear the flag itself.
RadioScanMeasurement answered(std::int64_t ttfb, std::optional<std::int64_t> burst, std::int64_t maxGap) {
    RadioScanMeasurement m;
    m.streamUrl = QStringLiteral("https://s.example.org/a");
    m.responded = true;
    m.ttfbMs = ttfb;
    m.qualityChecked = true;
    m.maxGapMs = maxGap;
    m.burstMs = burst;
    return m;
}

// Time to sound is the first byte plus whatever the burst lacks of 2000 ms, with an unknown burst
// counted as zero: 400 + (2000 - 1500) = 900, and 100 + 2000 = 2100. A burst of 2500 takes nothing
// off, so 300 stays 300. The rank adds the audible gap to that: 900 + 4000 = 4900.
TEST(RadioScanMeasurementTimes, ReserveBurstAndAudibleGaps) {
    struct Case {
        RadioScanMeasurement m;
        std::optional<std::int64_t> sound;
        std::int64_t gap;
        std::optional<std::int64_t> rank;
    };
    RadioScanMeasurement silent;
    // Same numbers as the second row, but unchecked, so the 4000 ms gap must drop out and the rank
    // falls from 4900 to 900.
    RadioScanMeasurement unchecked = answered(400, 1500, 4000);
    unchecked.qualityChecked = false;
    // The 2001 and 2000 rows pin the edge for a stream without a burst: a gap of exactly 2000 ms
    // is not heard, one millisecond more counts in full and gives 2100 + 2001 = 4101. With a 1500
    // ms burst even 3000 ms goes unheard.
    const Case cases[] = {
        {answered(400, 1500, 3000), 900, 0, 900},
        {answered(400, 1500, 4000), 900, 4000, 4900},
        {answered(300, 2500, 0), 300, 0, 300},
        {answered(100, nullopt, 2001), 2100, 2001, 4101},
        {answered(100, nullopt, 2000), 2100, 0, 2100},
        {unchecked, 900, 0, 900},
        {silent, nullopt, 0, nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.m.timeToSoundMs(), c.sound) << c.m.toJson().dump();
        EXPECT_EQ(c.m.audibleGapMs(), c.gap) << c.m.toJson().dump();
        EXPECT_EQ(c.m.rankMs(), c.rank) << c.m.toJson().dump();
    }
}

TEST(RadioScanMeasurementTimes, WithQualityAddsBytesAndKeepsTheAnswer) {
    RadioScanMeasurement first = answered(250, nullopt, 0);
    first.qualityChecked = false;
    first.receivedBytes = 1000;
    // Set beforehand so the test can see it cleared: once a station has had its own quality probe,
    // its result no longer counts as taken from its host. The host's reachability is kept.
    first.viaHost = true;
    first.hostReachable = true;
    const RadioScanMeasurement probed = first.withQuality(500, true, false, 320, 700, 1200, 256);
    EXPECT_TRUE(probed.qualityAttempted);
    EXPECT_TRUE(probed.qualityChecked);
    EXPECT_FALSE(probed.hadGaps);
    EXPECT_EQ(probed.receiveKbps, 320);
    EXPECT_EQ(probed.maxGapMs, 700);
    EXPECT_EQ(probed.burstMs, 1200);
    EXPECT_EQ(probed.steadyKbps, 256);
    // Bytes add up over the probes, 1000 from the first and 500 from this one; the other quality
    // figures are replaced.
    EXPECT_EQ(probed.receivedBytes, 1500);
    EXPECT_FALSE(probed.viaHost);
    EXPECT_EQ(probed.streamUrl, first.streamUrl);
    EXPECT_EQ(probed.ttfbMs, 250);
    EXPECT_EQ(probed.hostReachable, true);
    // The trailing arguments are left out, which resets the earlier rate, burst and gap instead of
    // keeping them. Zero new bytes leave the total at 1500.
    const RadioScanMeasurement failed = probed.withQuality(0, false, true);
    EXPECT_TRUE(failed.hadGaps);
    EXPECT_FALSE(failed.qualityChecked);
    EXPECT_EQ(failed.receiveKbps, nullopt);
    EXPECT_EQ(failed.burstMs, nullopt);
    EXPECT_EQ(failed.maxGapMs, 0);
    EXPECT_EQ(failed.receivedBytes, 1500);
}

TEST(RadioScanMeasurementJson, WritesNullsAndLeavesOutUnknownExtras) {
    RadioScanMeasurement silent;
    silent.streamUrl = QStringLiteral("u");
    // The text is compared whole, so key order counts too. An unknown ttfbMs or receiveKbps is
    // written as null, while an unknown burstMs, steadyKbps or hostReachable leaves its key out.
    EXPECT_EQ(silent.toJson().dump(),
              R"({"streamUrl":"u","responded":false,"ttfbMs":null,"qualityAttempted":false,"qualityChecked":false,)"
              R"("hadGaps":false,"receiveKbps":null,"maxGapMs":0,"receivedBytes":0,"viaHost":false})");
    RadioScanMeasurement full = answered(400, 1500, 3000).withQuality(10, true, true, 320, 3000, 1500, 256);
    full.hostReachable = false;
    EXPECT_EQ(full.toJson().dump(),
              R"({"streamUrl":"https://s.example.org/a","responded":true,"ttfbMs":400,"qualityAttempted":true,)"
              R"("qualityChecked":true,"hadGaps":true,"receiveKbps":320,"maxGapMs":3000,"receivedBytes":10,)"
              R"("viaHost":false,"burstMs":1500,"steadyKbps":256,"hostReachable":false})");
    // Reading the full form back must give an equal value, so a field that is added to one
    // direction only and takes part in the comparison breaks this test once it is set here.
    const Result<RadioScanMeasurement> back = RadioScanMeasurement::fromJson(full.toJson());
    ASSERT_TRUE(back.ok()) << back.errorMessage();
    EXPECT_EQ(back.value(), full);
}

TEST(RadioScanMeasurementJson, ReadsLeniently) {
    struct Case {
        const char* json;
        bool ok;
        bool responded;
        std::optional<std::int64_t> ttfb;
        std::int64_t maxGap;
        std::optional<bool> reachable;
    };
    // Flags accept nothing but a JSON boolean: the text "true" and the number 1 both read as
    // false, and a reachability of "yes" as unknown. Numbers lose their fraction towards zero,
    // 812.9 to 812 and -3.7 to -3, and null counts as absent. A number field holding text, an
    // array or an object fails the whole measurement.
    const Case cases[] = {
        {R"({"streamUrl":"u","responded":"true"})", true, false, nullopt, 0, nullopt},
        {R"({"streamUrl":"u","responded":true,"ttfbMs":812.9,"maxGapMs":null})", true, true, 812, 0, nullopt},
        {R"({"streamUrl":"u","responded":1,"ttfbMs":null,"maxGapMs":-3.7,"hostReachable":"yes"})", true, false,
         nullopt, -3, nullopt},
        {R"({"streamUrl":"u","hostReachable":false})", true, false, nullopt, 0, false},
        {R"({"streamUrl":"u","ttfbMs":"400"})", false, false, nullopt, 0, nullopt},
        {R"({"streamUrl":"u","receivedBytes":[1]})", false, false, nullopt, 0, nullopt},
        {R"({"streamUrl":"u","burstMs":{}})", false, false, nullopt, 0, nullopt},
    };
    for (const Case& c : cases) {
        const Result<RadioScanMeasurement> read = RadioScanMeasurement::fromJson(Json::parse(c.json));
        // This has to be an ASSERT: the lines below take the value, which a failed read does not
        // have.
        ASSERT_EQ(read.ok(), c.ok) << c.json;
        if (!c.ok) continue;
        EXPECT_EQ(read.value().responded, c.responded) << c.json;
        EXPECT_EQ(read.value().ttfbMs, c.ttfb) << c.json;
        EXPECT_EQ(read.value().maxGapMs, c.maxGap) << c.json;
        EXPECT_EQ(read.value().hostReachable, c.reachable) << c.json;
    }
    // A null URL is no error and reads as an empty string.
    EXPECT_EQ(RadioScanMeasurement::fromJson(Json::parse(R"({"streamUrl":null})")).value().streamUrl, QString());
}

// Runs with a fixed zone, three hours east of UTC all year, and puts the old one back.
class FixedZone {
public:
    // Both members are read before the body overwrites the variable. The separate flag is needed
    // because qgetenv returns an empty array for an unset variable as well as for an empty one.
    FixedZone() : previous_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
        // In POSIX zone strings the offset is what must be added to local time to reach UTC, so -3
        // means three hours ahead of UTC. tzset makes the C library take up the change.
        qputenv("TZ", "MSK-3");
        tzset();
    }
    // An originally unset variable is removed again and not left empty, since an empty TZ is a
    // setting of its own.
    ~FixedZone() {
        if (had_) qputenv("TZ", previous_);
        else qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray previous_;
    bool had_;
};

TEST(StoredInstant, ReadsUtcOffsetsAndLocalTexts) {
    // Has to exist before the table is read, because texts without a zone are taken as local time:
    // 13:00 here is 10:00 UTC whatever the machine is set to.
    const FixedZone zone;
    const UtcMicros tenUtc = *parseUtcTimestamp(QStringLiteral("2026-12-16T10:00:00.000Z"));
    struct Case {
        const char* text;
        std::optional<UtcMicros> read;
    };
    const Case cases[] = {
        {"2026-12-16T10:00:00.000Z", tenUtc},
        {"2026-12-16T10:00:00.000250Z", tenUtc + std::chrono::microseconds(250)},
        {"2026-12-16T12:00:00+02:00", tenUtc},
        {"2026-12-16T13:00:00", tenUtc},
        {"2026-12-16T13:00:00.500", tenUtc + std::chrono::milliseconds(500)},
        {"yesterday", nullopt},
        {"", nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseStoredInstant(QString::fromLatin1(c.text)), c.read) << c.text;
    // Microseconds take six fraction digits; a time on a whole millisecond is written with three,
    // as the report's startedAt shows.
    EXPECT_EQ(formatUtcTimestamp(tenUtc + std::chrono::microseconds(250)), QStringLiteral("2026-12-16T10:00:00.000250Z"));
}

RadioScanReport sampleReport() {
    RadioScanReport report;
    RadioScanMeasurement second = answered(900, nullopt, 0);
    second.streamUrl = QStringLiteral("https://b.example.org/");
    // The s address is put in before the b address, against alphabetical order, so that the
    // encoding test can tell insertion order from sorted order.
    report.measurements = {{QStringLiteral("https://s.example.org/a"), answered(400, 1500, 3000)},
                           {QStringLiteral("https://b.example.org/"), second}};
    report.startedAt = *parseUtcTimestamp(QStringLiteral("2026-12-16T10:00:00.000Z"));
    // 61,500,250 microseconds are one minute, 1.5 seconds and 250 microseconds, which turns
    // 10:00:00 into 10:01:01.500250 and forces the long fraction in the stored text.
    report.finishedAt = report.startedAt + std::chrono::microseconds(61'500'250);
    report.network = RadioNetworkSnapshot{RadioNetworkKind::wifi, true};
    report.stopped = true;
    report.qualityEnabled = true;
    report.firstByteCompleted = 2;
    report.firstByteTotal = 3;
    report.qualityCompleted = 1;
    report.qualityTotal = 2;
    report.receivedBytes = 123456;
    return report;
}

TEST(RadioScanReportJson, EncodesInOrderAndReadsBack) {
    const FixedZone zone;
    const RadioScanReport report = sampleReport();
    const Json json = report.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"measurements", "startedAt", "finishedAt", "network", "stopped",
                                              "qualityEnabled", "firstByteCompleted", "firstByteTotal",
                                              "qualityCompleted", "qualityTotal", "receivedBytes"}));
    EXPECT_EQ(json["startedAt"], "2026-12-16T10:00:00.000Z");
    EXPECT_EQ(json["finishedAt"], "2026-12-16T10:01:01.500250Z");
    EXPECT_EQ(json["measurements"].begin().key(), "https://s.example.org/a");
    // Goes through the encoded text and not the JSON object, so writing and parsing are covered as
    // well.
    const Result<RadioScanReport> back = RadioScanReport::decode(report.encode());
    ASSERT_TRUE(back.ok()) << back.errorMessage();
    EXPECT_EQ(back.value(), report);
    EXPECT_EQ(back.value().measurementOf(QStringLiteral("https://b.example.org/"))->ttfbMs, 900);
}

TEST(RadioScanReportJson, DecodesOnlyWhatIsAReport) {
    const FixedZone zone;
    const Json good = sampleReport().toJson();
    // Works on a fresh copy at each call, so one case's damage does not carry over into the next.
    auto changed = [&good](auto change) {
        Json json = good;
        change(json);
        return QString::fromStdString(json.dump());
    };
    struct Case {
        const char* what;
        QString text;
        bool ok;
    };
    // Times and the network object are required, and a counter of the wrong type is an error, but
    // a missing counter is not. One measurement object that cannot be read fails the whole report.
    const Case cases[] = {
        {"not json", QStringLiteral("{"), false},
        {"an array", QStringLiteral("[]"), false},
        {"no finishedAt", changed([](Json& j) { j.erase("finishedAt"); }), false},
        {"unreadable startedAt", changed([](Json& j) { j["startedAt"] = "soon"; }), false},
        {"network not an object", changed([](Json& j) { j["network"] = "wifi"; }), false},
        {"counter not a number", changed([](Json& j) { j["qualityTotal"] = "2"; }), false},
        {"a bad measurement", changed([](Json& j) { j["measurements"]["x"] = Json::parse(R"({"streamUrl":"x","ttfbMs":"1"})"); }), false},
        {"counters missing", changed([](Json& j) { j.erase("qualityTotal"); j.erase("receivedBytes"); }), true},
        {"zoneless local times", changed([](Json& j) { j["startedAt"] = "2026-12-16T13:00:00"; }), true},
    };
    for (const Case& c : cases) EXPECT_EQ(RadioScanReport::decode(c.text).ok(), c.ok) << c.what;

    // Odd entries are tolerated where they can be dropped or defaulted. The number 5 and the entry
    // with an empty URL are left out, so the two original measurements remain; an unknown network
    // kind becomes unknown, the text "true" reads as false, 3.9 is cut to 3 and the missing
    // counter is 0.
    const Result<RadioScanReport> lenient = RadioScanReport::decode(changed([](Json& j) {
        j["measurements"]["https://c.example.org/"] = 5;
        j["measurements"]["https://d.example.org/"] = Json::parse(R"({"streamUrl":""})");
        j["network"]["kind"] = "satellite";
        j["stopped"] = "true";
        j["firstByteTotal"] = 3.9;
        j.erase("qualityTotal");
    }));
    ASSERT_TRUE(lenient.ok()) << lenient.errorMessage();
    EXPECT_EQ(lenient.value().measurements.size(), 2);
    EXPECT_EQ(lenient.value().network.kind, RadioNetworkKind::unknown);
    EXPECT_FALSE(lenient.value().stopped);
    EXPECT_EQ(lenient.value().firstByteTotal, 3);
    EXPECT_EQ(lenient.value().qualityTotal, 0);
    EXPECT_EQ(lenient.value().startedAt, sampleReport().startedAt);
    // Measurements that are no object at all read as an empty map, unlike a network that is no
    // object, which fails.
    EXPECT_TRUE(RadioScanReport::decode(changed([](Json& j) { j["measurements"] = 1; })).value().measurements.isEmpty());
}

}  // namespace
}  // namespace torvelina::radio
