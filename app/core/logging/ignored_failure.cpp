/*
 * Turns a failure that the caller tolerates into one warning entry, with the reason in the message
 * and the text of the current exception or of the given Error as the attached error.
 */
#include "app/core/logging/ignored_failure.h"

#include "app/core/logging/log.h"

#include "platform/state/async_value.h"

#include <exception>

namespace torvelina {

void logIgnoredFailure(const QString& what, const QString& why) {
    Log::warning(what + QStringLiteral(" failed; ") + why,
                 QString::fromStdString(describeException(std::current_exception())));
}

void logIgnoredFailure(const QString& what, const QString& why, const Error& error) {
    Log::warning(what + QStringLiteral(" failed; ") + why, QString::fromStdString(error.message));
}

}  // namespace torvelina
