#include "host/audio_decoder_channel.h"

#include "host/engine/analysis/ffmpeg_loudness_source.h"
#include "host/engine/analysis/waveform_reader.h"

namespace host {

namespace {

using toolkit::EncodableMap;
using toolkit::EncodableValue;

}  // namespace

AudioDecoderChannel::AudioDecoderChannel(toolkit::BinaryMessenger& messenger,
                                         torvelina::engine::LoudnessSourceOpener open)
    : channel_(messenger, QString::fromLatin1(kAudioDecoderChannelName)),
      open_(open ? std::move(open)
                 : torvelina::engine::LoudnessSourceOpener(torvelina::engine::openFfmpegLoudnessSource)),
      worker_([this] { work(); }) {
    channel_.setMethodCallHandler(
        [this](const toolkit::MethodCall& call, std::unique_ptr<toolkit::MethodResult> result) {
            handle(call, std::move(result));
        });
}

AudioDecoderChannel::~AudioDecoderChannel() {
    channel_.setMethodCallHandler(nullptr);
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
    // Requests nobody will read any more are answered, so no caller waits for ever.
    for (Job& job : jobs_)
        job.result->error("waveform_failed", std::string("Waveform: the decoder was closed"));
}

void AudioDecoderChannel::handle(const toolkit::MethodCall& call,
                                 std::unique_ptr<toolkit::MethodResult> result) {
    if (call.method != "getWaveform") return result->notImplemented();
    const EncodableMap* arguments = call.arguments.map();
    const EncodableValue* path = arguments ? arguments->find("path") : nullptr;
    const EncodableValue* samples = arguments ? arguments->find("samples") : nullptr;
    const EncodableValue* normalization = arguments ? arguments->find("normalization") : nullptr;
    if (!path || !path->text() || path->text()->empty())
        return result->error("invalid_arguments", std::string("Missing text: path"));
    if (!samples || !samples->integer() || *samples->integer() < 1 ||
        *samples->integer() > torvelina::engine::kWaveformMaxSamples)
        return result->error("invalid_arguments", std::string("Missing number: samples"));
    if (normalization && !(normalization->text() && *normalization->text() == "perFile"))
        return result->error("invalid_arguments", std::string("Unknown normalization"));
    Job job{*path->text(), int(*samples->integer()), std::move(result)};
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void AudioDecoderChannel::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        auto waveform = torvelina::engine::readWaveform(job.path, job.samples, open_, stop_);
        if (!waveform) {
            job.result->error("waveform_failed", waveform.errorMessage());
            continue;
        }
        const std::vector<float>& envelope = waveform.value();
        job.result->success(EncodableValue(toolkit::Float64List(envelope.begin(), envelope.end())));
    }
}

}  // namespace host
