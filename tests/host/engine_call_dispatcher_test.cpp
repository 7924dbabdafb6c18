// The engine channel's method table: arguments are read in order before the engine is touched,
// with exact texts; refusals and failures map onto their codes.

#include "host/engine_call_dispatcher.h"
#include "host/engine_value_conversion.h"
#include "platform/toolkit/standard_method_codec.h"

#include "engine/support/dsp_map_fixture.h"
#include "fake_engine_operations.h"
#include "tests/support/fuzz_seed.h"

#include <gtest/gtest.h>

using host::EngineCallReply;
using host::testing::FakeEngineOperations;
using torvelina::engine::EngineMap;
using torvelina::engine::EngineValue;
using torvelina::engine::testing::validDspArguments;
using Kind = EngineCallReply::Kind;

namespace {

// Every call a test dispatches, encoded as the channel receives it, seeds the engine call target.
EngineCallReply dispatch(host::EngineOperations& engine, const std::string& method,
                         const EngineValue& arguments) {
    testing_support::keepFuzzSeed("engine_call", toolkit::StandardMethodCodec::encodeMethodCall(
                                                     {method, host::toEncodableValue(arguments)}));
    return host::dispatchEngineCall(engine, method, arguments);
}

// A load with valid arguments throughout; the bad cases below start from it and spoil one key.
EngineMap localLoad() {
    EngineMap args = validDspArguments();
    args.set("path", "/m/a.flac");
    args.set("positionMs", std::int64_t{1500});
    args.set("volume", 0.5);
    args.set("stereoBalanceDb", 0.0);
    return args;
}

// Takes the map by value, so an edit changes this copy and cases stay independent.
template <class Edit>
EngineMap edited(EngineMap args, Edit edit) {
    edit(args);
    return args;
}

}  // namespace

TEST(EngineCallDispatcher, BadArgumentsAnswerTheReadersTextsAndTouchNothing) {
    struct Case {
        const char* method;
        EngineValue arguments;
        const char* text;
    };
    // The texts also fix the reading order. For scanLoudnessStart without a path, sampleSeconds 30
    // gets as far as the missing path, while 1.0 is refused first as not an integer. The byte
    // strings are invalid UTF-8: a byte that cannot occur, and sequences cut off before their last
    // byte. A URL and a device id share the text written for paths.
    const Case cases[] = {
        {"loadDynamicLocal", EngineValue(), "Invalid map: arguments"},
        {"loadDynamicLocal", edited(localLoad(), [](EngineMap& a) { a.set("path", ""); }),
         "Invalid string: path"},
        {"loadDynamicLocal", edited(localLoad(), [](EngineMap& a) { a.remove("path"); }),
         "Missing string: path"},
        {"loadDynamicLocal", edited(localLoad(), [](EngineMap& a) { a.set("positionMs", 1.5); }),
         "Invalid integer: positionMs"},
        {"loadDynamicLocal", edited(localLoad(), [](EngineMap& a) { a.remove("volume"); }),
         "Missing number: volume"},
        {"loadDynamicLocal",
         edited(localLoad(), [](EngineMap& a) { a.set("path", std::string("/m/\xff.flac")); }),
         "Invalid UTF-8 local audio path."},
        {"loadDynamicLocal", edited(localLoad(), [](EngineMap& a) { a.remove("dsp"); }), "Missing map: dsp"},
        {"loadDynamicLive", EngineMap{{"url", std::string("http://\xc3")}},
         "Invalid UTF-8 local audio path."},
        {"setDynamicPhaseInvert", EngineMap{{"left", true}}, "Missing boolean: right"},
        {"cancelLoudnessScan", EngineMap{{"cancel", true}}, "Invalid integer: cancel"},
        {"scanLoudnessStart", EngineMap{{"sampleSeconds", 30}}, "Missing string: path"},
        {"scanLoudnessStart", EngineMap{{"sampleSeconds", 1.0}}, "Invalid integer: sampleSeconds"},
        {"setOutputDevice", EngineMap{{"deviceId", std::string("\xe2\x82")}},
         "Invalid UTF-8 local audio path."},
        {"setDynamicVolume", EngineMap{{"volume", "loud"}}, "Invalid number: volume"},
    };
    for (const auto& c : cases) {
        // A fresh engine for each case, so its log can only hold what this call did.
        FakeEngineOperations engine;
        const EngineCallReply reply = dispatch(engine, c.method, c.arguments);
        EXPECT_EQ(reply.kind, Kind::Error) << c.method << " " << c.text;
        EXPECT_EQ(reply.code, "invalid_arguments") << c.method;
        EXPECT_EQ(reply.message, c.text) << c.method;
        // An empty log shows that the arguments were refused before any engine operation ran.
        EXPECT_TRUE(engine.log.empty()) << c.method << ": the engine was touched";
    }
}

TEST(EngineCallDispatcher, LenientKeysAndDefaults) {
    FakeEngineOperations engine;
    // An absent flag means off, and so does the integer 1 on the next line: only a real boolean
    // true switches it on, as the log below shows.
    EXPECT_EQ(dispatch(engine, "setBitPerfect", EngineMap{}).kind, Kind::Success);
    EXPECT_EQ(dispatch(engine, "setBitPerfect", EngineMap{{"enabled", 1}}).kind, Kind::Success);
    EXPECT_EQ(dispatch(engine, "setBitPerfect", EngineMap{{"enabled", true}}).kind, Kind::Success);
    // A device id that is not a string is taken as the empty name, not refused.
    EXPECT_EQ(dispatch(engine, "setOutputDevice", EngineMap{{"deviceId", 7}}).kind, Kind::Success);
    EXPECT_EQ(dispatch(engine, "getDynamicState", EngineValue("anything")).kind, Kind::Success);
    // Without a position the seek goes to 0, as does the load below once its positionMs is
    // removed.
    EXPECT_EQ(dispatch(engine, "seekDynamic", EngineMap{}).kind, Kind::Success);
    EngineMap load = localLoad();
    load.remove("positionMs");
    load.set("volume", 1);  // an integer volume is a number too
    EXPECT_EQ(dispatch(engine, "loadDynamicLocal", load).kind, Kind::Success);
    // 0x100000005 is 2^32 + 5. The engine receives 5, the low 32 bits, so a large value is cut
    // down and not refused.
    EXPECT_EQ(dispatch(engine, "scanLoudnessStart",
                       EngineMap{{"sampleSeconds", std::int64_t{0x100000005}}, {"path", "/m/a.flac"}})
                  .kind,
              Kind::Success);
    // One load makes three entries, in the order load, volume, balance. The state request leaves
    // none.
    EXPECT_EQ(engine.log,
              (std::vector<std::string>{"bitPerfect off", "bitPerfect off", "bitPerfect on", "device ''",
                                        "seek 0", "load /m/a.flac @0", "volume 1.000000", "balance 0.000000",
                                        "scan /m/a.flac 5 0"}));
}

TEST(EngineCallDispatcher, WhetherTheSpectrumShowsReachesTheEngineAndAnswersWithTheState) {
    FakeEngineOperations engine;
    // Hidden comes first, so the order in the log shows that each value was passed on as given.
    for (const bool shown : {false, true}) {
        const EngineCallReply reply = dispatch(engine, "setSpectrumShown", EngineMap{{"shown", shown}});
        EXPECT_EQ(reply.kind, Kind::Success);
        EXPECT_TRUE(reply.value.isMap()) << "the state map";
    }
    EXPECT_EQ(engine.log, (std::vector<std::string>{"spectrum hidden", "spectrum shown"}));
}

TEST(EngineCallDispatcher, ARefusedVolumeAfterALoadLeavesTheItemLoaded) {
    FakeEngineOperations engine;
    engine.refuseVolumeWith = "Volume must be finite and inside [0, 1].";
    const EngineCallReply reply = dispatch(engine, "loadDynamicLocal", localLoad());
    EXPECT_EQ(reply.kind, Kind::Error);
    EXPECT_EQ(reply.code, "native_audio_error");
    EXPECT_EQ(reply.message, "Volume must be finite and inside [0, 1].");
    // A refused setting keeps the item, unlike the exception during play in a later test, which
    // unloads it.
    EXPECT_TRUE(engine.loaded);
    // The refused volume leaves no entry either, so the log ends with the load.
    EXPECT_EQ(engine.log, (std::vector<std::string>{"load /m/a.flac @1500"})) << "balance is not tried";
}

TEST(EngineCallDispatcher, AScanThatCannotStartIsAFailureNotABusyScanner) {
    struct Row {
        // True means the scan started, false that another is running, and a string is the reason
        // it could not start.
        std::variant<bool, std::string> answer;
        Kind kind;
        EngineValue value;
        std::string message;
    };
    // The reason is built as a std::string because a bare literal could convert to bool and select
    // the wrong alternative. A busy scanner is still a success, with started false.
    const Row rows[] = {
        {true, Kind::Success, EngineMap{{"started", true}}, ""},
        {false, Kind::Success, EngineMap{{"started", false}}, ""},  // one is running
        {std::string("Loudness scanner: worker thread could not be started."), Kind::Error, EngineValue(),
         "Loudness scanner: worker thread could not be started."},
    };
    for (const Row& row : rows) {
        FakeEngineOperations engine;
        engine.scanStart = row.answer;
        // Calls the dispatcher directly, so these calls leave no fuzz seed. The absent
        // sampleSeconds is accepted.
        const EngineCallReply reply =
            dispatchEngineCall(engine, "scanLoudnessStart", EngineMap{{"path", "/m/a.flac"}});
        EXPECT_EQ(reply.kind, row.kind) << row.message;
        EXPECT_EQ(reply.value, row.value) << row.message;
        EXPECT_EQ(reply.message, row.message);
        if (row.kind == Kind::Error) {
            EXPECT_EQ(reply.code, "native_audio_error");
        }
    }
}

TEST(EngineCallDispatcher, NamesCompareExactlyAndFailuresInsideTheEngineUnload) {
    FakeEngineOperations engine;
    // Differs from playDynamic in one letter's case and is therefore an unknown method, not an
    // error.
    EXPECT_EQ(dispatch(engine, "playdynamic", EngineValue()).kind, Kind::NotImplemented);
    // The flag is an integer here: 1 sets the cancel request, and leaving the key out clears it
    // again two lines below.
    EXPECT_EQ(dispatch(engine, "cancelLoudnessScan", EngineMap{{"cancel", 1}}).value, EngineValue(true));
    EXPECT_TRUE(engine.loudnessCancel);
    EXPECT_EQ(dispatch(engine, "cancelLoudnessScan", EngineMap{}).kind, Kind::Success);
    EXPECT_FALSE(engine.loudnessCancel);

    // An item has to be loaded first, or the check that it is gone at the end would prove nothing.
    ASSERT_EQ(dispatch(engine, "loadDynamicLocal", localLoad()).kind, Kind::Success);
    engine.throwOnPlay = true;
    // The exception thrown inside the engine must not escape: it becomes an error reply with the
    // exception's text, and the item is unloaded.
    const EngineCallReply reply = dispatch(engine, "playDynamic", EngineValue());
    EXPECT_EQ(reply.code, "native_audio_error");
    EXPECT_EQ(reply.message, "thread could not start");
    EXPECT_FALSE(engine.loaded) << "no half-loaded item is left";
}

TEST(EngineCallDispatcher, PlaybackFactsAreTheStatesPlaybackKeysWithItsValues) {
    FakeEngineOperations engine;
    // Set directly, without a load call, since only the reported values matter here.
    engine.loaded = true;
    engine.reported.playing = true;
    engine.reported.completed = true;
    engine.reported.live = true;
    engine.reported.liveState = 5;
    engine.reported.liveError = "Станция замолчала и не отозвалась.";
    engine.reported.error = "Network read failed: End of file";
    // Given a value although the facts must leave it out; the count of 7 keys below would catch
    // it.
    engine.reported.positionMs = 1234;
    const EngineCallReply state = dispatch(engine, "getDynamicState", EngineValue());
    const EngineCallReply facts = dispatch(engine, "getPlaybackFacts", EngineValue());
    ASSERT_EQ(facts.kind, Kind::Success);
    const EngineMap& factMap = facts.value.asMap();
    // This count also keeps the loop below from passing on an empty map.
    EXPECT_EQ(factMap.size(), 7u) << "no telemetry, no position";
    for (const auto& [key, value] : factMap.entries()) {
        // Looks up each fact in the full state by the same key, so the two answers cannot drift
        // apart in names or values.
        const EngineValue* inState = state.value.asMap().find(key);
        // Stops the test before a null pointer is read when a key is absent from the state.
        ASSERT_NE(inState, nullptr) << key;
        EXPECT_EQ(value, *inState) << key;
    }
}
