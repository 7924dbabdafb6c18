#pragma once
// The failures of the preset files, as Error values whose code says the kind, so that callers
// tell a missing file from a corrupt one without matching texts. The messages keep the texts
// these failures have always shown:
//   file system:  "<operation> <path>: <reason>"
//   format:       "WindowsEqPresetFormatException: <message>"
//   repository, not found, corrupt file:
//                 "WindowsEqPresetRepositoryException (<path>): <message>[: <cause's text>]"

#include "platform/base/result.h"

#include <QString>

#include <string>

namespace torvelina::eq {

enum class PresetErrorKind : int {
    none = 0,
    // The system refused a file operation (a full disk, a missing permission, a crash).
    fileSystem = 1,
    // A text that is not a stored EQ document of this format.
    format,
    // The repository failed on a file; the cause, when one led to it, ends the message.
    repository,
    // The preset file does not exist.
    notFound,
    // A file failed to decode and was moved to the quarantine folder; the cause is the format error.
    corruptFile,
};

Error presetFileSystemError(std::string message);
Error presetFormatError(const QString& message);
Error presetRepositoryError(PresetErrorKind kind, const QString& message, const QString& path,
                            const Error* cause = nullptr);

inline PresetErrorKind presetErrorKind(const Error& error) {
    return static_cast<PresetErrorKind>(error.code);
}

}  // namespace torvelina::eq
