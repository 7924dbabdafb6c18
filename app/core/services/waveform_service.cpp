/*
 * Loads a file's loudness envelope from the host, after sorting out the requests that can have
 * none.
 */
#include "app/core/services/waveform_service.h"

#include "platform/toolkit/method_channel.h"

#include <QFileInfo>

namespace torvelina {

namespace {

bool isNetworkSource(const QString& path) {
    const QString lower = path.toLower();
    return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")) ||
           lower.startsWith(QLatin1String("icy://"));
}

}  // namespace

QCoro::Task<Result<QList<double>>> WaveformService::load(QString path, int samples) const {
    const QPointer<toolkit::BinaryMessenger> messenger = messenger_;
    // These cases give a successful empty list, not a failure, and the host is never asked.
    if (!messenger || path.isEmpty() || isNetworkSource(path) || !QFileInfo(path).isFile() || samples < 1)
        co_return QList<double>();
    toolkit::MethodChannel channel(*messenger, QString::fromLatin1(kChannel));
    toolkit::EncodableMap arguments{
        {"path", path.toStdString()}, {"samples", std::int64_t(samples)}, {"normalization", "perFile"}};
    auto call = channel.invokeMethodForValue("getWaveform", std::move(arguments));
    Result<toolkit::EncodableValue> answer = co_await call;
    TORVELINA_CO_TRY_ASSIGN(const toolkit::EncodableValue reply, std::move(answer));
    const auto* values = reply.getIf<toolkit::Float64List>();
    // A null answer or one of another type also means no waveform, whereas SpectrumService reports
    // a failure for it.
    if (!values) co_return QList<double>();
    co_return QList<double>(values->begin(), values->end());
}

}  // namespace torvelina
