/*
 * Asks the host for a file's spectrum over a method channel and turns the outcome into a Result.
 * The band count and the messenger are checked before anything is sent; afterwards error,
 * not-implemented, null and wrongly typed answers become failures, in that order.
 */
#include "app/core/services/spectrum_service.h"

#include "platform/toolkit/method_channel.h"

namespace torvelina {

QCoro::Task<Result<QList<double>>> SpectrumService::getSpectrum(QString path, int numberOfBands,
                                                                std::chrono::milliseconds position) const {
    using Answer = Result<QList<double>>;
    if (numberOfBands < 1 || numberOfBands > kMaxBands)
        co_return Answer::failure("Must be between 1 and 128");
    // QPointer reads as null once the messenger has been destroyed, so a vanished host ends in a
    // failure instead of a dangling dereference.
    const QPointer<toolkit::BinaryMessenger> messenger = messenger_;
    if (!messenger) co_return Answer::failure("Unknown spectrum analysis error");
    toolkit::MethodChannel channel(*messenger, QString::fromLatin1(kChannel));
    toolkit::EncodableMap arguments{{"path", path.toStdString()},
                                    {"positionMs", std::int64_t(position.count())},
                                    {"numberOfBands", std::int64_t(numberOfBands)}};
    auto call = channel.invokeMethod("getSpectrum", std::move(arguments));
    const toolkit::MethodCallOutcome outcome = co_await call;
    if (outcome.isError()) {
        // The message is optional: a missing one and an empty one both give way to the general
        // text.
        const auto& message = outcome.error().message;
        co_return Answer::failure(message && !message->empty() ? *message
                                                               : "Unknown spectrum analysis error");
    }
    if (outcome.isNotImplemented()) co_return Answer::failure("Unknown spectrum analysis error");
    if (outcome.value().isNull()) co_return Answer::failure("Native getSpectrum returned null");
    const auto* values = outcome.value().getIf<toolkit::Float64List>();
    if (!values) co_return Answer::failure("Native getSpectrum returned null");
    co_return QList<double>(values->begin(), values->end());
}

}  // namespace torvelina
