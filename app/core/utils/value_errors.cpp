/*
 * Composes the fixed texts of both refusals and builds the errors that carry them. The
 * ArgumentError factories differ in how they write the refused value; each passes its text to the
 * one private constructor, which has argumentText() assemble the message. State errors share
 * stateErrorText(), so the returned and the thrown form read alike.
 */
#include "app/core/utils/value_errors.h"

#include "app/core/utils/number_text.h"

namespace torvelina {

namespace {

// Value 3, name "gain" and message "too low" give "Invalid argument (gain): too low: 3". An empty
// name or message drops out with its punctuation. The value counts as present even when its text
// is empty, as the optional itself is tested.
std::string argumentText(const QString& name, const QString& message, const std::optional<QString>& value) {
    QString text = QStringLiteral("Invalid argument");
    if (!value) text += QStringLiteral("(s)");
    if (!name.isEmpty()) text += QStringLiteral(" (") + name + QLatin1Char(')');
    if (!message.isEmpty()) text += QStringLiteral(": ") + message;
    if (value) text += QStringLiteral(": ") + *value;
    return text.toStdString();
}

}  // namespace

ArgumentError::ArgumentError(const QString& name, const QString& message,
                             const std::optional<QString>& valueText)
    : std::invalid_argument(argumentText(name, message, valueText)), name_(name) {}

ArgumentError ArgumentError::value(double value, const QString& name, const QString& message) {
    return ArgumentError(name, message, shortestNumberText(value));
}

ArgumentError ArgumentError::integer(qint64 value, const QString& name, const QString& message) {
    return ArgumentError(name, message, QString::number(value));
}

ArgumentError ArgumentError::text(const QString& value, const QString& name, const QString& message) {
    return ArgumentError(name, message, QLatin1Char('"') + value + QLatin1Char('"'));
}

ArgumentError ArgumentError::named(const QString& valueText, const QString& name, const QString& message) {
    return ArgumentError(name, message, valueText);
}

ArgumentError ArgumentError::message(const QString& message, const QString& name) {
    // nullopt, unlike an empty text, is what brings in the "(s)".
    return ArgumentError(name, message, std::nullopt);
}

namespace {

std::string stateErrorText(const QString& message) {
    return (QStringLiteral("Bad state: ") + message).toStdString();
}

}  // namespace

Error stateErrorOf(const QString& message) { return Error(stateErrorText(message)); }

// message() keeps the bare message, while what() has the "Bad state: " prefix.
StateError::StateError(const QString& message)
    : std::logic_error(stateErrorText(message)), message_(message) {}

}  // namespace torvelina
