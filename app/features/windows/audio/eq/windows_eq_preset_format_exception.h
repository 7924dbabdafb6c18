#pragma once
// The preset codec's one refusal: a text that is not a stored EQ document of this format.

#include <QString>

#include <stdexcept>

namespace torvelina::eq {

class WindowsEqPresetFormatException : public std::runtime_error {
public:
    explicit WindowsEqPresetFormatException(const QString& message)
        : std::runtime_error((QStringLiteral("WindowsEqPresetFormatException: ") + message).toStdString()),
          message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

}  // namespace torvelina::eq
