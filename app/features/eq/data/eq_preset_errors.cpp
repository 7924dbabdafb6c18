/*
 * Builds the Error values of the preset files: each builder joins the message text and stores the
 * PresetErrorKind as the plain integer code that presetErrorKind() casts back.
 */
#include "app/features/eq/data/eq_preset_errors.h"

namespace torvelina::eq {

namespace {

int codeOf(PresetErrorKind kind) { return static_cast<int>(kind); }

}  // namespace

Error presetFileSystemError(std::string message) {
    return Error{std::move(message), codeOf(PresetErrorKind::fileSystem)};
}

Error presetFormatError(const QString& message) {
    return Error{(QStringLiteral("WindowsEqPresetFormatException: ") + message).toStdString(),
                 codeOf(PresetErrorKind::format)};
}

Error presetRepositoryError(PresetErrorKind kind, const QString& message, const QString& path,
                            const Error* cause) {
    QString text =
        QStringLiteral("WindowsEqPresetRepositoryException (") + path + QStringLiteral("): ") + message;
    // Only the cause's text is carried over; its code is dropped, so callers see the outer kind
    // alone.
    if (cause) text += QStringLiteral(": ") + QString::fromStdString(cause->message);
    return Error{text.toStdString(), codeOf(kind)};
}

}  // namespace torvelina::eq
