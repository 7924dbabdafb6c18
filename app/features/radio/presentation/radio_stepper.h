#pragma once
// The transport bar's previous and next while a station plays: the station that many places
// away in its cycle list, wrapping around. Switches run one at a time; presses during a switch
// are ignored.

#include "app/features/radio/domain/radio_station.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <memory>

namespace torvelina {

class RadioStepper {
public:
    using Play = std::function<QCoro::Task<bool>(radio::RadioStation)>;

    explicit RadioStepper(Play play) : play_(std::move(play)) {}

    // Starts the switch, or ignores the press; a failure is logged and ends the switch.
    void step(const radio::RadioStation& station, const QList<radio::RadioStation>& list, int step);
    bool switching() const { return *switching_; }

private:
    static QCoro::Task<> run(std::shared_ptr<bool> switching, Play play, radio::RadioStation next);

    Play play_;
    std::shared_ptr<bool> switching_ = std::make_shared<bool>(false);
};

}  // namespace torvelina
