#pragma once
// The alarm service that start-up hands the root view, for tests that build the root view without
// start-up: it arms alarms into timers that never fire, rings nothing and watches no clock.

#include "app/features/alarm/data/foreground_alarm_service.h"

#include <chrono>
#include <functional>
#include <memory>

namespace testing_support {

inline std::shared_ptr<torvelina::alarm::ForegroundAlarmService> quietAlarmService() {
    torvelina::alarm::ForegroundAlarmService::Services services;
    services.timers = [](std::chrono::milliseconds, std::function<void()>) {
        return std::make_unique<torvelina::alarm::AlarmTimer>();
    };
    services.watchClockJumps = false;
    auto service = std::make_shared<torvelina::alarm::ForegroundAlarmService>(std::move(services));
    service->initialize({}, {});
    return service;
}

}  // namespace testing_support
