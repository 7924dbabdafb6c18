// An item that stops on its own (its output fails or goes away, its network read breaks off)
// is never reported as playing or as played to its end: the state says why it stopped.

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/support/audio_fixtures.h"
#include "engine/support/engine_harness.h"
#include "engine/support/result_text.h"
#include "engine_fixtures.h"
#include "icy_test_server.h"

namespace torvelina::engine {
namespace {

using testing::EngineHarness;
using testing::failureText;
using testing::sineWav;

constexpr const char* kDac = "hw:CARD=DAC,DEV=0";

void addDac(EngineHarness& h, int busyOpens = 0) {
    testing::FakeDeviceSetup dac{.name = "USB DAC", .busyOpens = busyOpens};
    dac.accepted = testing::formatsAt({44100}, {ExclusiveSampleKind::Int32});
    h.devices().addDevice(kDac, dac);
    h.devices().setDefault(kDac);
    h.engine().setBitPerfect(true);
}

TEST(EngineItemFailure, AFailingExclusiveStreamStopsTheItemWithItsReason) {
    struct Row {
        const char* name;
        int error;  // what the card answers from now on; 0: it disappears
        const char* text;
    };
    const Row rows[] = {
        {"stream error", -EIO, "Битовый вывод прервался: код -5 (Input/output error)"},
        {"device gone", 0, "Вывод звука прервался: устройство исчезло"},
    };
    for (const Row& row : rows) {
        EngineHarness h;
        addDac(h);
        ASSERT_TRUE(h.load(sineWav(44100, 2.0))) << h.error;
        ASSERT_TRUE(h.state().exclusiveActive) << row.name;
        ASSERT_EQ(failureText(h.engine().play()), "") << row.name;
        auto stream = h.devices().lastStream();
        if (row.error != 0) {
            stream->fail(row.error);
        } else {
            stream->disappear();
        }
        ASSERT_TRUE(h.waitFor([](const EngineSnapshot& s) { return !s.playing; })) << row.name;
        const EngineSnapshot s = h.state();
        EXPECT_EQ(s.error, row.text) << row.name;
        EXPECT_TRUE(s.loaded) << row.name;
        EXPECT_FALSE(s.completed) << row.name;
    }
}

TEST(EngineItemFailure, ABusyExclusiveDeviceFallsBackToSharedWithABusyNote) {
    EngineHarness h;
    addDac(h, 4);  // held by another program through all four tries
    ASSERT_TRUE(h.load(sineWav(44100, 1.0))) << h.error;
    const EngineSnapshot s = h.state();
    EXPECT_FALSE(s.exclusiveActive);
    EXPECT_EQ(s.deviceName, "Test sink");
    EXPECT_EQ(s.bitPerfectNote,
              "не удалось открыть устройство: устройство занято другой программой в эксклюзивном режиме"
              " — играем обычным трактом");
}

TEST(EngineItemFailure, ANetworkFileCutMidReadStopsWithTheReadError) {
    std::ifstream file(test::fixturePath("ramp_20s.wav"), std::ios::binary);
    test::IcyReply cut;
    cut.body.assign(std::istreambuf_iterator<char>(file), {});
    cut.contentType = "audio/wav";
    cut.sendContentLength = true;
    cut.cutAfterBytes = 1'000'000;  // about 3.8 s of the 20
    test::IcyReply refused;         // the decoder's reconnection finds the file gone
    refused.statusCode = 404;
    test::IcyTestServer server({cut, refused, refused, refused});

    EngineHarness h;
    ASSERT_TRUE(h.load(server.url("/ramp.wav"))) << h.error;
    ASSERT_EQ(failureText(h.engine().play()), "");
    ASSERT_TRUE(h.waitFor([](const EngineSnapshot& s) { return !s.playing; }));
    const EngineSnapshot s = h.state();
    EXPECT_TRUE(s.error.starts_with("Network read failed: ")) << s.error;
    EXPECT_FALSE(s.completed);
    EXPECT_TRUE(s.loaded);
    EXPECT_GT(s.positionMs, 1000);  // what arrived was played first
    EXPECT_LT(s.positionMs, 4000);  // and nothing past the break
}

}  // namespace
}  // namespace torvelina::engine
