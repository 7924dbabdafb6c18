#pragma once
// The search field above the settings: a magnifier, the text, and a clear button while there is
// text. Every edit goes to the search text unchanged; the field follows the search text too, so
// it shows it again when the screen returns and empties when the text is cleared.

#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QWidget>

class QLineEdit;

namespace torvelina {

class IconButton;

class SettingsSearchField : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSearchField(ProviderContainer& container, QWidget* parent = nullptr);

    QLineEdit* input() const { return input_; }
    IconButton* clearButton() const { return clear_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void follow(const QString& query);
    void restyle();

    ProviderContainer& container_;
    QLineEdit* input_;
    IconButton* clear_;
    Subscription query_;
};

}  // namespace torvelina
