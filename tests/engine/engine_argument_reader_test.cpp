// Argument readers: accepted wire types and the texts of missing and mistyped keys.

#include <gtest/gtest.h>

#include "host/engine/engine_argument_reader.h"

namespace torvelina::engine {
namespace {

// One map serves both tests, so each key has a fixed role. "big" is 2^40, which a cut to 32 bits
// would turn into 0. "nothing" is present but null, which separates a mistyped key from a missing
// one.
const EngineMap kArguments{
    {"path", "/music/a.flac"},      {"empty", ""},  {"volume", 0.5},      {"one", std::int32_t{1}},
    {"big", std::int64_t{1} << 40}, {"flag", true}, {"nothing", nullptr}, {"list", EngineList{}}};

TEST(EngineArgumentReader, ReadsAcceptedWireTypes) {
    EngineArgumentReader reader;
    EXPECT_EQ(reader.string(kArguments, "path"), "/music/a.flac");
    EXPECT_EQ(reader.number(kArguments, "volume"), 0.5);
    EXPECT_EQ(reader.number(kArguments, "one"), 1.0);
    EXPECT_EQ(reader.integer(kArguments, "big"), std::int64_t{1} << 40);
    // An absent integer is no failure: it reads as 0 or as the caller's default, and the failed()
    // check below relies on that.
    EXPECT_EQ(reader.integer(kArguments, "absent"), 0);
    EXPECT_EQ(reader.integer(kArguments, "absent", 7), 7);
    EXPECT_TRUE(reader.boolean(kArguments, "flag"));
    EXPECT_FALSE(reader.failed());
}

TEST(EngineArgumentReader, FailureTexts) {
    // The lambdas capture nothing, so they convert to plain function pointers. They can still use
    // kArguments because it lives at namespace scope.
    struct Case {
        const char* expected;
        void (*read)(EngineArgumentReader&);
    };
    // An absent key gives "Missing", a present one with an unusable value gives "Invalid". An
    // empty string and a null count as present. Integers have no "Missing" row because absence
    // falls back to the default.
    const Case cases[] = {
        {"Invalid map: arguments", [](EngineArgumentReader& r) { r.arguments(EngineValue()); }},
        {"Invalid map: arguments", [](EngineArgumentReader& r) { r.arguments(EngineValue(1.0)); }},
        {"Missing map: dsp", [](EngineArgumentReader& r) { r.map(kArguments, "dsp"); }},
        {"Invalid map: nothing", [](EngineArgumentReader& r) { r.map(kArguments, "nothing"); }},
        {"Missing string: url", [](EngineArgumentReader& r) { r.string(kArguments, "url"); }},
        {"Invalid string: empty", [](EngineArgumentReader& r) { r.string(kArguments, "empty"); }},
        {"Invalid string: volume", [](EngineArgumentReader& r) { r.string(kArguments, "volume"); }},
        {"Missing number: gainDb", [](EngineArgumentReader& r) { r.number(kArguments, "gainDb"); }},
        {"Invalid number: flag", [](EngineArgumentReader& r) { r.number(kArguments, "flag"); }},
        {"Invalid integer: volume", [](EngineArgumentReader& r) { r.integer(kArguments, "volume"); }},
        {"Invalid integer: nothing", [](EngineArgumentReader& r) { r.integer(kArguments, "nothing"); }},
        {"Invalid integer: flag", [](EngineArgumentReader& r) { r.integer(kArguments, "flag"); }},
        {"Missing boolean: right", [](EngineArgumentReader& r) { r.boolean(kArguments, "right"); }},
        {"Invalid boolean: one", [](EngineArgumentReader& r) { r.boolean(kArguments, "one"); }},
        // The first failure is kept.
        {"Missing number: a",
         [](EngineArgumentReader& r) {
             // Both reads fail, so the expected text shows that the second one does not overwrite
             // the first.
             r.number(kArguments, "a");
             r.boolean(kArguments, "b");
         }},
    };
    for (const Case& c : cases) {
        // A reader keeps its first failure, so sharing one between rows would report the first
        // row's text for all later rows.
        EngineArgumentReader reader;
        c.read(reader);
        EXPECT_TRUE(reader.failed()) << c.expected;
        EXPECT_EQ(reader.error(), c.expected);
    }
}

}  // namespace
}  // namespace torvelina::engine
