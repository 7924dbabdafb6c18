#pragma once
// `nowPlayingFormatProvider`: the format of the item that plays now, loading until the first
// answer. A local file is probed off the UI thread whenever the current item changes; a station
// or a remote file has no file facts. An answer for an item that is no longer current is dropped.

#include "app/features/playback/domain/entities/now_playing_format.h"
#include "app/features/playback/presentation/providers/player_providers.h"

#include "platform/state/async_value.h"
#include "platform/state/generation_counter.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/subscription.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace torvelina::playback {

// A readable codec name for an FFmpeg decoder name: "mp3float" -> "MP3", "pcm_s24le" -> "WAV".
QString humaneCodecName(const QString& decoderName);
// The rate in kHz as the output stream carries it: 44100 -> "44.1 kHz".
QString formatOstirRate(std::int64_t rateHz);

class NowPlayingFormatNotifier final : public Notifier<AsyncValue<NowPlayingFormat>> {
public:
    // Reads a local file's facts; blocks, so it runs on a pool thread.
    using Probe = std::function<std::optional<TrackFormatInfo>(const QString& path)>;

    explicit NowPlayingFormatNotifier(Probe probe);
    // Follows the current item of `container`'s player.
    void follow(ProviderContainer& container);
    void show(const std::optional<Track>& track);

protected:
    void onDispose() override;

private:
    void probeFile(std::int64_t generation, const QString& path, bool isRadio);

    Probe probe_;
    GenerationCounter generation_;
    Subscription currentTrack_;
    // The receiver of finished probes; gone with the notifier, so a late answer reaches nobody.
    std::unique_ptr<QObject> answers_ = std::make_unique<QObject>();
};

inline const NotifierProvider<NowPlayingFormatNotifier> nowPlayingFormatProvider{
    "nowPlayingFormat", [](Ref& ref) {
        auto notifier = std::make_shared<NowPlayingFormatNotifier>(nullptr);
        notifier->follow(ref.container());
        return notifier;
    }};

}  // namespace torvelina::playback
