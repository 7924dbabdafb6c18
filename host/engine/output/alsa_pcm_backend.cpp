/*
 * Lists the ALSA playback PCMs, describes the default output and a card's shared mix, and opens
 * one PCM for playback in an exact format. The endpoint id ties these together: it is an ALSA PCM
 * name, so an id from the list can be opened directly. An opened device is configured first, then
 * filled, and then started explicitly, because its start threshold keeps writes from starting it.
 * Device methods report failure as negative error codes, while the listing and lookup functions
 * answer with an empty result. ALSA objects sit in unique_ptr owners, so early returns release
 * them.
 */
#include "host/engine/output/alsa_pcm_backend.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace torvelina::engine {

namespace {

// Each kind of ALSA object has its own release call, which these deleters give to unique_ptr. It
// does not call them for null, so a failed allocation needs no cleanup.
struct HwParamsDeleter {
    void operator()(snd_pcm_hw_params_t* params) const { snd_pcm_hw_params_free(params); }
};
struct SwParamsDeleter {
    void operator()(snd_pcm_sw_params_t* params) const { snd_pcm_sw_params_free(params); }
};
struct PcmInfoDeleter {
    void operator()(snd_pcm_info_t* info) const { snd_pcm_info_free(info); }
};
struct CardInfoDeleter {
    void operator()(snd_ctl_card_info_t* info) const { snd_ctl_card_info_free(info); }
};
struct CtlCloser {
    void operator()(snd_ctl_t* ctl) const { snd_ctl_close(ctl); }
};
// Closing gives the device back to other programs, so the life of a Pcm owner is the time for
// which the device is held.
struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};

using HwParams = std::unique_ptr<snd_pcm_hw_params_t, HwParamsDeleter>;
using SwParams = std::unique_ptr<snd_pcm_sw_params_t, SwParamsDeleter>;
using PcmInfo = std::unique_ptr<snd_pcm_info_t, PcmInfoDeleter>;
using CardInfo = std::unique_ptr<snd_ctl_card_info_t, CardInfoDeleter>;
using Ctl = std::unique_ptr<snd_ctl_t, CtlCloser>;
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

// If the allocation fails the pointer stays null, and the callers must test the result before
// using it.
HwParams newHwParams() {
    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_malloc(&params);
    return HwParams(params);
}

// The formats are named little-endian explicitly. A kind outside the enumeration ends as UNKNOWN,
// which restrictToFormat turns into -EINVAL.
snd_pcm_format_t alsaFormatOf(ExclusiveSampleKind kind) {
    switch (kind) {
        case ExclusiveSampleKind::Int16:
            return SND_PCM_FORMAT_S16_LE;
        case ExclusiveSampleKind::Int24Packed:
            return SND_PCM_FORMAT_S24_3LE;
        // 24 significant bits travel in the top of a 32-bit word; S24_LE would mean the bottom.
        case ExclusiveSampleKind::Int24In32:
        case ExclusiveSampleKind::Int32:
            return SND_PCM_FORMAT_S32_LE;
        case ExclusiveSampleKind::Float32:
            return SND_PCM_FORMAT_FLOAT_LE;
    }
    return SND_PCM_FORMAT_UNKNOWN;
}

// ALSA allocates the text for the caller, so it is copied and then released with free().
std::string cardName(int card) {
    char* name = nullptr;
    if (snd_card_get_name(card, &name) < 0 || name == nullptr) return {};
    std::string text(name);
    std::free(name);
    return text;
}

// An empty part is left out together with the comma: "DAC" and "" give "DAC", while "DAC" and
// "Front" give "DAC, Front".
std::string friendlyName(const std::string& card, const std::string& device) {
    if (card.empty()) return device;
    if (device.empty()) return card;
    return card + ", " + device;
}

// Narrows `params` to `format` exactly: interleaved, no resampling, that kind, channels and rate.
int restrictToFormat(snd_pcm_t* pcm, snd_pcm_hw_params_t* params, const ExclusiveFormat& format) {
    // This fills `params` with everything the PCM can do, and each later call narrows it. It has
    // to come first, as it would wipe out earlier restrictions.
    if (int error = snd_pcm_hw_params_any(pcm, params); error < 0) return error;
    // Zero forbids ALSA's own resampling, so a rate that would need conversion is refused.
    if (int error = snd_pcm_hw_params_set_rate_resample(pcm, params, 0); error < 0) return error;
    // Interleaved access is what snd_pcm_writei in writeFrames requires.
    if (int error = snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED); error < 0)
        return error;
    const snd_pcm_format_t alsaFormat = alsaFormatOf(format.kind);
    if (alsaFormat == SND_PCM_FORMAT_UNKNOWN) return -EINVAL;
    if (int error = snd_pcm_hw_params_set_format(pcm, params, alsaFormat); error < 0) return error;
    if (alsaFormat == SND_PCM_FORMAT_S32_LE) {
        // The same container is the 32-bit kind on a 32-bit converter and the 24-in-32 kind on a
        // 24-bit one; the driver says which through the significant bits.
        const int significantBits = snd_pcm_hw_params_get_sbits(params);
        // With 24 significant bits, Int32 is refused and Int24In32 accepted; with 32, both pass. A
        // value of zero or below counts as no answer and refuses neither.
        if (format.kind == ExclusiveSampleKind::Int32 && significantBits > 0 && significantBits < 32)
            return -EINVAL;
        if (format.kind == ExclusiveSampleKind::Int24In32 && significantBits > 0 && significantBits < 24)
            return -EINVAL;
    }
    if (int error = snd_pcm_hw_params_set_channels(pcm, params, format.channels); error < 0) return error;
    // The last argument, 0, asks for exactly this rate, so a near match is an error.
    return snd_pcm_hw_params_set_rate(pcm, params, format.sampleRateHz, 0);
}

// Owns one open PCM. testFormat can be asked about many formats in turn, but configure has to
// succeed before the device can be filled and started.
class AlsaPcmDevice final : public PcmPlaybackDevice {
public:
    explicit AlsaPcmDevice(Pcm pcm) : pcm_(std::move(pcm)) {
        snd_pcm_info_t* raw = nullptr;
        snd_pcm_info_malloc(&raw);
        PcmInfo info(raw);
        // A PCM that belongs to no card reports a negative card number; such a device goes by its
        // PCM name instead.
        if (info && snd_pcm_info(pcm_.get(), info.get()) == 0 && snd_pcm_info_get_card(info.get()) >= 0) {
            name_ =
                friendlyName(cardName(snd_pcm_info_get_card(info.get())), snd_pcm_info_get_name(info.get()));
        } else {
            name_ = snd_pcm_name(pcm_.get());
        }
    }

    std::string name() const override { return name_; }

    // Works on a scratch parameter set that is never installed, so the device's current setup
    // stays as it is.
    int testFormat(const ExclusiveFormat& format) override {
        HwParams params = newHwParams();
        if (!params) return -ENOMEM;
        return restrictToFormat(pcm_.get(), params.get(), format);
    }

    // Installs the hardware parameters first and the software parameters second, since the latter
    // depend on the period size that was really granted. `periodUs` is a wish; `layout` is filled
    // only on success and holds the real sizes.
    int configure(const ExclusiveFormat& format, std::uint32_t periodUs, PcmStreamLayout& layout) override {
        HwParams hw = newHwParams();
        if (!hw) return -ENOMEM;
        snd_pcm_t* pcm = pcm_.get();
        if (int error = restrictToFormat(pcm, hw.get(), format); error < 0) return error;
        // Both an input and an output: the call below replaces it with the nearest period the
        // device offers.
        unsigned int period = periodUs;
        int dir = 0;
        if (int error = snd_pcm_hw_params_set_period_time_near(pcm, hw.get(), &period, &dir); error < 0)
            return error;
        unsigned int periods = 2;  // one being played, one being filled
        dir = 0;
        if (int error = snd_pcm_hw_params_set_periods_near(pcm, hw.get(), &periods, &dir); error < 0)
            return error;
        // Installs the narrowed set and leaves the PCM prepared, ready to take frames.
        if (int error = snd_pcm_hw_params(pcm, hw.get()); error < 0) return error;

        snd_pcm_uframes_t periodFrames = 0;
        snd_pcm_uframes_t bufferFrames = 0;
        // Reads the sizes back, because the "near" calls may have settled on something other than
        // what was asked.
        if (int error = snd_pcm_get_params(pcm, &bufferFrames, &periodFrames); error < 0) return error;

        snd_pcm_sw_params_t* rawSw = nullptr;
        snd_pcm_sw_params_malloc(&rawSw);
        SwParams sw(rawSw);
        if (!sw) return -ENOMEM;
        snd_pcm_uframes_t boundary = 0;
        if (int error = snd_pcm_sw_params_current(pcm, sw.get()); error < 0) return error;
        // The boundary is where ALSA's frame counters wrap, far above any buffer size. As a start
        // threshold it can never be reached by filling the buffer.
        if (int error = snd_pcm_sw_params_get_boundary(sw.get(), &boundary); error < 0) return error;
        // A poll wakes up only once a whole period is free to be written.
        if (int error = snd_pcm_sw_params_set_avail_min(pcm, sw.get(), periodFrames); error < 0) return error;
        // Only an explicit start starts the device: after the pre-roll, or after an underrun once
        // the buffer holds sound again.
        if (int error = snd_pcm_sw_params_set_start_threshold(pcm, sw.get(), boundary); error < 0)
            return error;
        if (int error = snd_pcm_sw_params(pcm, sw.get()); error < 0) return error;

        layout.periodFrames = static_cast<std::uint32_t>(periodFrames);
        // A buffer of 960 frames with periods of 480 gives 2; a remainder is dropped, and a period
        // of zero gives 0 instead of a division by zero.
        layout.periodsPerBuffer = periodFrames ? static_cast<std::uint32_t>(bufferFrames / periodFrames) : 0;
        return 0;
    }

    int pollDescriptorCount() override { return snd_pcm_poll_descriptors_count(pcm_.get()); }

    // Dropping discards the frames still queued and leaves the PCM stopped. Preparing it again
    // lets it be refilled and started without a new configure.
    int stop() override {
        if (int error = snd_pcm_drop(pcm_.get()); error < 0) return error;
        return snd_pcm_prepare(pcm_.get());
    }

    int start() noexcept override { return snd_pcm_start(pcm_.get()); }

    int fillPollDescriptors(pollfd* fds, int count) noexcept override {
        return snd_pcm_poll_descriptors(pcm_.get(), fds, static_cast<unsigned int>(count));
    }

    // ALSA may use descriptors whose raw poll flags do not mean what they say, so the flags must
    // be translated here before they are judged.
    int pollEvents(pollfd* fds, int count, unsigned short* revents) noexcept override {
        return snd_pcm_poll_descriptors_revents(pcm_.get(), fds, static_cast<unsigned int>(count), revents);
    }

    // The state is checked first, so that an underrun, a suspend or a lost device comes back as
    // its error code and not as a frame count. -EPIPE and -ESTRPIPE are codes that recover() can
    // handle; -ENODEV is not.
    long availableFrames() noexcept override {
        switch (snd_pcm_state(pcm_.get())) {
            case SND_PCM_STATE_XRUN:
                return -EPIPE;
            case SND_PCM_STATE_SUSPENDED:
                return -ESTRPIPE;
            case SND_PCM_STATE_DISCONNECTED:
                return -ENODEV;
            default:
                break;
        }
        return snd_pcm_avail_update(pcm_.get());
    }

    // `count` is in frames, not bytes. The PCM is opened non-blocking, so the result may be fewer
    // frames than asked, or -EAGAIN when the buffer is full.
    long writeFrames(const std::uint8_t* frames, std::uint32_t count) noexcept override {
        return snd_pcm_writei(pcm_.get(), frames, count);
    }

    // The final 1 keeps ALSA from printing the error. After an underrun this only prepares the PCM
    // again, so the caller still has to refill and start it.
    int recover(int error) noexcept override { return snd_pcm_recover(pcm_.get(), error, 1); }

private:
    Pcm pcm_;
    std::string name_;
};

// Reads a `defaults.pcm.*` value as text (it may be written as a number or a string).
std::string defaultsValue(const char* key) {
    // The global configuration tree has to be loaded before it can be searched. A missing key
    // gives an empty string, as a failure does.
    if (snd_config_update() < 0 || snd_config == nullptr) return {};
    snd_config_t* node = nullptr;
    if (snd_config_search(snd_config, key, &node) < 0) return {};
    char* text = nullptr;
    if (snd_config_get_ascii(node, &text) < 0 || text == nullptr) return {};
    std::string value(text);
    std::free(text);
    return value;
}

// Turns a card number into the card's text id. Numbers can depend on the order in which cards are
// found, so endpoint ids are built from the text.
std::string cardIdOf(int card) {
    Ctl ctl;
    snd_ctl_t* raw = nullptr;
    const std::string name = "hw:" + std::to_string(card);
    if (snd_ctl_open(&raw, name.c_str(), 0) < 0) return {};
    ctl.reset(raw);
    snd_ctl_card_info_t* rawInfo = nullptr;
    snd_ctl_card_info_malloc(&rawInfo);
    CardInfo info(rawInfo);
    // The id text belongs to `info`; returning a std::string copies it before `info` is freed.
    if (!info || snd_ctl_card_info(ctl.get(), info.get()) < 0) return {};
    return snd_ctl_card_info_get_id(info.get());
}

// Releases the whole hint array in one call, so single entries must not be freed.
struct HintsDeleter {
    void operator()(void** hints) const { snd_device_name_free_hint(hints); }
};

// The text is allocated by ALSA and freed here. A hint that does not exist comes back empty, which
// the callers use as an answer in its own right.
std::string hintValue(void* hint, const char* key) {
    char* text = snd_device_name_get_hint(hint, key);
    if (text == nullptr) return {};
    std::string value(text);
    std::free(text);
    return value;
}

// PCMs that the system's own configuration and plugin packages define: the defaults, the sound
// servers (the default output reaches them already) and converters, none of them a device.
bool isSystemPcmName(const std::string& name) {
    static const char* const kSystemNames[] = {
        "default",
        "sysdefault",
        "null",
        "pulse",
        "pipewire",
        "jack",
        "oss",
        "lavrate",
        "lavcrate",
        "samplerate",
        "samplerate_best",
        "samplerate_medium",
        "samplerate_order",
        "samplerate_linear",
        "speexrate",
        "speexrate_best",
        "speexrate_medium",
        "speex",
        "upmix",
        "vdownmix",
        "a52",
        "usbstream",
        "arcam_av",
    };
    // Only the whole name matches: "default" is filtered out, but a user's "default_dac" is not.
    for (const char* system : kSystemNames)
        if (name == system) return true;
    return false;
}

// The playback PCMs a user defined in the ALSA configuration with a hint to show them (a DAC
// behind a plug, a loopback, a file): listed by their PCM name, shown by their description.
void appendConfiguredEndpoints(std::vector<PcmEndpoint>& endpoints) {
    void** raw = nullptr;
    if (snd_device_name_hint(-1, "pcm", &raw) < 0 || raw == nullptr) return;
    std::unique_ptr<void*, HintsDeleter> hints(raw);
    // The array ends with a null entry. The loop walks on a copy of the pointer, while `hints`
    // keeps the start for the release.
    for (void** hint = raw; *hint != nullptr; ++hint) {
        const std::string name = hintValue(*hint, "NAME");
        // Card-bound names ("front:CARD=..", "dmix:CARD=..") are the cards' own, listed above.
        if (name.empty() || name.find(':') != std::string::npos || isSystemPcmName(name)) continue;
        const std::string direction = hintValue(*hint, "IOID");
        // A PCM without this hint works in both directions, so it stays; one marked for input only
        // is skipped.
        if (!direction.empty() && direction != "Output") continue;
        std::string description = hintValue(*hint, "DESC");
        // ALSA descriptions can span several lines, and the list shows each on one.
        for (char& c : description)
            if (c == '\n') c = ' ';
        endpoints.push_back({name, description.empty() ? name : description});
    }
}

}  // namespace

// Card "PCH" and device 3 give "hw:CARD=PCH,DEV=3". The list and the default lookup both build
// their ids here, so the two can be compared as text.
std::string alsaEndpointId(const std::string& cardId, int device) {
    return "hw:CARD=" + cardId + ",DEV=" + std::to_string(device);
}

// Each call lists all endpoints anew, which opens the control of every card. The result is empty
// when the endpoint is no longer present.
std::string alsaEndpointName(const std::string& endpointId) {
    for (const PcmEndpoint& endpoint : AlsaPcmBackend().playbackEndpoints()) {
        if (endpoint.id == endpointId) return endpoint.name;
    }
    return {};
}

// Hardware devices come first, card by card, followed by the PCMs from the ALSA configuration.
std::vector<PcmEndpoint> AlsaPcmBackend::playbackEndpoints() {
    std::vector<PcmEndpoint> endpoints;
    snd_pcm_info_t* rawPcmInfo = nullptr;
    snd_pcm_info_malloc(&rawPcmInfo);
    PcmInfo pcmInfo(rawPcmInfo);
    snd_ctl_card_info_t* rawCardInfo = nullptr;
    snd_ctl_card_info_malloc(&rawCardInfo);
    CardInfo cardInfo(rawCardInfo);
    if (!pcmInfo || !cardInfo) return endpoints;

    int card = -1;
    // Starting from -1 asks for the first card, and -1 comes back after the last one. The device
    // loop below works the same way.
    while (snd_card_next(&card) == 0 && card >= 0) {
        snd_ctl_t* raw = nullptr;
        const std::string ctlName = "hw:" + std::to_string(card);
        // A card that cannot be opened is passed over, so the others are still listed.
        if (snd_ctl_open(&raw, ctlName.c_str(), 0) < 0) continue;
        Ctl ctl(raw);
        if (snd_ctl_card_info(ctl.get(), cardInfo.get()) < 0) continue;
        const std::string cardId = snd_ctl_card_info_get_id(cardInfo.get());
        const std::string name = snd_ctl_card_info_get_name(cardInfo.get());
        int device = -1;
        while (snd_ctl_pcm_next_device(ctl.get(), &device) == 0 && device >= 0) {
            // The info object is reused, so the device, subdevice and direction must be set before
            // each query.
            snd_pcm_info_set_device(pcmInfo.get(), static_cast<unsigned int>(device));
            snd_pcm_info_set_subdevice(pcmInfo.get(), 0);
            snd_pcm_info_set_stream(pcmInfo.get(), SND_PCM_STREAM_PLAYBACK);
            if (snd_ctl_pcm_info(ctl.get(), pcmInfo.get()) < 0) continue;  // a capture-only device
            std::string listed = friendlyName(name, snd_pcm_info_get_name(pcmInfo.get()));
            // The list shows names, never a raw device id.
            if (listed.empty()) listed = cardId + ", " + std::to_string(device);
            endpoints.push_back({alsaEndpointId(cardId, device), std::move(listed)});
        }
    }
    appendConfiguredEndpoints(endpoints);
    return endpoints;
}

// Builds the endpoint id of the configured default card and device, or an empty string if the card
// cannot be determined.
std::string AlsaPcmBackend::defaultEndpointId() {
    const std::string cardValue = defaultsValue("defaults.pcm.card");
    if (cardValue.empty()) return {};
    // Accepts a card number as well as a card id, so either spelling in the configuration works.
    const int card = snd_card_get_index(cardValue.c_str());
    if (card < 0) return {};
    const std::string cardId = cardIdOf(card);
    if (cardId.empty()) return {};
    const std::string deviceValue = defaultsValue("defaults.pcm.device");
    // A missing device value means 0, as does text that is not a number; a negative one is raised
    // to 0 below.
    const int device = deviceValue.empty() ? 0 : std::atoi(deviceValue.c_str());
    return alsaEndpointId(cardId, device < 0 ? 0 : device);
}

// Looks up the description of the very PCM named "default", which the endpoint list leaves out.
std::string AlsaPcmBackend::defaultOutputDescription() {
    void** raw = nullptr;
    if (snd_device_name_hint(-1, "pcm", &raw) < 0 || raw == nullptr) return {};
    std::unique_ptr<void*, HintsDeleter> hints(raw);
    for (void** hint = raw; *hint != nullptr; ++hint) {
        if (hintValue(*hint, "NAME") != "default") continue;
        std::string description = hintValue(*hint, "DESC");
        for (char& c : description)
            if (c == '\n') c = ' ';
        return description;
    }
    return {};
}

// Reports the format of the card's mixer without installing any parameters. Properties that cannot
// be pinned down keep the defaults of PcmMixFormat.
std::optional<PcmMixFormat> AlsaPcmBackend::sharedMixFormat(const std::string& endpointId) {
    // The shared mix of a card is its dmix, which runs at one rate and one format.
    const std::string prefix = "hw:";
    if (endpointId.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    // "hw:CARD=PCH,DEV=0" becomes "dmix:CARD=PCH,DEV=0". A configured PCM without the "hw:" prefix
    // has already been turned away above.
    const std::string dmixName = "dmix:" + endpointId.substr(prefix.size());
    snd_pcm_t* raw = nullptr;
    if (snd_pcm_open(&raw, dmixName.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return std::nullopt;
    Pcm pcm(raw);
    HwParams params = newHwParams();
    if (!params || snd_pcm_hw_params_any(pcm.get(), params.get()) < 0) return std::nullopt;

    PcmMixFormat mix;
    unsigned int rateMin = 0;
    unsigned int rateMax = 0;
    int dir = 0;
    // The rate is known only when the smallest and the largest allowed values agree; with a range
    // such as 44100 to 48000 it is left unset.
    if (snd_pcm_hw_params_get_rate_min(params.get(), &rateMin, &dir) == 0 &&
        snd_pcm_hw_params_get_rate_max(params.get(), &rateMax, &dir) == 0 && rateMin == rateMax) {
        mix.rateHz = rateMin;
    }
    unsigned int channelsMin = 0;
    unsigned int channelsMax = 0;
    if (snd_pcm_hw_params_get_channels_min(params.get(), &channelsMin) == 0 &&
        snd_pcm_hw_params_get_channels_max(params.get(), &channelsMax) == 0 && channelsMin == channelsMax) {
        mix.channels = static_cast<std::uint16_t>(channelsMin);
    }
    snd_pcm_format_t format = SND_PCM_FORMAT_UNKNOWN;
    // Narrows the set to the first format it allows and stores that format in `format`.
    if (snd_pcm_hw_params_set_format_first(pcm.get(), params.get(), &format) == 0) {
        // The container and the significant bits can differ: S24_LE takes 32 bits and uses 24,
        // while S16_LE has 16 for both.
        const int container = snd_pcm_format_physical_width(format);
        const int significant = snd_pcm_format_width(format);
        if (container > 0) mix.bits = static_cast<std::uint16_t>(container);
        if (significant > 0) mix.validBits = static_cast<std::uint16_t>(significant);
        // ALSA answers with a negative code when the question does not apply, so only an exact 1
        // counts as float.
        mix.isFloat = snd_pcm_format_float(format) == 1;
    }
    return mix;
}

Result<std::unique_ptr<PcmPlaybackDevice>> AlsaPcmBackend::openPlayback(const std::string& endpointId) {
    snd_pcm_t* raw = nullptr;
    // Non-blocking: a device held by another program answers "busy" at once instead of waiting.
    const int error = snd_pcm_open(&raw, endpointId.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error < 0) return Error{"ALSA: cannot open " + endpointId + ": " + snd_strerror(error), error};
    // The raw handle gets its owner before anything else can fail, and the device keeps it until
    // it is destroyed.
    return std::unique_ptr<PcmPlaybackDevice>(std::make_unique<AlsaPcmDevice>(Pcm(raw)));
}

}  // namespace torvelina::engine
