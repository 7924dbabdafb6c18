#pragma once
// A 36-pixel round toggle of the transport row (loop, shuffle): an 18-pixel icon, filled and
// ringed in the accent colour while active, a dim ring otherwise.

#include "app/core/theme/material_icons.h"

#include <QAbstractButton>
#include <QColor>

namespace torvelina::player {

class SmallToggle : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSide = 36;

    explicit SmallToggle(QWidget* parent = nullptr);

    void setLook(MaterialIcon icon, bool active, const QColor& accent, const QColor& dim);
    MaterialIcon materialIcon() const { return icon_; }
    bool active() const { return active_; }

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MaterialIcon icon_{"repeat", MaterialIcon::Style::round};
    bool active_ = false;
    QColor accent_{Qt::white};
    QColor dim_{Qt::gray};
};

}  // namespace torvelina::player
