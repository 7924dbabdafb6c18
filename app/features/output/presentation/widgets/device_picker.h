#pragma once
// The dialog that lists the output devices of one snapshot of the choice; a row chooses its
// device and closes the dialog.

#include "app/core/navigation/overlay_layer.h"
#include "app/features/output/presentation/providers/bit_perfect_notifier.h"

#include <functional>

namespace torvelina {

class DevicePicker : public OverlayEntry {
    Q_OBJECT
public:
    using Choose = std::function<void(const QString& deviceId)>;
    DevicePicker(const BitPerfectState& snapshot, Choose choose, QWidget* parent = nullptr);
    void dismiss() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// The row marked as chosen: the saved id, or the default device while none is saved. A saved
// id the list no longer holds marks no row.
bool isPickerRowSelected(const BitPerfectState& snapshot, const native_audio::OutputDevice& device);

}  // namespace torvelina
