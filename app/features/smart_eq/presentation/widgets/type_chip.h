#pragma once
// The band card's filter-type chip: a dot and "BELL", "LOW SHELF" or "HIGH SHELF", in the type's
// colour when selected (fading over 170 ms), dim otherwise. Also the band card's readout: a small
// grey caption over a near-white value in figures.

#include "app/features/eq/domain/eq_mode.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>

namespace torvelina {
class LitAnimation;
}

namespace torvelina::smart_eq {

QString filterTypeChipLabel(eq::EqFilterType type);
QColor filterTypeChipColor(eq::EqFilterType type);

class TypeChip : public QAbstractButton {
    Q_OBJECT
public:
    TypeChip(eq::EqFilterType type, std::function<void()> onTap, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    eq::EqFilterType type_;
    std::function<void()> onTap_;
    bool selected_ = false;
    LitAnimation* lit_;
};

class CardReadout : public QWidget {
    Q_OBJECT
public:
    CardReadout(QString caption, QString value, QWidget* parent = nullptr);
    void setValue(QString value);
    const QString& caption() const { return caption_; }
    const QString& value() const { return value_; }
    QSize sizeHint() const override { return {64, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    QString value_;
};

}  // namespace torvelina::smart_eq
