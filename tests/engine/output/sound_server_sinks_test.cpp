// The output choice with a sound server: its default sink leads under the empty id, its other
// sinks follow by name, and the cards stay for bit-perfect output without being the default.

#include <gtest/gtest.h>

#include "host/engine/output/sound_server_sinks.h"

namespace torvelina::engine {
namespace {

// Gives every card the same exclusive rates and bit depth. The sinks carry none, so these fields
// show which source a listed entry came from.
OutputDeviceEntry card(const std::string& id, const std::string& name, bool isDefault) {
    OutputDeviceEntry entry;
    entry.id = id;
    entry.name = name;
    entry.isDefault = isDefault;
    entry.exclusiveRates = {44100, 48000};
    entry.exclusiveBits = 24;
    return entry;
}

TEST(SoundServerSinks, TheServersSinksLeadAndTheCardsFollowForBitPerfect) {
    // The entry with the empty id is the system default as the cards' own listing shows it. The
    // server's default sink takes over that id, which is why two cards and two sinks give three
    // entries, not four.
    const std::vector<OutputDeviceEntry> cards = {card("", "PulseAudio Sound Server", true),
                                                  card("hw:CARD=PCH,DEV=0", "Built-in Audio", false)};
    // The default sink is placed second on purpose: it must move to the front, and its own id
    // "builtin" is replaced by the empty one.
    const std::vector<SoundServerSink> sinks = {{"usb_dac", "USB DAC", false, 96000},
                                                {"builtin", "Built-in Audio Analog Stereo", true, 48000}};
    const std::vector<OutputDeviceEntry> listed = withSoundServerSinks(cards, sinks);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].id, "");
    EXPECT_EQ(listed[0].name, "Built-in Audio Analog Stereo");
    EXPECT_TRUE(listed[0].isDefault);
    EXPECT_EQ(listed[0].sharedMixRateHz, 48000);
    EXPECT_EQ(listed[1].id, "usb_dac");
    EXPECT_EQ(listed[1].name, "USB DAC");
    EXPECT_FALSE(listed[1].isDefault);
    // A sink is reached through the server's mix, so it offers no exclusive rates.
    EXPECT_TRUE(listed[1].exclusiveRates.empty());
    EXPECT_EQ(listed[2].id, "hw:CARD=PCH,DEV=0");
    EXPECT_FALSE(listed[2].isDefault);
    EXPECT_EQ(listed[2].exclusiveRates, (std::vector<std::int32_t>{44100, 48000}));
}

TEST(SoundServerSinks, WithoutAServerTheCardsStayAsTheyAre) {
    const std::vector<OutputDeviceEntry> cards = {card("hw:CARD=PCH,DEV=0", "Built-in Audio", true)};
    // An empty sink list means no server, so the card keeps its default flag.
    const std::vector<OutputDeviceEntry> listed = withSoundServerSinks(cards, {});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0].isDefault);
    EXPECT_EQ(listed[0].id, "hw:CARD=PCH,DEV=0");
}

}  // namespace
}  // namespace torvelina::engine
