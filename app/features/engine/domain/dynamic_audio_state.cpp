/*
 * Turns the engine's polled state map into a DynamicAudioState and words the output mode for
 * display. Parsing has two grades. Transport figures, flags, spectrum and gain readings are
 * strict: the first bad entry ends the parse with an error and no partial state gets out. The
 * display and live stream entries that follow fall back to a neutral value instead, so a faulty
 * station text or level cannot cost the caller the whole state. A new key belongs in one of these
 * groups according to whether the state is usable without it.
 */
#include "app/features/engine/domain/dynamic_audio_state.h"

#include "app/core/localization/formatters.h"
#include "app/core/localization/l10n.h"
#include "app/core/utils/station_text.h"
#include "app/features/engine/domain/native_reply_reader.h"

#include <cmath>

namespace torvelina::native_audio {

namespace {

const std::string kStateText = "Invalid native audio state: ";
const std::string kSpectrumText = "Invalid native audio spectrum: ";
const std::string kBandsText = "Invalid native Dynamic EQ bands: ";
const std::string kBandText = "Invalid native Dynamic EQ band: ";
const std::string kBandFieldText = "Invalid native Dynamic EQ band field: ";
const std::string kBandRangeText = "Invalid native Dynamic EQ band range: ";

// Station texts arrive as raw bytes in the station's own encoding.
QString decodeLiveText(const toolkit::EncodableValue* value) {
    // A missing entry, or one that is not a byte list, gives an empty string. The length is passed
    // along, so the bytes need no terminating zero.
    const toolkit::ByteList* bytes = value ? value->getIf<toolkit::ByteList>() : nullptr;
    if (!bytes) return {};
    return decodeStationText(
        QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
}

// An absent or null entry means no bands and is no error. Anything else must be a list of at most
// kMaximumDynamicBands maps, and a single bad band fails the whole list, so callers never see a
// partial set.
Result<QList<DynamicEqBandState>> readBands(const toolkit::EncodableValue* value) {
    if (!value || value->isNull()) return QList<DynamicEqBandState>();
    const toolkit::EncodableList* list = value->list();
    if (!list || list->size() > static_cast<std::size_t>(DynamicAudioState::kMaximumDynamicBands))
        return Error{kBandsText + "dynamicBands"};
    QList<DynamicEqBandState> bands;
    for (const toolkit::EncodableValue& entry : *list) {
        const toolkit::EncodableMap* map = entry.map();
        if (!map) return Error{kBandText + "dynamicBands"};
        const NativeReplyReader band(*map, kBandFieldText);
        TORVELINA_TRY_ASSIGN(const double frequencyHz, band.finiteNumber("frequencyHz"));
        TORVELINA_TRY_ASSIGN(const double quality, band.finiteNumber("quality"));
        TORVELINA_TRY_ASSIGN(const double maximumCutDb, band.finiteNumber("maximumCutDb"));
        TORVELINA_TRY_ASSIGN(const double detectorLevelDb, band.finiteNumber("detectorLevelDb"));
        TORVELINA_TRY_ASSIGN(const double thresholdDb, band.finiteNumber("thresholdDb"));
        TORVELINA_TRY_ASSIGN(const double requestedGainDb, band.finiteNumber("requestedGainDb"));
        TORVELINA_TRY_ASSIGN(const double appliedGainDb, band.finiteNumber("appliedGainDb"));
        const toolkit::EncodableValue* learning = band.find("isLearning");
        // Gains here are cuts, so they lie between minus the maximum cut and 0. The small margins
        // accept rounding noise: a maximum cut of 6 allows gains down to -6.000001, and the upper
        // limit is 1e-9 instead of exactly 0.
        const double lowestGain = -maximumCutDb - 1e-6;
        // The detector level and the threshold need only be finite, so they are not tested here.
        // The requested gain is tested but not kept. `learning` may be null, so its presence is
        // tested before its type, and the append below relies on both tests.
        const bool inRange = frequencyHz >= 10.0 && frequencyHz <= 20000.0 && quality >= 0.1 &&
                             quality <= 18.0 && maximumCutDb >= 0.0 && maximumCutDb <= 6.0 &&
                             requestedGainDb <= 1e-9 && requestedGainDb >= lowestGain &&
                             appliedGainDb <= 1e-9 && appliedGainDb >= lowestGain && learning &&
                             learning->is<bool>();
        if (!inRange) return Error{kBandRangeText + "dynamicBands"};
        bands.append(
            {frequencyHz, quality, maximumCutDb,
             DynamicEqTelemetry{detectorLevelDb, thresholdDb, appliedGainDb, learning->get<bool>()}});
    }
    return bands;
}

// A value outside the range becomes zero, not the nearest bound: with 0 to 64, 24 stays 24 but 65
// gives 0. Where the low bound is 1, a result of 0 therefore means there was no usable reading.
template <class T>
T within(std::optional<T> value, T low, T high) {
    return value && *value >= low && *value <= high ? *value : T{};
}

}  // namespace

Result<DynamicAudioState> DynamicAudioState::fromMap(const toolkit::EncodableMap& map) {
    const NativeReplyReader read(map, kStateText);
    DynamicAudioState s;

    TORVELINA_TRY_ASSIGN(s.sampleRateHz, read.integer("sampleRateHz"));
    TORVELINA_TRY_ASSIGN(const qint64 channels, read.integer("channels"));
    TORVELINA_TRY_ASSIGN(const qint64 positionMs, read.integer("positionMs"));
    TORVELINA_TRY_ASSIGN(const qint64 durationMs, read.integer("durationMs"));
    TORVELINA_TRY_ASSIGN(s.bufferFillFrames, read.integer("bufferFillFrames"));
    TORVELINA_TRY_ASSIGN(s.bufferCapacityFrames, read.integer("bufferCapacityFrames"));
    TORVELINA_TRY_ASSIGN(s.spectrumWindowCount, read.integer("spectrumWindowCount"));
    TORVELINA_TRY_ASSIGN(const qint64 droppedSamples, read.integer("spectrumDroppedSampleCount"));
    // The channel count and the dropped samples are only checked, not stored. The fill may equal
    // the capacity, so an empty buffer of capacity 0 passes, while 500 frames in a capacity of 400
    // fail.
    if (s.sampleRateHz < 0 || channels < 0 || positionMs < 0 || durationMs < 0 || s.bufferFillFrames < 0 ||
        s.bufferCapacityFrames < 0 || s.spectrumWindowCount < 0 || droppedSamples < 0 ||
        s.bufferCapacityFrames < s.bufferFillFrames)
        return Error{"Invalid native audio state range"};
    s.position = Millis(positionMs);
    s.duration = Millis(durationMs);

    // Must be present as a boolean, but its value is not used; callbackCount below is treated the
    // same way as an integer.
    TORVELINA_TRY(read.boolean("available"));
    TORVELINA_TRY_ASSIGN(s.loaded, read.boolean("loaded"));
    TORVELINA_TRY_ASSIGN(s.playing, read.boolean("playing"));
    TORVELINA_TRY_ASSIGN(s.completed, read.boolean("completed"));
    TORVELINA_TRY_ASSIGN(s.dynamicEnabled, read.boolean("dynamicEnabled"));
    TORVELINA_TRY_ASSIGN(s.compressorEnabled, read.boolean("compressorEnabled"));
    TORVELINA_TRY_ASSIGN(s.bassEnabled, read.boolean("bassEnabled"));
    TORVELINA_TRY_ASSIGN(s.crystalEnabled, read.boolean("crystalEnabled"));
    TORVELINA_TRY_ASSIGN(s.reverbEnabled, read.boolean("reverbEnabled"));
    TORVELINA_TRY_ASSIGN(s.volume, read.finiteNumber("volume"));
    TORVELINA_TRY_ASSIGN(s.underrunCount, read.integer("underrunCount"));
    TORVELINA_TRY(read.integer("callbackCount"));
    TORVELINA_TRY_ASSIGN(s.maxCallbackMicros, read.integer("maxCallbackMicros"));

    const toolkit::EncodableValue* spectrum = read.find("spectrum");
    const toolkit::EncodableList* bins = spectrum ? spectrum->list() : nullptr;
    // The bin count must match exactly, so code that reads a parsed spectrum can rely on
    // kSpectrumBins entries. A shorter list is refused, not padded.
    if (!bins || bins->size() != static_cast<std::size_t>(kSpectrumBins))
        return Error{kSpectrumText + "spectrum"};
    s.spectrum.reserve(kSpectrumBins);
    for (const toolkit::EncodableValue& bin : *bins) {
        const auto level = numberOf(bin);
        // Levels are not clamped: a bin of 1.01 fails the state, unlike the output levels further
        // down.
        if (!level || !std::isfinite(*level) || *level < 0.0 || *level > 1.0)
            return Error{kSpectrumText + "spectrum"};
        s.spectrum.append(*level);
    }

    TORVELINA_TRY_ASSIGN(s.dynamicTelemetry.detectorLevelDb, read.finiteNumber("detectorLevelDb"));
    TORVELINA_TRY_ASSIGN(s.dynamicTelemetry.thresholdDb, read.finiteNumber("thresholdDb"));
    TORVELINA_TRY(read.finiteNumber("requestedGainDb"));
    TORVELINA_TRY_ASSIGN(s.dynamicTelemetry.appliedGainDb, read.finiteNumber("appliedGainDb"));
    TORVELINA_TRY_ASSIGN(s.dynamicTelemetry.isLearning, read.boolean("isLearning"));
    // An error inside the bands is passed on and fails the whole state, although a missing band
    // list does not.
    TORVELINA_TRY_ASSIGN(s.dynamicBands, readBands(read.find("dynamicBands")));
    TORVELINA_TRY_ASSIGN(s.compressorDetectorLevelDb, read.finiteNumber("compressorDetectorLevelDb"));
    TORVELINA_TRY_ASSIGN(s.compressorRequestedGainDb, read.finiteNumber("compressorRequestedGainDb"));
    TORVELINA_TRY_ASSIGN(s.compressorAppliedGainDb, read.finiteNumber("compressorAppliedGainDb"));
    TORVELINA_TRY_ASSIGN(s.limiterGainDb, read.finiteNumber("limiterGainDb"));

    // Display keys: never raise.
    s.deviceName = read.trimmedText("deviceName");
    s.exclusiveActive = read.isTrue("exclusiveActive");
    // The range check comes before the cast, so narrowing to int cannot lose anything.
    s.outputBits = static_cast<int>(within<qint64>(read.optionalInteger("outputBits"), 0, 64));
    s.bitPerfectNote = read.trimmedText("bitPerfectNote");
    const auto trackGain = read.optionalFiniteNumber("trackGainDb");
    // A gain beyond 12 dB in either direction is dropped, not limited: -6.5 is kept, 12.5 gives
    // 0.0.
    s.trackGainDb = trackGain && std::abs(*trackGain) <= 12.0 ? *trackGain : 0.0;
    const auto clipped = read.optionalFiniteNumber("clippedFrames");
    s.clippedFrames = clipped && *clipped >= 0.0 ? static_cast<qint64>(*clipped) : 0;
    // Output levels: linear amplitudes within 0..1, anything else reads as silence.
    const auto outputLevel = [&read](const char* key) {
        // Too high a level is limited to full scale, while a missing or negative one gives 0: 1.3
        // becomes 1.0 and -0.2 becomes 0.0.
        const auto level = read.optionalFiniteNumber(key);
        return level && *level >= 0.0 ? std::min(*level, 1.0) : 0.0;
    };
    s.channelPeakLeft = outputLevel("channelPeakLeft");
    s.channelPeakRight = outputLevel("channelPeakRight");
    s.channelRmsLeft = outputLevel("channelRmsLeft");
    s.channelRmsRight = outputLevel("channelRmsRight");
    s.live = read.isTrue("live");
    s.liveState = liveStateFromCode(read.find("liveState"));
    s.liveError = read.trimmedText("liveError");
    s.error = read.trimmedText("error");
    // The reserve counts up to just under ten minutes; 600000 ms or more reads as 0.
    s.liveBuffered = Millis(within<qint64>(read.optionalInteger("liveBufferedMs"), 0, 599999));
    s.liveTitle = decodeLiveText(read.find("liveTitle"));
    s.liveStation = decodeLiveText(read.find("liveStation"));
    s.liveStallCount =
        within<qint64>(read.optionalInteger("liveStallCount"), 0, std::numeric_limits<qint64>::max());
    const auto intake = read.optionalFiniteNumber("liveIntakeRatio");
    // The upper bound is exclusive: 99.9 is kept, 100.0 gives 0.0.
    s.liveIntakeRatio = intake && *intake >= 0.0 && *intake < 100.0 ? *intake : 0.0;
    // With a low bound of 1, a reported 0, a negative number and a missing entry all end as 0, so
    // readers need to test for that one value only. The bitrate and the start goal below work
    // alike.
    s.liveNetSpeedKbps = within<qint64>(read.optionalInteger("liveNetSpeedKbps"), 1, 1000000);
    s.liveMeasuredBitrateKbps = within<qint64>(read.optionalInteger("liveMeasuredBitrateKbps"), 1, 100000);
    s.liveStartGoal = Millis(within<qint64>(read.optionalInteger("liveStartGoalMs"), 1, 59999));
    s.decoderName = read.trimmedText("decoderName");
    return s;
}

QString DynamicAudioState::outputSummary() const {
    return outputSummaryOf(exclusiveActive, sampleRateHz, outputBits);
}

QString outputSummaryOf(bool exclusiveActive, qint64 sampleRateHz, int outputBits) {
    const AppLocalizations& l10n = L10n::current();
    const QString rate = fmtKhz(static_cast<double>(sampleRateHz) / 1000.0);
    // Exclusive mode is tested before the rate, so the "nothing playing" text can appear only in
    // shared mode, when the rate is below 1. The rate is worded in kilohertz, so 44100 is passed
    // on as 44.1.
    if (exclusiveActive) return l10n.wActiveExclusive(rate, outputBits);
    if (sampleRateHz < 1) return l10n.wNothingPlaying();
    return l10n.wSharedMode(rate);
}

}  // namespace torvelina::native_audio
