/*
 * Answers assistive technology by forwarding each question about the slider to the widget, keeping
 * no copy of its state. Actions run through stepBy, so they reach the owner's callbacks just as
 * arrow keys do. The factory must be registered before Qt first asks for a slider's interface,
 * which the slider's constructor sees to.
 */
#include "app/core/widgets/torvelina_slider_accessible.h"

#include "app/core/widgets/torvelina_slider.h"

#include <mutex>

namespace torvelina {

TorvelinaSliderAccessible::TorvelinaSliderAccessible(TorvelinaSlider* slider)
    : QAccessibleWidget(slider, QAccessible::Slider) {}

// The cast holds because the constructor accepts nothing but a TorvelinaSlider.
TorvelinaSlider* TorvelinaSliderAccessible::slider() const { return static_cast<TorvelinaSlider*>(widget()); }

QString TorvelinaSliderAccessible::text(QAccessible::Text t) const {
    switch (t) {
        case QAccessible::Name:
            return slider()->params().semanticLabel.value_or(QString());
        case QAccessible::Value:
            return slider()->valueText();
        default:
            return QAccessibleWidget::text(t);
    }
}

QAccessible::State TorvelinaSliderAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    // A slider without onChanged counts as disabled even while the widget itself is enabled.
    s.disabled = !slider()->isInteractive();
    s.focusable = slider()->isInteractive();
    return s;
}

QStringList TorvelinaSliderAccessible::actionNames() const {
    if (!slider()->isInteractive()) return {};
    return {increaseAction(), decreaseAction()};
}

void TorvelinaSliderAccessible::doAction(const QString& actionName) {
    const double step = slider()->params().keyboardStep;
    if (actionName == increaseAction())
        slider()->stepBy(step);
    else if (actionName == decreaseAction())
        slider()->stepBy(-step);
}

QString TorvelinaSliderAccessible::localizedActionDescription(const QString& actionName) const {
    const double step = slider()->params().keyboardStep;
    // Describes the action by its result: at 40% with a step of 0.05 this gives "45%".
    if (actionName == increaseAction()) return slider()->valueTextAfterStep(step);
    if (actionName == decreaseAction()) return slider()->valueTextAfterStep(-step);
    return QAccessibleWidget::localizedActionDescription(actionName);
}

void installTorvelinaSliderAccessibility() {
    static std::once_flag once;
    std::call_once(once, [] {
        QAccessible::installFactory([](const QString& className, QObject* object) -> QAccessibleInterface* {
            // Qt also tries the names of base classes, so subclasses match too. Returning null
            // leaves the object to other factories.
            if (className == QLatin1String("torvelina::TorvelinaSlider") && object && object->isWidgetType())
                return new TorvelinaSliderAccessible(static_cast<TorvelinaSlider*>(object));
            return nullptr;
        });
    });
}

}  // namespace torvelina
