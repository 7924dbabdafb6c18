#pragma once
// `nowPlayingFormatProvider`: the format of the item that plays now, the one value every screen
// that names a format reads. The facts of the current track are learned once, from the cheapest
// source that fits it (the station's catalogue entry; one 8 KiB ranged read of a remote file; a
// DSF file's 80-byte header; the engine's probe and a 4 KiB header read of another local file);
// then every state of the native engine gives a value with the live-stream fields and the output
// line. The value is loading until the facts are known; a value equal to the last is not
// published again. A start for an earlier track is abandoned: its late answer is never shown.

#include "app/core/audio/byte_range_source.h"
#include "app/core/audio/dsf_header.h"
#include "app/features/playback/domain/entities/codec_names.h"
#include "app/features/playback/domain/entities/now_playing_format.h"
#include "app/features/playback/presentation/providers/player_providers.h"

#include "platform/state/async_value.h"
#include "platform/state/generation_counter.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"
#include "platform/state/stream.h"
#include "platform/state/subscription.h"
#include "platform/toolkit/encodable_value.h"

#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace torvelina::playback {

// What a station's catalogue entry says of its stream.
struct StationCatalogFacts {
    QString codec{};                // "" when the catalogue gives none
    std::int64_t bitrateKbps = 0;  // 0 when the catalogue gives none
};

// A station's catalogue entry by station id, among the radio's stations and favourites; the radio
// hands it in at start-up (it lies above the player).
using StationFactsLookup = std::function<std::optional<StationCatalogFacts>(const QString& stationId)>;
// A reader of a remote file's bytes; start-up hands in the cloud's HTTP range reader.
using RemoteFileOpener = std::function<std::unique_ptr<audio::ByteRangeSource>(const QUrl& url)>;

extern const Provider<StationFactsLookup> nowPlayingStationFactsProvider;
extern const Provider<RemoteFileOpener> remoteFileOpenerProvider;

// The bytes of a remote file's head read for its format.
inline constexpr std::int64_t kRemoteHeadBytes = 8192;

// A station's facts from its catalogue entry: "audio/" and its codec, its bitrate; no rate.
std::optional<TrackFormatInfo> radioFormatInfo(const std::optional<StationCatalogFacts>& station);
// A station's facts while the engine decodes its live stream: the engine's rate when it has one
// and only a measured bitrate, never the catalogue's.
std::optional<TrackFormatInfo> liveFormatInfo(const std::optional<TrackFormatInfo>& station, const NativeState& state);
// The system mixer, or "DAC • 96 kHz • 24 bit • bit-perfect" while the engine holds a device alone.
QString outputLabel(const NativeState& state);
// A local DSF file's facts from its header.
std::optional<TrackFormatInfo> dsfFormatInfo(const std::optional<audio::DsfHeader>& header);
// A local file's facts from the engine's probe reply and the bit depth of its header.
std::optional<TrackFormatInfo> probedFormatInfo(const std::optional<toolkit::EncodableMap>& reply,
                                                std::optional<int> bitDepth);
// A remote file's facts: one ranged read of its head, none for names whose head is not read.
QCoro::Task<std::optional<TrackFormatInfo>> pasportIzOblaka(QString url, RemoteFileOpener open);

class NowPlayingFormatNotifier final : public Notifier<AsyncValue<NowPlayingFormat>> {
public:
    struct Sources {
        Stream<NativeState> engineStates;  // hands its latest state to a new listener first
        std::function<NativeState()> latestEngineState;
        // The engine channel's "probeTrackFormat"; none when the call fails.
        std::function<QCoro::Task<std::optional<toolkit::EncodableMap>>(QString path)> probe;
        std::function<QCoro::Task<std::optional<int>>(QString path)> bitDepth;
        std::function<QCoro::Task<std::optional<audio::DsfHeader>>(QString path)> dsfHeader;
        RemoteFileOpener openRemote;
        StationFactsLookup station;
    };

    explicit NowPlayingFormatNotifier(Sources sources);
    // Starts anew with every current item of `container`'s player.
    void follow(ProviderContainer& container);
    void show(const std::optional<Track>& track);

    // The value for one engine state, from the facts learned for the current item.
    NowPlayingFormat valueFor(const NativeState& state) const;

protected:
    void onDispose() override;

private:
    QCoro::Task<> learn(std::int64_t generation, std::optional<Track> track);
    QCoro::Task<std::optional<TrackFormatInfo>> localFacts(QString path);

    Sources sources_;
    GenerationCounter generation_;
    Subscription currentTrack_;
    Subscription engineStates_;
    // What the current start learned.
    bool isRadio_ = false;
    std::optional<TrackFormatInfo> facts_;
    std::optional<QString> fileLabel_;
};

// The production sources: the engine's states and probe, the header readers on pool threads.
NowPlayingFormatNotifier::Sources nowPlayingFormatSources(
    std::shared_ptr<AudioEngine> engine, std::shared_ptr<const native_audio::AudioEngineBridge> bridge,
    RemoteFileOpener openRemote, StationFactsLookup station);

extern const NotifierProvider<NowPlayingFormatNotifier> nowPlayingFormatProvider;

}  // namespace torvelina::playback
