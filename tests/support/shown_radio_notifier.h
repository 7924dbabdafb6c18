#pragma once
// A radio notifier whose state a test or benchmark sets, on a Wi-Fi network and without
// catalogs: a scan has nothing to measure and nothing loads by itself.

#include "app/features/radio/presentation/providers/radio_notifier.h"

namespace testing_support {

inline torvelina::radio::RadioNotifierDependencies radioOnWifi() {
    using namespace torvelina;
    radio::RadioNotifierDependencies deps;
    deps.network = std::make_shared<radio::RadioNetworkTypeService>([] {
        return Result<QList<radio::RadioNetworkInterface>>(
            QList<radio::RadioNetworkInterface>{{QStringLiteral("wlan0"), true, false, false}});
    });
    return deps;
}

struct ShownRadioNotifier : torvelina::radio::RadioNotifier {
    explicit ShownRadioNotifier(torvelina::radio::RadioState shown) : torvelina::radio::RadioNotifier(radioOnWifi()) {
        setState(std::move(shown));
    }
    using torvelina::radio::RadioNotifier::setState;
};

}  // namespace testing_support
