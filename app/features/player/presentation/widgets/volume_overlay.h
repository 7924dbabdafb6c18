#pragma once
// The volume shown over the artwork while a vertical drag sets it: an icon, a vertical bar that
// fills from the bottom and the volume in per cent.

#include <QColor>
#include <QWidget>

namespace torvelina::player {

class VolumeOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 68;
    static constexpr int kTrackHeight = 90;

    explicit VolumeOverlay(QWidget* parent = nullptr);
    void setVolume(double volume, const QColor& accent);
    double volume() const { return volume_; }
    QString percentText() const;

    QSize sizeHint() const override { return {kWidth, 170}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double volume_ = 0;
    QColor accent_{Qt::white};
};

}  // namespace torvelina::player
