#pragma once
// The screen where the user enters, checks and saves their relay server. Its texts are fixed
// Russian texts. The switch and the fields change only the page until "Сохранить"; leaving by
// the back arrow drops what was typed.

#include "app/features/radio/data/radio_relay_health_check.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace torvelina {
class ProviderContainer;
class ToggleSwitch;
}  // namespace torvelina

namespace torvelina::radio {

class RadioRelayPage : public QWidget {
    Q_OBJECT
public:
    explicit RadioRelayPage(ProviderContainer& container, RadioRelayHealthLimits limits = {},
                            QWidget* parent = nullptr);

    // The end of a check started by the page.
    void showCheckResult(const QString& text);
    bool checking() const { return checking_; }

protected:
    bool event(QEvent* event) override;

private:
    void restyle();
    void check();
    void save();
    void close();

    ProviderContainer& container_;
    RadioRelayHealthLimits limits_;
    bool checking_ = false;
    QLineEdit* baseUrl_ = nullptr;
    QLineEdit* key_ = nullptr;
    ToggleSwitch* enabled_ = nullptr;
    QPushButton* check_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* checkResult_ = nullptr;
    QLabel* plainWarning_ = nullptr;
    QList<QLabel*> texts_;
    QList<QLabel*> footnotes_;
    QWidget* appBarBack_ = nullptr;
    QLabel* appBarTitle_ = nullptr;
};

}  // namespace torvelina::radio

namespace torvelina::radio {

// What the About page's hidden door opens.
inline std::function<QWidget*()> radioRelayPageOpener(ProviderContainer& container) {
    return [&container] { return new RadioRelayPage(container); };
}

}  // namespace torvelina::radio
