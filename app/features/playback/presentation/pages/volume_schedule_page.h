#pragma once
// The desktop's volume schedule page: the utility frame around one card that holds the volume
// schedule editor as it is, clipped to the card's rounded shape.

#include "platform/state/provider_container.h"

#include <QWidget>

namespace torvelina {

namespace playback {
class VolumeScheduleSheet;
}

class VolumeSchedulePage : public QWidget {
    Q_OBJECT
public:
    explicit VolumeSchedulePage(ProviderContainer* container, QWidget* parent = nullptr);

    playback::VolumeScheduleSheet* sheet() const { return sheet_; }

private:
    playback::VolumeScheduleSheet* sheet_;
};

}  // namespace torvelina
