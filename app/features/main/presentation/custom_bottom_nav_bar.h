#pragma once
// The bottom bar of the tabbed main page: library, player and radio, spread evenly. The
// selected item is in the skin's accent, bold, its icon grown with an elastic bounce; the
// others in the accent's glow colour.

#include "app/features/main/presentation/nav_icons.h"

#include <QList>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>

namespace torvelina {

class CustomBottomNavBar : public QWidget {
    Q_OBJECT
public:
    struct Item {
        int index;
        NavIcon icon;
    };

    static constexpr int kIconSize = 24;
    static constexpr double kSelectedScale = 1.2;
    static constexpr int kScaleAnimationMs = 400;
    static constexpr int kShadowHeight = 12;  // the shadow above the strip

    CustomBottomNavBar(int currentIndex, std::function<void(int)> onTap, QWidget* parent = nullptr);

    void setCurrentIndex(int index);
    int currentIndex() const { return currentIndex_; }
    static const QList<Item>& items();
    // The label of an item in the texts in force around the bar.
    QString labelOf(int index) const;
    // Where an item answers taps, in the bar's coordinates.
    QRect itemRect(int position) const;
    double iconScale(int position) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void animateScales();

    int currentIndex_;
    std::function<void(int)> onTap_;
    QList<double> scales_;
    QList<std::shared_ptr<QVariantAnimation>> animations_;
};

}  // namespace torvelina
