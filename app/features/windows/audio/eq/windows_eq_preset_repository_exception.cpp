/*
 * Builds the repository exceptions' text once, at construction, with the cause's own text appended
 * when there is one.
 */
#include "app/features/windows/audio/eq/windows_eq_preset_repository_exception.h"

namespace torvelina::eq {

namespace {

// An exception_ptr cannot be inspected directly, so the cause is rethrown and caught here to reach
// its text; nothing escapes to the caller.
std::string textOf(const QString& message, const QString& path, const std::exception_ptr& cause) {
    QString text =
        QStringLiteral("WindowsEqPresetRepositoryException (") + path + QStringLiteral("): ") + message;
    if (cause) {
        try {
            std::rethrow_exception(cause);
        } catch (const std::exception& error) {
            text += QStringLiteral(": ") + QString::fromUtf8(error.what());
        } catch (...) {
            text += QStringLiteral(": unknown error");
        }
    }
    return text.toStdString();
}

}  // namespace

// The base class is initialised first, so textOf reads the cause before it is moved into cause_.
WindowsEqPresetRepositoryException::WindowsEqPresetRepositoryException(const QString& message,
                                                                       const QString& path,
                                                                       std::exception_ptr cause)
    : std::runtime_error(textOf(message, path, cause)),
      message_(message),
      path_(path),
      cause_(std::move(cause)) {}

}  // namespace torvelina::eq
