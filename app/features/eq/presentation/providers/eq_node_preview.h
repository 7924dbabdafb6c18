#pragma once
// A preview of one node's values while the user moves it: only the given values change.

#include <QString>

#include <optional>

namespace torvelina {

struct EqNodePreview {
    QString id;
    std::optional<double> frequencyHz{};
    std::optional<double> gainDb{};
    std::optional<double> quality{};
    std::optional<double> shelfSlope{};
};

}  // namespace torvelina
