// The output choice and the loudness gain as the running program applies them at start-up: what
// reaches the engine channel, and what the state shows.

#include "app/core/storage/preference_keys.h"
#include "app/core/storage/record_store.h"
#include "app/features/library/presentation/providers/loudness_alignment_notifier.h"
#include "app/features/output/presentation/providers/bit_perfect_notifier.h"
#include "app/features/playback/data/datasources/audio_engine.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTemporaryDir>

#include "playback/fake_audio_platform.h"
#include "playback/fake_engine_channel.h"
#include "playback/native_state_maps.h"
#include "support/run_task.h"
#include "tests/app/support/box_test_support.h"

namespace {

using namespace torvelina;
using playback_test::FakeAudioPlatform;
using playback_test::FakeEngineChannel;
using testing_support::runTask;
using toolkit::EncodableList;
using toolkit::EncodableMap;

// A handler may post further events, so one pass is not enough for a chain of replies.
// processEvents does not wait for new events, so passes with nothing to do return at once.
void settleOutputSettings() {
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

class OutputSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.answer("setBitPerfect", playback_test::validStateMap());
        host.answer("setOutputDevice", playback_test::validStateMap());
        // The two devices differ on purpose: "usb" has an exclusive rate but is not the default,
        // "board" is the default and has no rates.
        host.answer("listOutputDevices",
                    EncodableList{EncodableMap{{"id", "usb"},
                                               {"name", "USB DAC"},
                                               {"exclusiveRates", EncodableList{std::int64_t(44100)}}},
                                  EncodableMap{{"id", "board"}, {"name", "Board"}, {"isDefault", true}}});
    }
    // Stored preferences and host failures have to be set up before this call, since the notifier
    // applies them as it starts. The extra event passes let the device list arrive.
    std::shared_ptr<BitPerfectNotifier> start() {
        auto notifier = BitPerfectNotifier::create(preferences, engine, bridge);
        runTask(notifier->outputReady());
        settleOutputSettings();
        return notifier;
    }

    // Members are built in this order and destroyed in reverse: the folder precedes the
    // preferences stored in it, and the messenger precedes the host, bridge and engine that use
    // it.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> preferences = PreferencesStore::load(dir.filePath("prefs.json"));
    toolkit::BinaryMessenger messenger;
    FakeEngineChannel host{messenger};
    FakeAudioPlatform platform;
    std::shared_ptr<native_audio::AudioEngineBridge> bridge =
        std::make_shared<native_audio::AudioEngineBridge>(messenger);
    std::shared_ptr<playback::AudioEngine> engine = std::make_shared<playback::AudioEngine>(
        bridge, std::make_unique<audio::AudioPlayer>("main", &platform));
};

TEST_F(OutputSettingsTest, AFirstStartSendsTheModeButNoDeviceThenListsTheDevices) {
    auto notifier = start();
    // The exact list of calls shows that no setOutputDevice was sent while no device is stored.
    EXPECT_EQ(host.methods(), (std::vector<std::string>{"setBitPerfect", "listOutputDevices"}));
    // The mode is sent even when it is off, so the engine is told its state instead of being left
    // with whatever it had.
    EXPECT_EQ(host.calls[0].arguments, toolkit::EncodableValue(EncodableMap{{"enabled", false}}));
    const BitPerfectState& state = notifier->state();
    EXPECT_FALSE(state.enabled);
    EXPECT_FALSE(state.loading);
    ASSERT_EQ(state.devices.size(), 2);
    // Nothing chosen: the default device is the one shown, and it has no exclusive rates.
    EXPECT_EQ(state.selectedDevice()->id, QStringLiteral("board"));
    EXPECT_FALSE(state.selectedSupportsBitPerfect());
}

TEST_F(OutputSettingsTest, TheSavedDeviceAndModeReachTheEngineBeforeTheOutputIsReady) {
    // Written before start(), as if left by an earlier run.
    preferences->setBool(prefs::bitPerfectEnabledV1.key(), true);
    preferences->setString(prefs::bitPerfectDeviceV1.key(), "usb");
    auto notifier = start();
    // At least two, because the device listing may follow the two calls checked here.
    ASSERT_GE(host.calls.size(), 2u);
    // The device goes first and the mode second, so exclusive mode is switched on for the chosen
    // device.
    EXPECT_EQ(host.calls[0].method, "setOutputDevice");
    EXPECT_EQ(host.calls[0].arguments, toolkit::EncodableValue(EncodableMap{{"deviceId", "usb"}}));
    EXPECT_EQ(host.calls[1].arguments, toolkit::EncodableValue(EncodableMap{{"enabled", true}}));
    EXPECT_TRUE(notifier->state().selectedSupportsBitPerfect());

    // A device the engine no longer lists: the default is shown, the stored id kept.
    runTask(notifier->selectDevice("gone"));
    EXPECT_EQ(notifier->state().selectedDevice()->id, QStringLiteral("board"));
    EXPECT_EQ(preferences->getString(prefs::bitPerfectDeviceV1.key()), QStringLiteral("gone"));
}

TEST_F(OutputSettingsTest, EngineRefusalsKeepTheUsersChoice) {
    // Replaces the good answers registered in SetUp for these two methods.
    host.fail("setBitPerfect", "native_audio_error", "refused");
    host.fail("listOutputDevices", "native_audio_error", "refused");
    auto notifier = start();
    runTask(notifier->setEnabled(true));
    // The refusal does not roll the switch back: state and stored preference both keep the user's
    // choice.
    EXPECT_TRUE(notifier->state().enabled);
    EXPECT_EQ(preferences->getBool(prefs::bitPerfectEnabledV1.key()), true);
    EXPECT_TRUE(notifier->state().devices.isEmpty());
    // A failed listing must still end the loading state, or it would show as loading for good.
    EXPECT_FALSE(notifier->state().loading);
}

class LoudnessGainTest : public ::testing::Test {
protected:
    void SetUp() override {
        torvelina::testing::registerApplicationAdapters(*records);
        // measure() writes to this box, so it has to be open before a test records a value.
        ASSERT_TRUE(records->openBox("track_loudness").ok());
        ASSERT_TRUE(records->openBox("tracks").ok());
        host.answer("setTrackGain", playback_test::validStateMap());
    }
    // Stores a loudness as a finished measurement would leave it. Without a peak no peak record is
    // written, and the gain then has no peak ceiling.
    void measure(const QString& path, double lufs, std::optional<double> peak = {}) {
        store::Box<double> box(records->box("track_loudness"));
        const QString key = library::loudnessKey(path);
        ASSERT_TRUE(box.put(store::BoxKey(key), lufs).ok());
        if (peak) {
            // The peak sits in the same box under the track's key plus a NUL and "peak". A file
            // path cannot contain a NUL, so this key cannot clash with another track's path.
            ASSERT_TRUE(box.put(store::BoxKey(key + QChar(u'\0') + "peak"), *peak).ok());
        }
    }
    // Makes a new notifier on each call, so preferences set between two calls take effect in the
    // second.
    std::shared_ptr<library::LoudnessAlignmentNotifier> notifier() {
        return std::make_shared<library::LoudnessAlignmentNotifier>(preferences, records, bridge);
    }

    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> preferences = PreferencesStore::load(dir.filePath("prefs.json"));
    std::shared_ptr<store::RecordStore> records = std::make_shared<store::RecordStore>(dir.filePath("boxes"));
    toolkit::BinaryMessenger messenger;
    FakeEngineChannel host{messenger};
    std::shared_ptr<native_audio::AudioEngineBridge> bridge =
        std::make_shared<native_audio::AudioEngineBridge>(messenger);
};

TEST_F(LoudnessGainTest, TheGainBringsTheTrackToTheTargetWithinItsPeakAndTwelveDecibels) {
    preferences->setBool(prefs::loudnessAlignEnabled.key(), true);
    // The default target is -14: -14 - (-20) = +6. The peak may rise to -1, so -1 - (-3) = +2 is
    // the ceiling, and the smaller of the two wins.
    measure("/m/quiet.flac", -20.0, -3.0);   // raw +6, ceiling +2
    measure("/m/loud.flac", -6.0);           // -8
    // -14 - (-30) = +16 is below the ceiling of -1 + 20 = +19, so here it is the 12 dB limit that
    // decides.
    measure("/m/faint.flac", -30.0, -20.0);  // raw +16, ceiling +19, clamped +12
    // A stored 99.0 counts as no usable measurement and gives 0 dB. The 98.9 on the next line is
    // still taken as a loudness: -14 - 98.9 = -112.9, limited to -12.
    measure("/m/failed.flac", 99.0);
    measure("/m/almost.flac", 98.9);
    auto loudness = notifier();
    struct Case {
        std::optional<QString> path;
        double gainDb;
    };
    // A track without a record, an empty path and no path at all give 0 dB, not an error.
    const Case cases[] = {{"/m/quiet.flac", 2.0},  {"/m/loud.flac", -8.0},    {"/m/faint.flac", 12.0},
                          {"/m/failed.flac", 0.0}, {"/m/almost.flac", -12.0}, {"/m/unknown.flac", 0.0},
                          {QString(), 0.0},        {std::nullopt, 0.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(loudness->gainDbForPath(c.path), c.gainDb) << c.path.value_or("none").toStdString();

    runTask(loudness->applyForPath(QStringLiteral("/m/quiet.flac")));
    runTask(loudness->applyForPath(std::nullopt));
    // Exactly two calls: asking for a gain in the loop above sent nothing, only applying it does.
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].arguments, toolkit::EncodableValue(EncodableMap{{"gainDb", 2.0}}));
    // With no track the gain is sent as 0, so the +2 dB of the track before does not stay in the
    // engine.
    EXPECT_EQ(host.calls[1].arguments, toolkit::EncodableValue(EncodableMap{{"gainDb", 0.0}}));
    EXPECT_FALSE(loudness->currentPath());
}

TEST_F(LoudnessGainTest, OffOrWithoutTheBoxEveryTrackPlaysAtZeroDecibels) {
    measure("/m/quiet.flac", -20.0);
    // A measurement is stored, but alignment has not been switched on, so it is ignored.
    EXPECT_DOUBLE_EQ(notifier()->gainDbForPath(QStringLiteral("/m/quiet.flac")), 0.0);
    preferences->setBool(prefs::loudnessAlignEnabled.key(), true);
    preferences->setString(prefs::loudnessTarget.key(), "loud");
    // Alignment is on here, but without a record store there is no loudness to look up. The target
    // still comes from the preferences, as the check on the state shows.
    auto withoutBoxes = std::make_shared<library::LoudnessAlignmentNotifier>(preferences, nullptr, bridge);
    EXPECT_DOUBLE_EQ(withoutBoxes->gainDbForPath(QStringLiteral("/m/quiet.flac")), 0.0);
    EXPECT_EQ(withoutBoxes->state().target, library::LoudnessTarget::loud);
    EXPECT_DOUBLE_EQ(notifier()->gainDbForPath(QStringLiteral("/m/quiet.flac")), 9.0);  // -11 - (-20)
}

TEST(LoudnessKey, LongPathsAreHashedWithTheirLength) {
    // 200 bytes is the longest path used as its own key; one byte more switches to the hashed
    // form.
    const QString exact(200, QLatin1Char('a'));
    EXPECT_EQ(library::loudnessKey(exact), exact);
    const QString longer(201, QLatin1Char('a'));
    const QString key = library::loudnessKey(longer);
    EXPECT_TRUE(key.startsWith("h64:")) << key.toStdString();
    EXPECT_TRUE(key.endsWith(":201")) << key.toStdString();
    // FNV-1a of 201 'a' bytes, written as a signed 64-bit number.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // FNV-1a takes the XOR before the multiplication. Unsigned arithmetic wraps modulo 2^64, which
    // the hash relies on.
    for (int i = 0; i < 201; ++i) hash = (hash ^ 'a') * 0x100000001b3ULL;
    const std::int64_t asSigned = std::int64_t(hash);
    // A negative value is written as a minus sign and its magnitude in hex: all 64 bits set is -1
    // and gives "-1". Negating the unsigned value avoids the overflow that negating the smallest
    // signed number would cause.
    const QString expected = asSigned < 0 ? "-" + QString::number(-(hash), 16) : QString::number(hash, 16);
    EXPECT_EQ(key, "h64:" + expected + ":201");
    // Two bytes a character: 101 Cyrillic letters are 202 bytes.
    EXPECT_TRUE(library::loudnessKey(QString(101, QChar(0x0436))).endsWith(":202"));
    // Three bytes for U+20AC, four for a pair of surrogates: 200 bytes stay the path itself.
    const QString euros = QString(66, QChar(0x20AC)) + QStringLiteral("ab");
    // 66 x 3 + 2 = 200 bytes in 68 characters, just within the limit.
    EXPECT_EQ(library::loudnessKey(euros), euros);
    QString pairs;
    // Each symbol takes two QChars but four UTF-8 bytes, so 50 of them are 100 QChars and 200
    // bytes.
    for (int i = 0; i < 50; ++i) pairs += QString::fromUcs4(U"\U0001F3B5");
    EXPECT_EQ(library::loudnessKey(pairs), pairs);
    // One more byte makes 201. The suffix counts UTF-8 bytes; by QChars it would read 101.
    EXPECT_TRUE(library::loudnessKey(pairs + QLatin1Char('a')).endsWith(":201"));
}

}  // namespace
