#pragma once
// How a station load ended: which candidate address opened and whether it is a fallback stream;
// and the error of a station that did not open.

#include <QString>

#include <stdexcept>

namespace torvelina::player {

struct RadioLoadResult {
    int candidateIndex = 0;  // in the item's own candidate order
    bool usedFallbackPath = false;

    bool operator==(const RadioLoadResult&) const = default;
};

class RadioUnplayableException : public std::runtime_error {
public:
    explicit RadioUnplayableException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace torvelina::player
