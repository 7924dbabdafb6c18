#pragma once
// The relay page's check: GET of the typed base address + "/health" on a client of its own,
// bounded as a whole (a server that never answers, or answers without end, cannot leave the
// page waiting). Gives the text the page shows; never fails.

#include <QCoroTask>
#include <QString>

#include <chrono>

namespace torvelina::radio {

struct RadioRelayHealthLimits {
    std::chrono::milliseconds connect{8000};
    std::chrono::milliseconds whole{10000};
    qint64 body = 64 * 1024;
};

QCoro::Task<QString> checkRadioRelayHealth(QString typedBase, RadioRelayHealthLimits limits = {});

}  // namespace torvelina::radio
