#pragma once
// Failures of the preset repository: the file concerned and, where one led to it, the cause.
// Text: "WindowsEqPresetRepositoryException (<path>): <message>[: <cause's text>]", the same
// for the two kinds below.

#include <QString>

#include <exception>
#include <stdexcept>

namespace torvelina::eq {

class WindowsEqPresetRepositoryException : public std::runtime_error {
public:
    WindowsEqPresetRepositoryException(const QString& message, const QString& path,
                                       std::exception_ptr cause = nullptr);

    const QString& message() const noexcept { return message_; }
    const QString& path() const noexcept { return path_; }
    const std::exception_ptr& cause() const noexcept { return cause_; }

private:
    QString message_;
    QString path_;
    std::exception_ptr cause_;
};

// The preset file does not exist.
class WindowsEqPresetNotFoundException : public WindowsEqPresetRepositoryException {
public:
    WindowsEqPresetNotFoundException(const QString& message, const QString& path)
        : WindowsEqPresetRepositoryException(message, path) {}
};

// A file failed to decode and was moved to the quarantine folder; the cause is the format error.
class WindowsEqPresetCorruptFileException : public WindowsEqPresetRepositoryException {
public:
    using WindowsEqPresetRepositoryException::WindowsEqPresetRepositoryException;
};

}  // namespace torvelina::eq
