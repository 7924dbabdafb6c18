/*
 * Asks the desktop's sound server for its sinks and merges them into a list of output devices. The
 * query runs on a private main loop driven by the calling thread, so the libpulse callbacks run
 * inside that call and fill a listing on its stack without locks. Connecting and both requests
 * share one deadline, and a query that fails or runs out of time yields an empty list. Merging
 * with an empty list returns the devices unchanged; otherwise the sinks go ahead of the cards.
 */
#include "host/engine/output/sound_server_sinks.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <thread>

#include "platform/base/sound_server_identity.h"

namespace torvelina::engine {
namespace {

struct SinkListing {
    std::string defaultSink;
    bool serverKnown = false;
    bool sinksKnown = false;
    std::vector<SoundServerSink> sinks;
};

// A null `info` means the request failed. It still counts as answered, so the wait ends, with no
// default sink known.
void serverInfoArrived(pa_context*, const pa_server_info* info, void* listing) {
    auto* into = static_cast<SinkListing*>(listing);
    if (info != nullptr && info->default_sink_name != nullptr) into->defaultSink = info->default_sink_name;
    into->serverKnown = true;
}

// Called once per sink, then once more with a nonzero `endOfList` and no sink. A negative value
// reports an error and ends the wait too, keeping the sinks that came before it.
void sinkArrived(pa_context*, const pa_sink_info* info, int endOfList, void* listing) {
    auto* into = static_cast<SinkListing*>(listing);
    if (endOfList != 0) {
        into->sinksKnown = true;
        return;
    }
    if (info == nullptr || info->name == nullptr) return;
    SoundServerSink sink;
    sink.name = info->name;
    sink.description = info->description != nullptr && info->description[0] != '\0' ? info->description : info->name;
    sink.rateHz = info->sample_spec.rate;
    into->sinks.push_back(std::move(sink));
}

// Runs `loop` without blocking until `done` or the deadline; false when the deadline came first.
template <class Done>
bool iterateUntil(pa_mainloop* loop, Done done, std::chrono::steady_clock::time_point deadline) {
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Non-blocking, since a blocking iteration could sleep past the deadline. A negative
        // result (loop error or quit) also gives false.
        if (pa_mainloop_iterate(loop, 0, nullptr) < 0) return false;
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

std::vector<SoundServerSink> listSoundServerSinks(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr) return {};
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), kSoundServerApplicationName);
    SinkListing listing;
    if (context != nullptr && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        // A refused connection ends the wait early, so the state is checked again afterwards.
        const bool ready = iterateUntil(
                               loop,
                               [context] {
                                   const pa_context_state_t state = pa_context_get_state(context);
                                   return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
                               },
                               deadline) &&
                           pa_context_get_state(context) == PA_CONTEXT_READY;
        if (ready) {
            if (pa_operation* asked = pa_context_get_server_info(context, &serverInfoArrived, &listing)) {
                // Dropping the reference doesn't cancel the request; its callback still arrives.
                pa_operation_unref(asked);
            }
            if (pa_operation* asked = pa_context_get_sink_info_list(context, &sinkArrived, &listing)) {
                pa_operation_unref(asked);
            }
            if (!iterateUntil(loop, [&listing] { return listing.serverKnown && listing.sinksKnown; }, deadline)) {
                // A partial list could lack sinks or the default, so none is reported.
                listing.sinks.clear();
            }
        }
        pa_context_disconnect(context);
    }
    // The context uses the loop's API, so it is released before the loop is freed.
    if (context != nullptr) pa_context_unref(context);
    pa_mainloop_free(loop);
    for (SoundServerSink& sink : listing.sinks) sink.isDefault = sink.name == listing.defaultSink;
    return listing.sinks;
}

std::vector<OutputDeviceEntry> withSoundServerSinks(std::vector<OutputDeviceEntry> devices,
                                                    const std::vector<SoundServerSink>& sinks) {
    if (sinks.empty()) return devices;
    std::vector<OutputDeviceEntry> listed;
    const auto defaultSink =
        std::find_if(sinks.begin(), sinks.end(), [](const SoundServerSink& sink) { return sink.isDefault; });
    // Its id stays unset, as an empty id selects the default device. With sinks A (default) and B
    // plus one card, the result is A without an id, B, then the card.
    OutputDeviceEntry followsDefault;
    followsDefault.name = defaultSink != sinks.end() ? defaultSink->description : kSoundServerApplicationName;
    followsDefault.isDefault = true;
    if (defaultSink != sinks.end()) {
        followsDefault.sharedMixRateHz = static_cast<std::int32_t>(defaultSink->rateHz);
        followsDefault.sharedMixBits = 32;
    }
    listed.push_back(std::move(followsDefault));
    for (const SoundServerSink& sink : sinks) {
        if (sink.isDefault) continue;
        OutputDeviceEntry entry;
        entry.id = sink.name;
        entry.name = sink.description;
        entry.sharedMixRateHz = static_cast<std::int32_t>(sink.rateHz);
        entry.sharedMixBits = 32;
        listed.push_back(std::move(entry));
    }
    for (OutputDeviceEntry& card : devices) {
        if (card.id.empty()) continue;  // ALSA's own "default" is the server itself
        // The first entry is already the default.
        card.isDefault = false;
        listed.push_back(std::move(card));
    }
    return listed;
}

}  // namespace torvelina::engine
