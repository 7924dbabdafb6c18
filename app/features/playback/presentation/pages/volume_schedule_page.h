#pragma once
// The desktop's volume schedule page: the utility frame around one card that holds the volume
// schedule editor as it is, clipped to the card's rounded shape.

#include "platform/state/provider_container.h"

#include <QWidget>

namespace torvelina {

namespace player {
class VolumeScheduleSheet;
}

class WindowsVolumeSchedulePage : public QWidget {
    Q_OBJECT
public:
    explicit WindowsVolumeSchedulePage(ProviderContainer* container, QWidget* parent = nullptr);

    player::VolumeScheduleSheet* sheet() const { return sheet_; }

private:
    player::VolumeScheduleSheet* sheet_;
};

}  // namespace torvelina
