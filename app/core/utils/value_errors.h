#pragma once
// The two refusals of the value types (documents, plans, settings): an argument that is out of
// range, and an operation that the current values cannot carry out. Their texts are fixed
// because screens show them and stored-preset readers compare them:
//   Invalid argument[(s)][ (<name>)][: <message>][: <value>]   ("(s)" when no value is carried)
//   Bad state: <message>

#include "platform/base/result.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>

namespace torvelina {

class ArgumentError : public std::invalid_argument {
public:
    // A refused number; the value is written in its shortest round-trip form ("48000.0", "NaN").
    static ArgumentError value(double value, const QString& name, const QString& message = {});
    static ArgumentError integer(qint64 value, const QString& name, const QString& message = {});
    // A refused text; the value is quoted.
    static ArgumentError text(const QString& value, const QString& name, const QString& message = {});
    // A refused value whose text form the caller chose (an enumeration's name), written unquoted.
    static ArgumentError named(const QString& valueText, const QString& name, const QString& message = {});
    // No value carried: "Invalid argument(s) ...".
    static ArgumentError message(const QString& message, const QString& name = {});

    const QString& name() const noexcept { return name_; }

private:
    ArgumentError(const QString& name, const QString& message, const std::optional<QString>& valueText);

    QString name_;
};

// The refusal of an operation the current values cannot carry out, as a value: the same
// "Bad state: <message>" text StateError carries, for APIs that answer with a Result.
Error stateErrorOf(const QString& message);

class StateError : public std::logic_error {
public:
    explicit StateError(const QString& message);
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

}  // namespace torvelina
