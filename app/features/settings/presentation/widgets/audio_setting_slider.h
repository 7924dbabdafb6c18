#pragma once
// A settings row with a slider: the icon, the title and the value at its end, the slider below
// (a double click brings it back to its reset value) and the two end labels under its ends.

#include "app/core/theme/material_icons.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace torvelina {

class TorvelinaSlider;

class AudioSettingSlider : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString title;
        QString valueLabel;
        double value = 0;
        double min = 0;
        double max = 1;
        int divisions = 0;
        QString leftLabel;
        QString rightLabel;
        std::function<void(double)> onChanged;
        double resetValue = 0;
    };

    AudioSettingSlider(MaterialIcon icon, QWidget* parent = nullptr);

    void setParams(Params params);
    TorvelinaSlider* slider() const { return slider_; }
    QString valueLabel() const;

protected:
    bool event(QEvent* event) override;

private:
    void restyle();

    QWidget* icon_;
    QLabel* title_;
    QLabel* value_;
    TorvelinaSlider* slider_;
    QLabel* left_;
    QLabel* right_;
    Params params_;
};

}  // namespace torvelina
