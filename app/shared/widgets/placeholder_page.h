#pragma once
// A page that stands in for a screen of another part of the application until that screen
// arrives: its title, centred, in the skin's title font and accent colour.

#include "app/l10n/app_localizations.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace torvelina {

class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    using Title = std::function<QString(const AppLocalizations&)>;

    explicit PlaceholderPage(Title title, QWidget* parent = nullptr);
    QString titleText() const;

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    Title title_;
    QLabel* label_;
};

}  // namespace torvelina
