#pragma once
// A radio station as the rest of the application meets it: its id (a track of the station has
// the id "radio_" followed by it), its name and the address of its stream.

#include <QString>

namespace torvelina::radio {

struct RadioStation {
    QString id;
    QString name;
    QString url;
    bool operator==(const RadioStation&) const = default;
};

}  // namespace torvelina::radio
