// The preset file text: its exact form, round trips and the decoder's refusals.

#include "app/features/eq/data/eq_preset_codec.h"
#include "app/core/utils/utc_timestamp.h"

#include "eq_test_documents.h"
#include "tests/support/fuzz_seed.h"

#include <gtest/gtest.h>

namespace {

using namespace torvelina;
using namespace torvelina::eq;
using namespace std::chrono;
using Json = nlohmann::ordered_json;

// Dereferences the parse result unchecked, so pass only text that is known to parse.
UtcMicros at(const char* text) { return *parseUtcTimestamp(QString::fromLatin1(text)); }

// Packs the awkward cases into one preset: an id with a quote, a backslash, non-ASCII characters
// and a newline, a gain small enough for exponent form, and timestamps with three and six
// decimals.
EqStoredPreset parametricPreset() {
    EqDocument::Fields f = eq_test::parametric({eq_test::node(QStringLiteral("b\"\\\u00e9\U0001F3B5\n"), 1000,
                                                              -3.5, EqFilterType::highShelf, 0.707, 0.5),
                                                eq_test::node(QStringLiteral("a"), 31.25, 0.0000001)})
                               .fields();
    // The outer spaces are deliberate: the name must survive untrimmed.
    f.name = QStringLiteral("  Ночь ");
    f.headroomPolicy = EqHeadroomPolicy::manual;
    f.manualPreampDb = -6.0;
    f.limiterPolicy = EqLimiterPolicy::off;
    // The keys are added as zeta, then alpha, but the expected text has alpha first, so top-level
    // extensions are written sorted. Nested objects keep their own order, with "b" before "a".
    Json extensions = Json::object();
    extensions["zeta"] = Json::array({1, 2.5, "x", nullptr, Json::object()});
    extensions["alpha"] = {{"nested", {{"b", true}, {"a", Json::array()}}}};
    // An extension key that matches one of the preset's own fields must not reach the file, or
    // "name" would appear twice.
    extensions["name"] = "never written";
    return EqStoredPreset(EqDocument(f), at("2024-03-05T07:08:09.123Z"), at("2024-03-05T07:08:09.123456Z"),
                          -1.5, extensions);
}

// The exact bytes expected, including the two-space indent and the final newline. Preset numbers
// are written as doubles (1000.0), while the extension's integer 1 stays an integer. Nodes keep
// document order, not frequency order, and a limiter policy of off becomes "enabled": false.
const char* kParametricText = R"({
  "schemaVersion": 1,
  "id": "test",
  "name": "  Ночь ",
  "mode": "parametric24",
  "enabled": true,
  "nodes": [
    {
      "id": "b\"\\é🎵\n",
      "type": "highShelf",
      "frequencyHz": 1000.0,
      "gainDb": -3.5,
      "quality": 0.707,
      "shelfSlope": 0.5,
      "enabled": true
    },
    {
      "id": "a",
      "type": "peak",
      "frequencyHz": 31.25,
      "gainDb": 1e-7,
      "quality": 1.0,
      "shelfSlope": 1.0,
      "enabled": true
    }
  ],
  "headroom": {
    "policy": "manual",
    "manualPreampDb": -6.0
  },
  "limiter": {
    "enabled": false,
    "ceilingDbTp": -1.5
  },
  "createdAt": "2024-03-05T07:08:09.123Z",
  "updatedAt": "2024-03-05T07:08:09.123456Z",
  "alpha": {
    "nested": {
      "b": true,
      "a": []
    }
  },
  "zeta": [
    1,
    2.5,
    "x",
    null,
    {}
  ]
}
)";

TEST(EqPresetCodec, WritesTheExactTextAndReadsItBackByteForByte) {
    const QString text = EqPresetCodec::encode(parametricPreset()).value();
    testing_support::keepFuzzSeed("eq_preset", text.toUtf8());
    EXPECT_EQ(text, QString::fromUtf8(kParametricText));
    const EqStoredPreset back = EqPresetCodec::decode(text).value();
    // Comparing the text again after decoding covers every written field at once, including those
    // not checked one by one below.
    EXPECT_EQ(EqPresetCodec::encode(back).value(), text);
    EXPECT_EQ(back.document().name(), QStringLiteral("  Ночь "));
    // .123456 s minus .123 s leaves 456 microseconds, so decoding must not cut times to
    // milliseconds.
    EXPECT_EQ(back.updatedAt() - back.createdAt(), microseconds(456));
    EXPECT_EQ(back.limiterCeilingDbTp(), -1.5);
    EXPECT_FALSE(back.extensions().contains("name"));
    EXPECT_EQ(back.document().parametricNodes()[0].type, EqFilterType::highShelf);
}

TEST(EqPresetCodec, EveryFamilyRoundTrips) {
    for (const EqMode mode : {EqMode::graphic15, EqMode::advanced128, EqMode::parametric16}) {
        // Parametric modes have no fixed points, so that case uses an empty node list. The others
        // alternate 0.25 dB with a cut of f/4000 dB, such as 2 dB at 8 kHz, so that neighbouring
        // points differ.
        const EqDocument document =
            familyOf(mode) == EqFamily::parametric
                ? EqDocument::flat(mode, QStringLiteral("Empty"), QStringLiteral("empty"))
                : eq_test::pointCurve(mode, [](double f, int i) { return i % 2 ? -f / 4000.0 : 0.25; });
        const EqStoredPreset preset(document, at("1999-12-31T23:59:59.999Z"), at("2000-01-01T00:00:00.000Z"));
        const QString text = EqPresetCodec::encode(preset).value();
        testing_support::keepFuzzSeed("eq_preset", text.toUtf8());
        EXPECT_EQ(EqPresetCodec::encode(EqPresetCodec::decode(text).value()).value(), text)
            << nameOf(mode).toStdString();
        if (familyOf(mode) == EqFamily::parametric) {
            // An empty array stays on one line despite the indented layout.
            EXPECT_TRUE(text.contains(QStringLiteral("\"nodes\": [],")));
        }
    }
}

TEST(EqPresetCodec, LoneSurrogatesAndControlCharactersAreEscaped) {
    EqDocument::Fields f = eq_test::parametric({}).fields();
    // 0xD83C is the first half of a surrogate pair with no second half, which UTF-8 cannot
    // represent.
    f.name = QString(QChar(0xD83C)) + QStringLiteral("\x01\t\x7f");
    const QString text =
        EqPresetCodec::encode(EqStoredPreset(EqDocument(f), at("2024-01-01T00:00Z"), at("2024-01-01T00:00Z")))
            .value();
    EXPECT_TRUE(text.contains(QStringLiteral(R"("name": "\ud83c\u0001\t)") + QChar(0x7f) + QLatin1Char('"')));
}

// The refusal's own text, after the prefix every format error's message starts with.
std::string formatMessage(const torvelina::Error& error) {
    // EXPECT is used because gtest's ASSERT macros work only in functions that return void.
    EXPECT_EQ(presetErrorKind(error), PresetErrorKind::format);
    const std::string prefix = "WindowsEqPresetFormatException: ";
    EXPECT_TRUE(error.message.starts_with(prefix)) << error.message;
    // substr throws if the start lies past the end, so the start is capped for a message shorter
    // than the prefix.
    return error.message.substr(std::min(prefix.size(), error.message.size()));
}

// Edits a valid file's JSON and returns the decoder's refusal.
std::string refusal(const std::function<void(Json&)>& edit) {
    // Each call starts from a freshly encoded valid preset, so edits cannot leak from one case to
    // the next.
    Json root = Json::parse(EqPresetCodec::encode(parametricPreset()).value().toStdString());
    edit(root);
    testing_support::keepFuzzSeed("eq_preset", root.dump());
    const auto decoded = EqPresetCodec::decode(QString::fromStdString(root.dump()));
    // Acceptance is returned as a word, so a case that should be refused fails with a readable
    // mismatch, and the accepted variants can use the same helper.
    return decoded ? "accepted" : formatMessage(decoded.error());
}

TEST(EqPresetCodec, RefusalsInCheckOrder) {
    struct Case {
        std::function<void(Json&)> edit;
        const char* message;
    };
    // Each case makes one edit, so the message can be tied to it. The version check looks at the
    // JSON type, which is why 1.0 is refused, and names made only of spaces count as empty. The
    // integer gain 30 is reported as 30.0 because it becomes a double before the model rejects it.
    const Case cases[] = {
        {[](Json& r) { r["schemaVersion"] = 1.0; }, "schemaVersion must be an integer"},
        {[](Json& r) { r.erase("schemaVersion"); }, "schemaVersion must be an integer"},
        {[](Json& r) { r["schemaVersion"] = 2; }, "Unsupported preset schema 2; expected 1"},
        {[](Json& r) { r["mode"] = "   "; }, "mode must be a non-empty string"},
        {[](Json& r) { r["mode"] = "Parametric24"; }, "Unsupported mode value: Parametric24"},
        {[](Json& r) { r["nodes"] = Json::object(); }, "nodes must be a JSON array"},
        {[](Json& r) { r["headroom"] = 3; }, "headroom must be a JSON object"},
        {[](Json& r) { r["limiter"] = nullptr; }, "limiter must be a JSON object"},
        {[](Json& r) { r["headroom"].erase("policy"); }, "policy must be a non-empty string"},
        {[](Json& r) { r["headroom"]["policy"] = "Auto"; }, "Unsupported headroom.policy value: Auto"},
        {[](Json& r) { r["limiter"]["enabled"] = "true"; }, "enabled must be a boolean"},
        {[](Json& r) { r["nodes"][1] = 5; }, "Every nodes entry must be a JSON object"},
        {[](Json& r) { r["nodes"][0]["id"] = ""; }, "id must be a non-empty string"},
        {[](Json& r) { r["nodes"][0]["type"] = "notch"; }, "Unsupported node.type value: notch"},
        {[](Json& r) { r["nodes"][0]["quality"] = "1"; }, "quality must be a number"},
        {[](Json& r) { r["name"] = "   "; }, "name must be a non-empty string"},
        {[](Json& r) { r["enabled"] = 1; }, "enabled must be a boolean"},
        {[](Json& r) { r["headroom"].erase("manualPreampDb"); }, "manualPreampDb must be a number"},
        {[](Json& r) { r["nodes"][0]["gainDb"] = 30; },
         "Preset violates the desktop EQ model: Invalid argument (gainDb): 30.0"},
        {[](Json& r) { r["createdAt"] = 5; }, "createdAt must be a non-empty string"},
        {[](Json& r) { r["createdAt"] = "2024-03-05T07:08:09+00:00"; },
         "createdAt must be an ISO-8601 UTC timestamp"},
        {[](Json& r) { r["updatedAt"] = "2024-03-05T07:08:09z"; },
         "updatedAt must be an ISO-8601 UTC timestamp"},
        {[](Json& r) { r["updatedAt"] = "2024-02-30T07:08:09Z"; },
         "updatedAt must be an ISO-8601 UTC timestamp"},
        {[](Json& r) { r["limiter"]["ceilingDbTp"] = -12.5; },
         "Preset violates the desktop EQ model: Invalid argument (limiterCeilingDbTp): -12.5"},
        {[](Json& r) { r["updatedAt"] = "2024-03-05T07:08:09Z"; },
         "Preset violates the desktop EQ model: Invalid argument(s): updatedAt cannot be earlier than "
         "createdAt"},
    };
    // In the last case updatedAt loses its fraction and so falls 123 ms before createdAt. The case
    // with 30 February has the right form but names a day that does not exist.
    for (const Case& c : cases) EXPECT_EQ(refusal(c.edit), c.message);
}

TEST(EqPresetCodec, AcceptedVariants) {
    EXPECT_EQ(refusal([](Json& r) { r["nodes"][0]["frequencyHz"] = 1000; }), "accepted");  // an integer
    // 0 and -12 are both allowed, while -12.5 is refused above.
    EXPECT_EQ(refusal([](Json& r) { r["limiter"]["ceilingDbTp"] = 0; }), "accepted");
    EXPECT_EQ(refusal([](Json& r) { r["limiter"]["ceilingDbTp"] = -12; }), "accepted");
    // Equal times pass: updatedAt must not be earlier, but it need not be later.
    EXPECT_EQ(refusal([](Json& r) { r["createdAt"] = r["updatedAt"]; }), "accepted");
    EXPECT_EQ(refusal([](Json& r) { r["createdAt"] = "2024-03-05T07:08:09Z"; }), "accepted");  // no fraction
    EXPECT_EQ(refusal([](Json& r) { r["createdAt"] = "2024-03-05 07:08Z"; }), "accepted");
    // Decoding turns the integer into a double, so encoding again writes 1000.0 and restores the
    // standard text.
    const QString integerFrequency =
        QString::fromUtf8(kParametricText)
            .replace(QStringLiteral("\"frequencyHz\": 1000.0"), QStringLiteral("\"frequencyHz\": 1000"));
    EXPECT_EQ(EqPresetCodec::encode(EqPresetCodec::decode(integerFrequency).value()).value(),
              QString::fromUtf8(kParametricText));
}

TEST(EqPresetCodec, SyntaxAndShapeErrors) {
    // The last, found by fuzzing, is well formed but holds a number beyond the range of a double.
    for (const char* text : {"{", "not json", "", R"({"nodes": [{"frequencyHz": 25.1e308}]})"}) {
        const auto decoded = EqPresetCodec::decode(QString::fromLatin1(text));
        // Asserted, because error() may be read only from a failed result.
        ASSERT_FALSE(decoded) << text;
        EXPECT_TRUE(formatMessage(decoded.error()).starts_with("Invalid preset JSON: ")) << text;
    }
    // Valid JSON with the wrong kind of root is still a format error.
    const auto notAnObject = EqPresetCodec::decode(QStringLiteral("[1]"));
    ASSERT_FALSE(notAnObject);
    EXPECT_EQ(presetErrorKind(notAnObject.error()), PresetErrorKind::format);
    // Nine points for a ten-band graphic document.
    const EqStoredPreset graphic(
        EqDocument::flat(EqMode::graphic10, QStringLiteral("G"), QStringLiteral("g")),
        at("2024-01-01T00:00Z"), at("2024-01-01T00:00Z"));
    Json root = Json::parse(EqPresetCodec::encode(graphic).value().toStdString());
    // The JSON is still well formed and each remaining node is valid; only the model's rule on the
    // number of points fails.
    root["nodes"].erase(0);
    const auto decoded = EqPresetCodec::decode(QString::fromStdString(root.dump()));
    ASSERT_FALSE(decoded);
    EXPECT_EQ(
        formatMessage(decoded.error()),
        "Preset violates the desktop EQ model: Invalid argument(s): Graphic mode has an invalid control set");
}

TEST(EqPresetCodec, ExtensionsThatAreNotJsonAreRefused) {
    Json extensions = Json::object();
    // JSON has no NaN, and the library would write null in its place without complaint, so the
    // encoder has to look for it before writing.
    extensions["bad"] = std::numeric_limits<double>::quiet_NaN();
    const EqStoredPreset preset(eq_test::parametric({}), at("2024-01-01T00:00Z"), at("2024-01-01T00:00Z"),
                                -1.0, extensions);
    const auto encoded = EqPresetCodec::encode(preset);
    ASSERT_FALSE(encoded);
    EXPECT_EQ(formatMessage(encoded.error()), "Preset extensions are not JSON encodable: NaN");
}

TEST(UtcTimestamp, Forms) {
    // At least three decimals are written, even for a whole second.
    EXPECT_EQ(formatUtcTimestamp(at("2024-03-05T07:08:09Z")), QStringLiteral("2024-03-05T07:08:09.000Z"));
    // The seventh digit is cut off, not rounded: rounding would give .123457.
    EXPECT_EQ(formatUtcTimestamp(at("2024-03-05T07:08:09.1234567Z")),
              QStringLiteral("2024-03-05T07:08:09.123456Z"));
    // The compact form without separators is read too, with a comma as the decimal sign.
    EXPECT_EQ(formatUtcTimestamp(at("20240305T070809,5Z")), QStringLiteral("2024-03-05T07:08:09.500Z"));
    // This instant is -86399999999 microseconds from the epoch. The day must be found by rounding
    // down to -1; rounding towards zero would give 1 January 1970.
    EXPECT_EQ(formatUtcTimestamp(UtcMicros(sys_days(year(1969) / 12 / 31)) + microseconds(1)),
              QStringLiteral("1969-12-31T00:00:00.000001Z"));
    // Years beyond four digits, and negative ones as in the next check, get a sign and six digits.
    EXPECT_EQ(formatUtcTimestamp(UtcMicros(sys_days(year(12345) / 1 / 2))),
              QStringLiteral("+012345-01-02T00:00:00.000Z"));
    EXPECT_EQ(formatUtcTimestamp(UtcMicros(sys_days(year(-3) / 1 / 2))),
              QStringLiteral("-000003-01-02T00:00:00.000Z"));
    // Refused are a missing time, month 13, hour 24, second 60, a missing zone, a numeric offset
    // and a lowercase z. Only an uppercase Z marks UTC.
    for (const char* bad :
         {"2024-03-05", "2024-03-05Z", "2024-13-05T00:00Z", "2024-03-05T24:00Z", "2024-03-05T00:00:60Z",
          "2024-03-05T00:00", "2024-03-05T00:00+01:00", "2024-03-05T00:00z"})
        EXPECT_FALSE(parseUtcTimestamp(QString::fromLatin1(bad))) << bad;
}

}  // namespace
