/*
 * Works out the format shown for the current item and keeps it in step with the engine. A new
 * track reaches show(), which starts a new generation and launches learn(). That coroutine picks a
 * source by the kind of track, stores the facts in members, publishes a value and only then
 * listens to engine states. From there valueFor() joins the stored facts with each state. The free
 * functions turn raw replies, headers and catalogue entries into facts, and a source that fails
 * gives no facts instead of an error value.
 */
#include "app/features/playback/presentation/providers/now_playing_format_provider.h"

#include "app/core/audio/bit_depth_from_header.h"
#include "app/core/audio/format_from_head_bytes.h"
#include "app/core/localization/formatters.h"
#include "app/core/localization/l10n.h"
#include "app/core/utils/background_task.h"
#include "app/features/playback/domain/utils/track_file_name.h"

#include "platform/state/async_tasks.h"

#include <QUrlQuery>

#include <exception>
#include <utility>

namespace torvelina::playback {

namespace {

using Value = AsyncValue<NowPlayingFormat>;

// An entry that is missing, not an integer or below 1 gives none, so a 0 in the reply reads as
// unknown and not as a rate of 0 Hz.
std::optional<std::int64_t> positive(const toolkit::EncodableMap& reply, const char* key) {
    const toolkit::EncodableValue* entry = reply.find(key);
    const std::optional<std::int64_t> number = entry ? entry->integer() : std::nullopt;
    if (!number || *number < 1) return std::nullopt;
    return number;
}

// The bridge is taken by value, so the coroutine holds it for the length of the call. No bridge
// and a failed call both come out as none.
QCoro::Task<std::optional<toolkit::EncodableMap>> probeThroughBridge(
    std::shared_ptr<const native_audio::AudioEngineBridge> bridge, QString path) {
    if (!bridge) co_return std::nullopt;
    Result<std::optional<toolkit::EncodableMap>> reply = co_await bridge->probeTrackFormat(std::move(path));
    if (!reply) co_return std::nullopt;
    co_return std::move(reply).value();
}

QCoro::Task<std::optional<audio::DsfHeader>> dsfHeaderInBackground(QString path) {
    // A named job: GCC destroys a lambda temporary of a co_await expression twice.
    auto job = [own = QString(path.constData(), path.size())] { return audio::readDsfHeader(own); };
    const std::optional<audio::DsfHeader> header = co_await runInBackground(std::move(job));
    co_return header;
}

// A "file://" address as the local path the engine opens; other text as it is.
QString localPathOf(const QString& path) {
    if (!path.startsWith(QLatin1String("file://"))) return path;
    const QString local = QUrl(path).toLocalFile();
    return local.isEmpty() ? path : local;
}

}  // namespace

std::optional<TrackFormatInfo> radioFormatInfo(const std::optional<StationCatalogFacts>& station) {
    if (!station) return std::nullopt;
    TrackFormatInfo facts;
    // A codec "AAC" becomes "audio/aac", and 128 kbps becomes 128000 bits per second. A value the
    // catalogue lacks leaves its field unset.
    if (!station->codec.isEmpty()) facts.codecId = QStringLiteral("audio/") + station->codec.toLower();
    if (station->bitrateKbps >= 1) facts.bitrate = station->bitrateKbps * 1000;
    return facts;
}

std::optional<TrackFormatInfo> liveFormatInfo(const std::optional<TrackFormatInfo>& station, const NativeState& state) {
    // A station without a catalogue entry has no facts, whatever its stream says.
    if (!station || !state || !state->live) return station;
    // Copied field by field without the bitrate, so the catalogue's figure cannot slip through: a
    // station listed at 128000 and measured at 96 kbps gives 96000, and with nothing measured the
    // field stays empty.
    TrackFormatInfo facts;
    facts.codecId = station->codecId;
    facts.channels = station->channels;
    facts.bitDepth = station->bitDepth;
    facts.sampleRateHz = station->sampleRateHz;
    if (state->sampleRateHz > 0) facts.sampleRateHz = state->sampleRateHz;
    // While live only a measured bitrate is shown: the catalogue's is a claim.
    if (state->liveMeasuredBitrateKbps > 0) facts.bitrate = state->liveMeasuredBitrateKbps * 1000;
    return facts;
}

QString outputLabel(const NativeState& state) {
    const AppLocalizations& texts = L10n::current();
    // The device line needs a state that is present, loaded and exclusive. The division below is
    // in floating point, so 44100 Hz is passed on as 44.1 and not as 44.
    if (!state || !state->loaded || !state->exclusiveActive) return texts.viaWindowsMixer();
    return texts.dacShort() + QStringLiteral(" • ") + fmtKhz(double(state->sampleRateHz) / 1000.0) +
           QStringLiteral(" • ") + QString::number(state->outputBits) + QLatin1Char(' ') + texts.unitBit() +
           QStringLiteral(" • bit-perfect");
}

std::optional<TrackFormatInfo> dsfFormatInfo(const std::optional<audio::DsfHeader>& header) {
    if (!header) return std::nullopt;
    TrackFormatInfo facts;
    facts.codecId = QStringLiteral("audio/x-dsf");
    facts.sampleRateHz = header->sampleRateHz;
    facts.channels = header->channels;
    // DSD audio has one bit per sample, so the depth is fixed here and not taken from the header.
    facts.bitDepth = 1;
    return facts;
}

std::optional<TrackFormatInfo> probedFormatInfo(const std::optional<toolkit::EncodableMap>& reply,
                                                std::optional<int> bitDepth) {
    if (!reply) return std::nullopt;
    TrackFormatInfo facts;
    facts.sampleRateHz = positive(*reply, "sampleRateHz");
    facts.channels = positive(*reply, "channels");
    // The reply's own depth is what the decoder delivers, not what the file holds.
    if (bitDepth) facts.bitDepth = *bitDepth;
    return facts;
}

QCoro::Task<std::optional<TrackFormatInfo>> pasportIzOblaka(QString url, RemoteFileOpener open) {
    try {
        const QUrl parsed(url, QUrl::StrictMode);
        if (!parsed.isValid()) co_return std::nullopt;
        const QUrlQuery query(parsed);
        // The name decides whether the head is read at all, and a "filename" query item takes
        // precedence over the last part of the path. A query of "id=7&filename=a%20b.flac" gives
        // "a b.flac".
        QString name = query.hasQueryItem(QStringLiteral("filename"))
                           ? query.queryItemValue(QStringLiteral("filename"), QUrl::FullyDecoded)
                           : parsed.fileName(QUrl::FullyDecoded);
        if (!audio::znaemPasport(name)) co_return std::nullopt;
        std::unique_ptr<audio::ByteRangeSource> source = open ? open(parsed) : nullptr;
        if (!source) co_return std::nullopt;
        const QByteArray head = co_await source->read(0, kRemoteHeadBytes);
        const audio::HeadFormat format = audio::formatFromHeadBytes(name, head);
        // A head that yields none of the three values counts as no facts, so callers never receive
        // a record with every field empty.
        if (!format.sampleRateHz && !format.channels && !format.bitDepth) co_return std::nullopt;
        TrackFormatInfo facts;
        facts.sampleRateHz = format.sampleRateHz;
        facts.channels = format.channels;
        facts.bitDepth = format.bitDepth;
        co_return facts;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

NowPlayingFormatNotifier::NowPlayingFormatNotifier(Sources sources)
    : Notifier(Value::loading()), sources_(std::move(sources)) {}

void NowPlayingFormatNotifier::follow(ProviderContainer& container) {
    currentTrack_ =
        container.watch(select(playerProvider, [](const PlayerState& state) { return state.currentTrack(); }),
                        [this](const std::optional<Track>& track) { show(track); });
}

void NowPlayingFormatNotifier::show(const std::optional<Track>& track) {
    // The new generation makes earlier learn() runs stale, and cancelling the engine subscription
    // stops states from being published with the previous track's facts while the new ones are
    // being learned.
    const auto generation = generation_.invalidate();
    engineStates_.cancel();
    setState(Value::loading());
    startDetached(learn(generation, track), "learning the format of the playing item");
}

NowPlayingFormat NowPlayingFormatNotifier::valueFor(const NativeState& state) const {
    NowPlayingFormat value;
    // Only a radio item has its facts adjusted to the stream; the live texts below depend on the
    // engine state alone.
    value.trackInfo = isRadio_ ? liveFormatInfo(facts_, state) : facts_;
    value.isRadio = isRadio_;
    if (state && state->live) {
        value.liveStation = state->liveStation.trimmed();
        value.liveTitle = state->liveTitle.trimmed();
        value.liveCodec = state->decoderName;
    }
    value.fileCodecLabel = fileLabel_;
    value.outputLabel = outputLabel(state);
    return value;
}

void NowPlayingFormatNotifier::onDispose() {
    // Makes a learn() that is still waiting stale, so it ends without setting state or subscribing
    // again.
    generation_.invalidate();
    currentTrack_.cancel();
    engineStates_.cancel();
}

QCoro::Task<std::optional<TrackFormatInfo>> NowPlayingFormatNotifier::localFacts(QString path) {
    auto alive = keepAlive();
    const QString local = localPathOf(path);
    // The test ignores case, so ".DSF" matches too. Such a file is settled by its header alone: an
    // unreadable header gives no facts, and the engine's probe is not tried.
    if (local.toLower().endsWith(QLatin1String(".dsf"))) {
        if (!sources_.dsfHeader) co_return std::nullopt;
        const std::optional<audio::DsfHeader> header = co_await sources_.dsfHeader(local);
        co_return dsfFormatInfo(header);
    }
    if (!sources_.probe) co_return std::nullopt;
    const std::optional<toolkit::EncodableMap> reply = co_await sources_.probe(local);
    // Without a probe reply there is nothing to report, so the bit depth is not read either.
    if (!reply || disposed()) co_return std::nullopt;
    std::optional<int> bits;
    if (sources_.bitDepth) bits = co_await sources_.bitDepth(local);
    co_return probedFormatInfo(reply, bits);
}

QCoro::Task<> NowPlayingFormatNotifier::learn(std::int64_t generation, std::optional<Track> track) {
    auto alive = keepAlive();
    const bool isRadio = track && track->id.startsWith(QLatin1String("radio_"));
    const QString path = track ? track->filePath : QString();
    std::optional<TrackFormatInfo> facts;
    try {
        if (isRadio) {
            // mid(6) drops the "radio_" prefix, so the id "radio_42" looks up station "42".
            facts = radioFormatInfo(sources_.station ? sources_.station(track->id.mid(6)) : std::nullopt);
        } else if (path.startsWith(QLatin1String("http"))) {
            // The prefix "http" covers "https" as well. Radio items were taken out by the branch
            // above, so a station's endless stream is not opened here.
            facts = co_await pasportIzOblaka(path, sources_.openRemote);
        } else if (!path.isEmpty() && !path.startsWith(QLatin1String("content://"))) {
            facts = co_await localFacts(path);
        }
    } catch (const std::exception&) {
        facts.reset();  // a source that fails gives no facts
    }
    // Tested after the last wait and before the members are written. If track B starts while A is
    // still being read, A's late answer carries an old generation and B's facts stay untouched.
    if (disposed() || !generation_.isCurrent(generation)) co_return;
    isRadio_ = isRadio;
    facts_ = std::move(facts);
    fileLabel_ = isRadio || !track ? std::nullopt : codecLabelForTrack(path, facts_);
    // Published at once from the latest engine state, so the value leaves loading without waiting
    // for the next one. With no engine the state is null, and valueFor() accepts that.
    setState(Value::data(valueFor(sources_.latestEngineState ? sources_.latestEngineState() : nullptr)));
    // Subscribed last, because the listener calls valueFor(), which reads the members set above.
    engineStates_ =
        sources_.engineStates.listen([this](const NativeState& state) { setState(Value::data(valueFor(state))); });
}

NowPlayingFormatNotifier::Sources nowPlayingFormatSources(
    std::shared_ptr<AudioEngine> engine, std::shared_ptr<const native_audio::AudioEngineBridge> bridge,
    RemoteFileOpener openRemote, StationFactsLookup station) {
    NowPlayingFormatNotifier::Sources sources;
    if (engine) {
        sources.engineStates = engine->dynamicAudioStateStream();
        // The weak pointer keeps this callback from prolonging the engine's life; once the engine
        // is gone the state is null.
        sources.latestEngineState = [weak = std::weak_ptr<AudioEngine>(engine)]() -> NativeState {
            const auto held = weak.lock();
            return held ? held->dynamicAudioStateOrNull() : nullptr;
        };
    }
    sources.probe = [bridge = std::move(bridge)](QString path) { return probeThroughBridge(bridge, std::move(path)); };
    sources.bitDepth = [](QString path) { return audio::bitDepthFromHeader(std::move(path)); };
    sources.dsfHeader = [](QString path) { return dsfHeaderInBackground(std::move(path)); };
    sources.openRemote = std::move(openRemote);
    sources.station = std::move(station);
    return sources;
}

const Provider<StationFactsLookup> nowPlayingStationFactsProvider{
    "nowPlayingStationFacts", [](Ref&) -> StationFactsLookup {
        return [](const QString&) { return std::optional<StationCatalogFacts>(); };
    }};

const Provider<RemoteFileOpener> remoteFileOpenerProvider{
    "remoteFileOpener", [](Ref&) -> RemoteFileOpener {
        // This default opens nothing, so remote files have no facts until another opener is
        // supplied.
        return [](const QUrl&) { return std::unique_ptr<audio::ByteRangeSource>(); };
    }};

const NotifierProvider<NowPlayingFormatNotifier> nowPlayingFormatProvider{
    "nowPlayingFormat", [](Ref& ref) {
        auto notifier = std::make_shared<NowPlayingFormatNotifier>(nowPlayingFormatSources(
            ref.watch(audioEngineProvider), ref.watch(native_audio::audioEngineBridgeProvider),
            ref.watch(remoteFileOpenerProvider), ref.watch(nowPlayingStationFactsProvider)));
        notifier->follow(ref.container());
        return notifier;
    }};

}  // namespace torvelina::playback
