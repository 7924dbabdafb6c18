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

QCoro::Task<std::optional<QList<double>>> WaveformService::load(QString path, int samples) const {
    const QPointer<toolkit::BinaryMessenger> messenger = messenger_;
    if (!messenger || path.isEmpty() || isNetworkSource(path) || !QFileInfo(path).isFile() || samples < 1)
        co_return std::nullopt;
    try {
        toolkit::MethodChannel channel(*messenger, QString::fromLatin1(kChannel));
        const toolkit::EncodableMap arguments{
            {"path", path.toStdString()}, {"samples", std::int64_t(samples)}, {"normalization", "perFile"}};
        auto call = channel.invokeMethodOrThrow("getWaveform", arguments);
        const toolkit::EncodableValue reply = co_await call;
        const auto* values = reply.getIf<toolkit::Float64List>();
        if (!values || values->empty()) co_return std::nullopt;
        co_return QList<double>(values->begin(), values->end());
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace torvelina
