#pragma once
// How the application's slider presents itself to assistive technology: a slider with its
// label, its value as a percentage, and increase/decrease actions while enabled.

#include <QAccessibleWidget>

namespace torvelina {

class TorvelinaSlider;

class TorvelinaSliderAccessible : public QAccessibleWidget {
public:
    explicit TorvelinaSliderAccessible(TorvelinaSlider* slider);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    // The would-be value of an action ("45%").
    QString localizedActionDescription(const QString& actionName) const override;

private:
    TorvelinaSlider* slider() const;
};

// Registers the interface with Qt's accessibility once per process.
void installTorvelinaSliderAccessibility();

}  // namespace torvelina
