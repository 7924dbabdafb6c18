#pragma once
// How operations turn a failure into the error text they publish.

#include "app/core/localization/l10n.h"
#include "platform/base/result.h"

#include <QString>

#include <optional>

namespace torvelina {

// The text of a failed Result.
inline QString errorText(const Error& error) { return QString::fromStdString(error.message); }

// An `errorMessage` change: "<what>: <details>" in the language in force.
inline std::optional<std::optional<QString>> errorWithDetails(const QString& what, const QString& details) {
    return std::make_optional(std::make_optional(L10n::current().errWithDetails(what, details)));
}

// The same with a failure's text as the details.
inline std::optional<std::optional<QString>> errorWithDetails(const QString& what, const Error& failure) {
    return errorWithDetails(what, errorText(failure));
}

inline std::optional<std::optional<QString>> errorMessageOf(const QString& text) {
    return std::make_optional(std::make_optional(text));
}

// An `errorMessage` change that clears the message.
inline const std::optional<std::optional<QString>> kClearError = std::make_optional(std::optional<QString>());

}  // namespace torvelina
