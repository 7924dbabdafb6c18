// The `dsp` map parser: presence and wire types in a fixed order, with the caller-facing texts.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/support/dsp_map_fixture.h"
#include "host/engine/native_dsp_config_parser.h"

namespace torvelina::engine {
namespace {

using testing::removeAt;
using testing::sectionMap;
using testing::validDspArguments;
using testing::valueAt;

TEST(DspConfigParser, ValidFlatMapGivesTheValuesSent) {
    // The other tests start from this same map and change parts of it, so their results mean
    // something only while it parses unchanged.
    auto parsed = parseNativeDspConfig(validDspArguments());
    ASSERT_TRUE(parsed.ok()) << parsed.errorMessage();
    const NativeDspConfig& config = parsed.value();
    // Exact comparison of doubles works here because the numbers are expected to come through as
    // sent, without any arithmetic.
    EXPECT_EQ(config.preampLinear, 1.0);
    EXPECT_TRUE(config.staticSections.empty());
    EXPECT_FALSE(config.dynamic.enabled);
    EXPECT_EQ(config.dynamic.thresholdMode, dsp::DynamicEqThresholdMode::adaptive);
    EXPECT_EQ(config.limiter.releaseMs, 100.0);
    EXPECT_EQ(config.compressor.ratio, 1.35);
    EXPECT_EQ(config.reverb.roomSize, 0.48);
}

TEST(DspConfigParser, SectionsKeepOrderAndAcceptIntegers) {
    EngineMap arguments = validDspArguments();
    // The list is replaced in place inside the argument map. Its first section mixes 32-bit and
    // 64-bit integers with doubles, and the two sections differ, so swapped entries would be
    // noticed.
    valueAt(arguments, "dsp.staticSections")->asList() = {
        EngineValue(EngineMap{
            {"b0", std::int32_t{1}}, {"b1", std::int64_t{0}}, {"b2", 0.0}, {"a1", 0.0}, {"a2", 0.0}}),
        EngineValue(sectionMap(0.5, 0.1, 0.2, -0.3, 0.4))};
    valueAt(arguments, "dsp.bass.sections")->asList() = {EngineValue(sectionMap(2, 0, 0, 0, 0))};
    *valueAt(arguments, "dsp.dynamic.thresholdMode") = "fixed";
    auto parsed = parseNativeDspConfig(arguments);
    ASSERT_TRUE(parsed.ok()) << parsed.errorMessage();
    ASSERT_EQ(parsed.value().staticSections.size(), 2u);
    // The integers 1 and 0 must arrive as the doubles 1.0 and 0.0.
    EXPECT_EQ(parsed.value().staticSections[0], (dsp::BiquadSection{1.0, 0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(parsed.value().staticSections[1], (dsp::BiquadSection{0.5, 0.1, 0.2, -0.3, 0.4}));
    ASSERT_EQ(parsed.value().bass.sections.size(), 1u);
    EXPECT_EQ(parsed.value().bass.sections[0].b0, 2.0);
    // The untouched map gives adaptive, so this fails if the parser ignores the string it was
    // sent.
    EXPECT_EQ(parsed.value().dynamic.thresholdMode, dsp::DynamicEqThresholdMode::fixed);
}

TEST(DspConfigParser, ThirtyThreeSectionsStillParse) {
    EngineMap arguments = validDspArguments();
    // The parser does not refuse a list for this length, nor shorten it: all 33 sections must come
    // out.
    EngineList sections(33, EngineValue(sectionMap(1, 0, 0, 0, 0)));
    *valueAt(arguments, "dsp.staticSections") = sections;
    auto parsed = parseNativeDspConfig(arguments);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value().staticSections.size(), 33u);
}

struct DecayCase {
    const char* name;
    EngineValue value;
    // When false, the key is taken out of the map and the value above is not used, so absence is
    // tested apart from a null value.
    bool present;
    double expected;
};

TEST(DspConfigParser, DecayScaleIsOptionalAndLenient) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Both bounds, 0.5 and 4.0, are accepted. Anything else falls back to 1.0 without an error,
    // and is not moved to the nearest bound: 0.49 gives 1.0, not 0.5. Even the integer 2 falls
    // back, although section coefficients accept integers.
    const DecayCase cases[] = {
        {"lower bound", 0.5, true, 0.5}, {"upper bound", 4.0, true, 4.0},
        {"inside", 2.5, true, 2.5},      {"below", 0.49, true, 1.0},
        {"above", 4.01, true, 1.0},      {"integer", std::int32_t{2}, true, 1.0},
        {"NaN", nan, true, 1.0},         {"string", "2.0", true, 1.0},
        {"absent", nullptr, false, 1.0},
    };
    for (const DecayCase& c : cases) {
        // A new map for each case keeps one case's change or removal from reaching the next.
        EngineMap arguments = validDspArguments();
        if (c.present) {
            *valueAt(arguments, "dsp.reverb.decayScale") = c.value;
        } else {
            removeAt(arguments, "dsp.reverb.decayScale");
        }
        auto parsed = parseNativeDspConfig(arguments);
        ASSERT_TRUE(parsed.ok()) << c.name;
        // NaN input can be checked with plain equality because the expected result is the fallback
        // 1.0, not NaN itself.
        EXPECT_EQ(parsed.value().reverb.decayScale, c.expected) << c.name;
    }
}

struct MalformedCase {
    const char* expected;
    // Breaks a map that is otherwise valid, so the expected text can only come from this change.
    std::function<void(EngineMap&)> damage;
};

// The path must name an entry already in the map, since the pointer from valueAt is dereferenced
// directly. To test an absent key, use removeAt instead.
void setAt(EngineMap& arguments, const char* path, EngineValue value) {
    *valueAt(arguments, path) = std::move(value);
}

TEST(DspConfigParser, MalformedMapsFailWithTheirTexts) {
    // An absent key gives a "Missing" text, and a present value of the wrong type, null included,
    // an "Invalid" one. The threshold mode has a third outcome: an empty string counts as an
    // invalid string, while an unknown word gets its own text, and the match is case-sensitive, so
    // "Adaptive" is refused.
    const MalformedCase cases[] = {
        {"Missing map: dsp", [](EngineMap& a) { removeAt(a, "dsp"); }},
        {"Invalid map: dsp", [](EngineMap& a) { setAt(a, "dsp", nullptr); }},
        {"Invalid map: dsp", [](EngineMap& a) { setAt(a, "dsp", EngineList{}); }},
        {"Missing number: preampLinear", [](EngineMap& a) { removeAt(a, "dsp.preampLinear"); }},
        {"Invalid number: preampLinear", [](EngineMap& a) { setAt(a, "dsp.preampLinear", "1"); }},
        {"Invalid number: preampLinear", [](EngineMap& a) { setAt(a, "dsp.preampLinear", true); }},
        {"Missing list: staticSections", [](EngineMap& a) { removeAt(a, "dsp.staticSections"); }},
        {"Invalid list: staticSections", [](EngineMap& a) { setAt(a, "dsp.staticSections", EngineMap{}); }},
        {"Invalid map: staticSection",
         [](EngineMap& a) { setAt(a, "dsp.staticSections", EngineList{EngineValue(1.0)}); }},
        {"Invalid number: b0",
         [](EngineMap& a) {
             // Only one coefficient is wrong, and as text: a string that looks like a number is
             // not converted.
             EngineMap section = sectionMap(1, 0, 0, 0, 0);
             section.set("b0", "1.0");
             setAt(a, "dsp.staticSections", EngineList{EngineValue(section)});
         }},
        {"Missing number: a2",
         [](EngineMap& a) {
             EngineMap section = sectionMap(1, 0, 0, 0, 0);
             // The text names the coefficient alone, without the section's position or the list it
             // belongs to.
             section.remove("a2");
             setAt(a, "dsp.staticSections", EngineList{EngineValue(section)});
         }},
        {"Missing map: limiter", [](EngineMap& a) { removeAt(a, "dsp.limiter"); }},
        {"Invalid boolean: enabled", [](EngineMap& a) { setAt(a, "dsp.limiter.enabled", 1); }},
        {"Missing number: ceilingDbfs", [](EngineMap& a) { removeAt(a, "dsp.limiter.ceilingDbfs"); }},
        {"Invalid map: dynamic", [](EngineMap& a) { setAt(a, "dsp.dynamic", "on"); }},
        {"Missing boolean: enabled", [](EngineMap& a) { removeAt(a, "dsp.dynamic.enabled"); }},
        {"Invalid Dynamic EQ thresholdMode.",
         [](EngineMap& a) { setAt(a, "dsp.dynamic.thresholdMode", "Adaptive"); }},
        {"Invalid string: thresholdMode", [](EngineMap& a) { setAt(a, "dsp.dynamic.thresholdMode", ""); }},
        {"Invalid string: thresholdMode", [](EngineMap& a) { setAt(a, "dsp.dynamic.thresholdMode", 1); }},
        {"Missing string: thresholdMode", [](EngineMap& a) { removeAt(a, "dsp.dynamic.thresholdMode"); }},
        // Every key is required even when the group is off.
        {"Missing number: ratio", [](EngineMap& a) { removeAt(a, "dsp.dynamic.ratio"); }},
        {"Missing number: baselineTrackingMs",
         [](EngineMap& a) { removeAt(a, "dsp.dynamic.baselineTrackingMs"); }},
        {"Missing map: compressor", [](EngineMap& a) { removeAt(a, "dsp.compressor"); }},
        {"Invalid number: maximumReductionDb",
         [](EngineMap& a) { setAt(a, "dsp.compressor.maximumReductionDb", nullptr); }},
        {"Missing map: crystal", [](EngineMap& a) { removeAt(a, "dsp.crystal"); }},
        {"Missing list: crystal.sections", [](EngineMap& a) { removeAt(a, "dsp.crystal.sections"); }},
        {"Invalid list: crystal.sections",
         [](EngineMap& a) { setAt(a, "dsp.crystal.sections", EngineMap{}); }},
        {"Invalid map: crystalSection",
         [](EngineMap& a) { setAt(a, "dsp.crystal.sections", EngineList{EngineValue("x")}); }},
        {"Missing map: bass", [](EngineMap& a) { removeAt(a, "dsp.bass"); }},
        {"Missing list: bass.sections", [](EngineMap& a) { removeAt(a, "dsp.bass.sections"); }},
        {"Invalid list: bass.sections", [](EngineMap& a) { setAt(a, "dsp.bass.sections", 0.0); }},
        {"Invalid map: bassSection",
         [](EngineMap& a) { setAt(a, "dsp.bass.sections", EngineList{EngineValue(nullptr)}); }},
        {"Missing map: reverb", [](EngineMap& a) { removeAt(a, "dsp.reverb"); }},
        {"Missing number: width", [](EngineMap& a) { removeAt(a, "dsp.reverb.width"); }},
        // The first problem in reading order wins: preamp before the reverb group.
        {"Missing number: preampLinear",
         [](EngineMap& a) {
             // The reverb group is removed first, yet the preamp is reported: the parser's reading
             // order decides, not the order of the damage.
             removeAt(a, "dsp.reverb");
             removeAt(a, "dsp.preampLinear");
         }},
        {"Missing map: limiter",
         [](EngineMap& a) {
             // The limiter is read before the dynamic group, so its absence hides the bad
             // threshold mode, which would otherwise give a text of its own.
             removeAt(a, "dsp.limiter");
             setAt(a, "dsp.dynamic.thresholdMode", "bad");
         }},
    };
    for (const MalformedCase& c : cases) {
        EngineMap arguments = validDspArguments();
        c.damage(arguments);
        auto parsed = parseNativeDspConfig(arguments);
        // A map that parses by mistake ends the whole test, because there would be no error text
        // to compare. A wrong text below is only recorded, and the remaining cases still run.
        ASSERT_FALSE(parsed.ok()) << c.expected;
        // The whole text must match, since it is what callers get to see; rewording a message in
        // the parser means changing it here too.
        EXPECT_EQ(parsed.errorMessage(), c.expected);
    }
}

}  // namespace
}  // namespace torvelina::engine
