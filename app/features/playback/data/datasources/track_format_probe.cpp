/*
 * Opens a file with FFmpeg, picks its best audio stream and copies that stream's parameters into a
 * TrackFormatInfo. The codec id helper names the format from codec and container together, and the
 * bit depth helper decides whether a depth is worth reporting. Values FFmpeg does not know arrive
 * as zero and are not copied, so those fields stay as TrackFormatInfo starts them.
 */
#include "app/features/playback/data/datasources/track_format_probe.h"

#include "app/core/utils/ffmpeg_file_input.h"

#include <QHash>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace torvelina::playback {

namespace {

// The MIME-like id the labels are looked up by; a codec not named here gets "audio/<name>".
QString codecIdOf(AVCodecID codec, const char* container) {
    static const QHash<int, QString> ids{
        {AV_CODEC_ID_FLAC, QStringLiteral("audio/flac")},
        {AV_CODEC_ID_MP3, QStringLiteral("audio/mpeg")},
        {AV_CODEC_ID_AAC, QStringLiteral("audio/mp4a-latm")},
        {AV_CODEC_ID_VORBIS, QStringLiteral("audio/vorbis")},
        {AV_CODEC_ID_OPUS, QStringLiteral("audio/opus")},
        {AV_CODEC_ID_ALAC, QStringLiteral("audio/alac")},
        {AV_CODEC_ID_APE, QStringLiteral("audio/x-ape")},
        {AV_CODEC_ID_WAVPACK, QStringLiteral("audio/x-wavpack")},
        {AV_CODEC_ID_TTA, QStringLiteral("audio/x-tta")},
        {AV_CODEC_ID_MUSEPACK7, QStringLiteral("audio/x-musepack")},
        {AV_CODEC_ID_MUSEPACK8, QStringLiteral("audio/x-musepack")},
        {AV_CODEC_ID_TAK, QStringLiteral("audio/x-tak")},
        {AV_CODEC_ID_WMAV1, QStringLiteral("audio/x-wma")},
        {AV_CODEC_ID_WMAV2, QStringLiteral("audio/x-wma")},
        {AV_CODEC_ID_WMAPRO, QStringLiteral("audio/x-wmapro")},
        {AV_CODEC_ID_WMALOSSLESS, QStringLiteral("audio/x-wmalossless")},
        {AV_CODEC_ID_AMR_WB, QStringLiteral("audio/amr-wb")},
    };
    // FFmpeg's format name can be a comma-separated list, such as "mov,mp4,m4a,3gp,3g2,mj2", so
    // the tests below search within it. A null name becomes an empty string and matches none of
    // them.
    const QString format = QString::fromLatin1(container ? container : "");
    // The four DSD codec ids are consecutive in FFmpeg's enum, which makes this range test valid.
    if (codec >= AV_CODEC_ID_DSD_LSBF && codec <= AV_CODEC_ID_DSD_MSBF_PLANAR)
        return format.contains(QLatin1String("iff")) ? QStringLiteral("audio/x-dff")
                                                     : QStringLiteral("audio/x-dsf");
    if (const auto hit = ids.constFind(int(codec)); hit != ids.constEnd()) return *hit;
    // The many PCM variants share a name prefix, so pcm_s16le in a WAV file gives "audio/raw" and
    // pcm_s16be in an AIFF file "audio/x-aiff".
    if (avcodec_get_type(codec) == AVMEDIA_TYPE_AUDIO &&
        QString::fromLatin1(avcodec_get_name(codec)).startsWith("pcm_"))
        return format.contains(QLatin1String("aiff")) ? QStringLiteral("audio/x-aiff")
                                                      : QStringLiteral("audio/raw");
    return QStringLiteral("audio/") + QString::fromLatin1(avcodec_get_name(codec));
}

// Lossy codecs have no bit depth of their own: their bitrate tells more.
bool carriesBitDepth(AVCodecID codec) {
    const QString name = QString::fromLatin1(avcodec_get_name(codec));
    return name.startsWith(QLatin1String("pcm_")) || name.startsWith(QLatin1String("dsd_")) ||
           codec == AV_CODEC_ID_FLAC || codec == AV_CODEC_ID_ALAC || codec == AV_CODEC_ID_APE ||
           codec == AV_CODEC_ID_WAVPACK || codec == AV_CODEC_ID_TTA || codec == AV_CODEC_ID_TAK ||
           codec == AV_CODEC_ID_WMALOSSLESS;
}

}  // namespace

std::optional<TrackFormatInfo> probeTrackFormat(const QString& path, std::chrono::milliseconds limit) {
    const FfmpegFileInput input(path, limit);
    AVFormatContext* file = input.context();
    // Some containers lack full parameters in their header; this call reads packets to fill them
    // in, so it has to precede the stream choice.
    if (!file || avformat_find_stream_info(file, nullptr) < 0) return std::nullopt;
    // Asking for audio by type passes over embedded cover art, which FFmpeg presents as a video
    // stream.
    const int index = av_find_best_stream(file, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return std::nullopt;
    const AVCodecParameters* codec = file->streams[index]->codecpar;
    const bool dsd =
        codec->codec_id >= AV_CODEC_ID_DSD_LSBF && codec->codec_id <= AV_CODEC_ID_DSD_MSBF_PLANAR;
    TrackFormatInfo info;
    info.codecId = codecIdOf(codec->codec_id, file->iformat ? file->iformat->name : nullptr);
    // FFmpeg hands DSD over in bytes of eight one-bit samples.
    if (codec->sample_rate > 0) info.sampleRateHz = std::int64_t(codec->sample_rate) * (dsd ? 8 : 1);
    if (codec->ch_layout.nb_channels > 0) info.channels = codec->ch_layout.nb_channels;
    // The fallback is the rate of the whole file, so it also counts other streams and container
    // overhead.
    const std::int64_t bitrate = codec->bit_rate > 0 ? codec->bit_rate : file->bit_rate;
    if (bitrate > 0) info.bitrate = bitrate;
    if (dsd) {
        info.bitDepth = 1;
    } else if (carriesBitDepth(codec->codec_id)) {
        // The raw figure is the real precision and wins when present; with raw 0 and coded 16 the
        // depth is 16, and with both 0 none is set.
        const int bits =
            codec->bits_per_raw_sample > 0 ? codec->bits_per_raw_sample : codec->bits_per_coded_sample;
        if (bits > 0) info.bitDepth = bits;
    }
    return info;
}

}  // namespace torvelina::playback
