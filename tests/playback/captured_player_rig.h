#pragma once
// The player as the program builds it, for tests that listen: a player notifier over the real
// engine front, with the host's engine behind its channel and libmpv on ALSA. ALSA's default
// device is the capture, so what either path plays can be measured.

#include "app/core/storage/preferences_store.h"
#include "app/features/playback/data/datasources/audio_engine.h"
#include "app/features/playback/presentation/providers/player_notifier.h"
#include "app/mpv_audio_backend/mpv_audio_backend.h"
#include "host/audio_engine_channel.h"
#include "host/native_engine_operations.h"

#include "engine/support/alsa_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace playback_test {

class CapturedPlayerRig {
public:
    CapturedPlayerRig() {
        using namespace torvelina;
        engine::testing::AlsaCapture::instance();  // the default device is the capture from here on
        toolkit::BinaryMessenger::connect(hostSide, appSide);
        channel = std::make_unique<host::AudioEngineChannel>(
            hostSide, std::make_unique<host::NativeEngineOperations>());
        mpv::MpvAudioBackend::audioOutputDriver = QStringLiteral("alsa");
        EXPECT_TRUE(mpv::MpvAudioBackend::ensureInitialized().ok());
        engine = std::make_shared<playback::AudioEngine>(
            std::make_shared<native_audio::AudioEngineBridge>(appSide));
        playback::PlayerNotifierDependencies deps;
        deps.engine = engine;
        deps.preferences = PreferencesStore::load(dir.filePath(QStringLiteral("prefs.json")));
        notifier = playback::PlayerNotifier::create(std::move(deps));
        testing_support::runTask(notifier->restored());
    }
    ~CapturedPlayerRig() {
        using testing_support::runTask;
        torvelina::engine::testing::AlsaCapture::instance().pace(0);
        notifier->dispose();
        EXPECT_TRUE(runTask(engine->stop()).ok());
        EXPECT_TRUE(runTask(engine->dispose()).ok());
        EXPECT_TRUE(runTask(torvelina::mpv::MpvAudioBackend::setAudioFilter(QString(), 0.0)).ok());
        for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    }

    static torvelina::playback::Track fileTrack(const QString& id, const std::string& path,
                                                int durationSeconds) {
        torvelina::playback::Track track;
        track.id = id;
        track.title = id;
        track.artist = QStringLiteral("Generated");
        track.filePath = QString::fromStdString(path);
        track.durationInSeconds = durationSeconds;
        return track;
    }

    // Plays `track` with the captured device paced to real time at 48 kHz, so the track is
    // still playing when states are read; returns what arrived once `frames` frames have.
    std::vector<float> playAndCapture(const torvelina::playback::Track& track, std::size_t frames) {
        using namespace std::chrono_literals;
        auto& capture = torvelina::engine::testing::AlsaCapture::instance();
        capture.clearForNextStream();
        capture.pace(48000);
        testing_support::runTask(notifier->setPlaylist({track}));
        EXPECT_TRUE(capture.waitForFrames(frames, 15s));
        return capture.samples();
    }

    QTemporaryDir dir;
    toolkit::BinaryMessenger hostSide;
    toolkit::BinaryMessenger appSide;
    std::unique_ptr<::host::AudioEngineChannel> channel;
    std::shared_ptr<torvelina::playback::AudioEngine> engine;
    std::shared_ptr<torvelina::playback::PlayerNotifier> notifier;
};

}  // namespace playback_test
