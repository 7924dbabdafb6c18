#pragma once
// FFmpeg's functions, found at run time. An empty start needs no decoder, and linking FFmpeg
// would load it and its ninety-odd codec libraries before the first window. Each library is
// opened by the soname of the headers we were built with (libavformat.so.<major>, ...) on the
// first decode, a scan or a probe, once per process, and never unloaded. libmpv opens the same
// sonames and so shares the same copies. Qt-free: the native engine and `app` both use it.

#include "platform/base/result.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <string>

namespace torvelina {

// The files opened, in order (each library's own dependencies before it).
struct FfmpegLibraryNames {
    std::string avutil;
    std::string swresample;
    std::string avcodec;
    std::string avformat;

    // The sonames of the headers' major versions.
    static FfmpegLibraryNames fromHeaders();
};

struct FfmpegLibrary {
    // libavutil
    decltype(&::av_strerror) avStrerror = nullptr;
    decltype(&::av_dict_set) avDictSet = nullptr;
    decltype(&::av_dict_get) avDictGet = nullptr;
    decltype(&::av_dict_free) avDictFree = nullptr;
    decltype(&::av_channel_layout_uninit) avChannelLayoutUninit = nullptr;
    decltype(&::av_channel_layout_copy) avChannelLayoutCopy = nullptr;
    decltype(&::av_channel_layout_default) avChannelLayoutDefault = nullptr;
    decltype(&::av_frame_alloc) avFrameAlloc = nullptr;
    decltype(&::av_frame_free) avFrameFree = nullptr;
    decltype(&::av_frame_unref) avFrameUnref = nullptr;
    decltype(&::av_rescale) avRescale = nullptr;
    decltype(&::av_rescale_q) avRescaleQ = nullptr;
    decltype(&::av_rescale_rnd) avRescaleRnd = nullptr;
    decltype(&::av_sample_fmt_is_planar) avSampleFmtIsPlanar = nullptr;
    decltype(&::av_get_bytes_per_sample) avGetBytesPerSample = nullptr;
    // libswresample
    decltype(&::swr_alloc_set_opts2) swrAllocSetOpts2 = nullptr;
    decltype(&::swr_init) swrInit = nullptr;
    decltype(&::swr_free) swrFree = nullptr;
    decltype(&::swr_convert) swrConvert = nullptr;
    decltype(&::swr_get_delay) swrGetDelay = nullptr;
    decltype(&::swr_get_out_samples) swrGetOutSamples = nullptr;
    // libavcodec
    decltype(&::avcodec_alloc_context3) avcodecAllocContext3 = nullptr;
    decltype(&::avcodec_free_context) avcodecFreeContext = nullptr;
    decltype(&::avcodec_parameters_to_context) avcodecParametersToContext = nullptr;
    decltype(&::avcodec_open2) avcodecOpen2 = nullptr;
    decltype(&::avcodec_send_packet) avcodecSendPacket = nullptr;
    decltype(&::avcodec_receive_frame) avcodecReceiveFrame = nullptr;
    decltype(&::avcodec_flush_buffers) avcodecFlushBuffers = nullptr;
    decltype(&::av_packet_alloc) avPacketAlloc = nullptr;
    decltype(&::av_packet_free) avPacketFree = nullptr;
    decltype(&::av_packet_unref) avPacketUnref = nullptr;
    // libavformat
    decltype(&::avformat_alloc_context) avformatAllocContext = nullptr;
    decltype(&::avformat_open_input) avformatOpenInput = nullptr;
    decltype(&::avformat_find_stream_info) avformatFindStreamInfo = nullptr;
    decltype(&::avformat_close_input) avformatCloseInput = nullptr;
    decltype(&::av_find_best_stream) avFindBestStream = nullptr;
    decltype(&::av_find_input_format) avFindInputFormat = nullptr;
    decltype(&::av_read_frame) avReadFrame = nullptr;
    decltype(&::av_seek_frame) avSeekFrame = nullptr;
    decltype(&::avio_seek) avioSeek = nullptr;  // avio_tell is an inline call of it

    // FFmpeg's description of an error code.
    std::string errorText(int code) const;

    // The process's libraries, opened on first use by any thread; a failure names the library
    // that could not be opened, and is the answer for the rest of the process.
    static Result<const FfmpegLibrary*> instance();
    // Opens `names` now, apart from the process's instance.
    static Result<FfmpegLibrary> open(const FfmpegLibraryNames& names);

    // Keeps libavcodec loaded from now on. ALSA's a52 plugin links it, so a scan of the devices
    // (PortAudio's start) loads it with its ninety-odd libraries and unloads them again, which
    // leaves behind what they set up when they were loaded. Called before such a scan.
    static void holdForAlsaPlugins();

    // Makes instance() open `names` instead of the headers' sonames; false (and no effect) once
    // instance() has run. For tests of a machine without FFmpeg, each in a process of its own.
    static bool replaceNamesBeforeFirstUseForTesting(FfmpegLibraryNames names);
};

}  // namespace torvelina
