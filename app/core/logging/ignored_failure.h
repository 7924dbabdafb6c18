#pragma once
// A failure the caller goes on without: logged as a warning with what failed, why going on is
// safe, and the error's own text.

#include "platform/base/result.h"

#include <QString>

namespace torvelina {

// "<what> failed; <why>" with the exception being handled; call only inside a catch block.
void logIgnoredFailure(const QString& what, const QString& why);
// The same for a failed Result: its error's text.
void logIgnoredFailure(const QString& what, const QString& why, const Error& error);

}  // namespace torvelina
