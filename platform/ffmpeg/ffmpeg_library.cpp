/*
 * Loads FFmpeg's libraries with dlopen and fills a table of function pointers from them.
 * openLibrary gets a handle, a Binder looks up that library's symbols through it, and open()
 * repeats this library by library, ending at the first that cannot be loaded or lacks a symbol.
 * instance() runs open() once, with the names namesInUse() picks, and hands out the stored result.
 * A mutex guards the replacement names and the flag that closes the time for replacing them.
 */
#include "platform/ffmpeg/ffmpeg_library.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <utility>

namespace torvelina {

namespace {

// For example, "avcodec" with major 60 gives "libavcodec.so.60".
std::string soname(const char* library, int major) {
    return std::string("lib") + library + ".so." + std::to_string(major);
}

// One library's handle, or the loader's reason it has none.
Result<void*> openLibrary(const std::string& name) {
    // RTLD_NOW resolves the library's function references here, so an unusable library fails at
    // this point and not at some later call. RTLD_LOCAL keeps its symbols from resolving
    // references in libraries loaded afterwards.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Read once and kept, because dlerror() clears its message when called and a second call
        // would return null.
        const char* why = dlerror();
        return Result<void*>::failure("FfmpegLibrary: " + name + " could not be loaded (" +
                                      (why ? why : "no reason given") + ")");
    }
    return handle;
}

// Collects failures, so open() can bind a library's symbols in a row and check them once through
// outcome().
class Binder {
public:
    Binder(void* handle, const std::string& library) : handle_(handle), library_(library) {}

    template <class F>
    void operator()(const char* name, F& target) {
        // F comes from the field, so the cast matches the header's signature only while the name
        // and the field belong together; the compiler cannot check that pairing.
        target = reinterpret_cast<F>(dlsym(handle_, name));
        // The first missing name is kept for the error text; later misses still leave their own
        // targets null.
        if (target == nullptr && missing_.empty()) missing_ = name;
    }

    Result<void> outcome() const {
        if (missing_.empty()) return {};
        return Result<void>::failure("FfmpegLibrary: " + library_ + " lacks " + missing_);
    }

private:
    void* handle_;
    // A reference: the names given to open() must outlive the Binder.
    const std::string& library_;
    std::string missing_;
};

std::mutex namesMutex;
std::optional<FfmpegLibraryNames> replacedNames;
bool instanceStarted = false;

FfmpegLibraryNames namesInUse() {
    std::lock_guard lock(namesMutex);
    // Set under the same lock that reads the names, so a replacement is either used by instance()
    // or refused, never accepted too late.
    instanceStarted = true;
    return replacedNames ? *replacedNames : FfmpegLibraryNames::fromHeaders();
}

}  // namespace

FfmpegLibraryNames FfmpegLibraryNames::fromHeaders() {
    // Follows the declaration order of the members; they are all strings, so a swapped pair would
    // still compile.
    return FfmpegLibraryNames{
        soname("avutil", LIBAVUTIL_VERSION_MAJOR), soname("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
        soname("avcodec", LIBAVCODEC_VERSION_MAJOR), soname("avformat", LIBAVFORMAT_VERSION_MAJOR)};
}

Result<FfmpegLibrary> FfmpegLibrary::open(const FfmpegLibraryNames& names) {
    // A library that opened stays open when a later one fails: dlclose is not worth the risk
    // of unloading what libmpv holds, and the failure is final for the process anyway.
    FfmpegLibrary lib;
    TORVELINA_TRY_ASSIGN(void* avutil, openLibrary(names.avutil));
    Binder util(avutil, names.avutil);
    util("av_strerror", lib.avStrerror);
    util("av_dict_set", lib.avDictSet);
    util("av_dict_get", lib.avDictGet);
    util("av_dict_free", lib.avDictFree);
    util("av_channel_layout_uninit", lib.avChannelLayoutUninit);
    util("av_channel_layout_copy", lib.avChannelLayoutCopy);
    util("av_channel_layout_default", lib.avChannelLayoutDefault);
    util("av_frame_alloc", lib.avFrameAlloc);
    util("av_frame_free", lib.avFrameFree);
    util("av_frame_unref", lib.avFrameUnref);
    util("av_rescale", lib.avRescale);
    util("av_rescale_q", lib.avRescaleQ);
    util("av_rescale_rnd", lib.avRescaleRnd);
    util("av_sample_fmt_is_planar", lib.avSampleFmtIsPlanar);
    util("av_get_bytes_per_sample", lib.avGetBytesPerSample);
    TORVELINA_TRY(util.outcome());

    TORVELINA_TRY_ASSIGN(void* swresample, openLibrary(names.swresample));
    Binder swr(swresample, names.swresample);
    swr("swr_alloc_set_opts2", lib.swrAllocSetOpts2);
    swr("swr_init", lib.swrInit);
    swr("swr_free", lib.swrFree);
    swr("swr_convert", lib.swrConvert);
    swr("swr_get_delay", lib.swrGetDelay);
    swr("swr_get_out_samples", lib.swrGetOutSamples);
    TORVELINA_TRY(swr.outcome());

    TORVELINA_TRY_ASSIGN(void* avcodec, openLibrary(names.avcodec));
    Binder codec(avcodec, names.avcodec);
    codec("avcodec_alloc_context3", lib.avcodecAllocContext3);
    codec("avcodec_free_context", lib.avcodecFreeContext);
    codec("avcodec_parameters_to_context", lib.avcodecParametersToContext);
    codec("avcodec_open2", lib.avcodecOpen2);
    codec("avcodec_send_packet", lib.avcodecSendPacket);
    codec("avcodec_receive_frame", lib.avcodecReceiveFrame);
    codec("avcodec_flush_buffers", lib.avcodecFlushBuffers);
    codec("av_packet_alloc", lib.avPacketAlloc);
    codec("av_packet_free", lib.avPacketFree);
    codec("av_packet_unref", lib.avPacketUnref);
    TORVELINA_TRY(codec.outcome());

    TORVELINA_TRY_ASSIGN(void* avformat, openLibrary(names.avformat));
    Binder format(avformat, names.avformat);
    format("avformat_alloc_context", lib.avformatAllocContext);
    format("avformat_open_input", lib.avformatOpenInput);
    format("avformat_find_stream_info", lib.avformatFindStreamInfo);
    format("avformat_close_input", lib.avformatCloseInput);
    format("av_find_best_stream", lib.avFindBestStream);
    format("av_find_input_format", lib.avFindInputFormat);
    format("av_read_frame", lib.avReadFrame);
    format("av_seek_frame", lib.avSeekFrame);
    format("avio_seek", lib.avioSeek);
    TORVELINA_TRY(format.outcome());
    return lib;
}

Result<const FfmpegLibrary*> FfmpegLibrary::instance() {
    // Opened by the first caller; later callers (any thread) wait for it and share the answer.
    static const Result<FfmpegLibrary> loaded = open(namesInUse());
    if (!loaded.ok()) return loaded.error();
    // Points into the static above, so callers share it and must not free it.
    return &loaded.value();
}

// RTLD_NODELETE keeps the library mapped even if its last handle is closed. This ignores replaced
// names and does not count as a first use of instance().
void FfmpegLibrary::holdForAlsaPlugins() {
    // Never closed; where FFmpeg is missing the plugin cannot load either, and nothing is held.
    static void* const held =
        dlopen(FfmpegLibraryNames::fromHeaders().avcodec.c_str(), RTLD_LAZY | RTLD_NODELETE);
    (void)held;
}

bool FfmpegLibrary::replaceNamesBeforeFirstUseForTesting(FfmpegLibraryNames names) {
    std::lock_guard lock(namesMutex);
    if (instanceStarted) return false;
    replacedNames = std::move(names);
    return true;
}

// Needs a table filled by open(), as avStrerror is null before that. A code without a description,
// say -12345, gives "error -12345".
std::string FfmpegLibrary::errorText(int code) const {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (avStrerror(code, text, sizeof text) < 0) return "error " + std::to_string(code);
    return text;
}

}  // namespace torvelina
