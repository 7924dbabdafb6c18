#pragma once
// The list of favourite stations the wake-up station is chosen from, in a sheet: one row per
// station (its name on at most two lines), a check mark on the chosen one. A tap on a row closes
// the list with that station; closing it otherwise chooses nothing.

#include "app/features/radio/domain/radio_station.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace torvelina::alarm {

void openAlarmStationList(QWidget* context, const QList<radio::RadioStation>& favorites, const QString& chosenUrl,
                          std::function<void(radio::RadioStation)> chosen);

}  // namespace torvelina::alarm
