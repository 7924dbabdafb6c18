#pragma once
// The page on which the interface language is chosen: one row per choice, the current one
// marked. A choice applies at once; the page stays open and follows the new language.

#include "app/core/localization/app_locale_controller.h"
#include "app/core/localization/language_row.h"
#include "platform/state/provider_container.h"
#include "platform/state/subscription.h"

#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace torvelina {

class LanguageSelectionPage : public QWidget {
    Q_OBJECT
public:
    // The same in every language.
    static inline const QString kTitle = QStringLiteral("ЯЗЫК · LANGUAGE");

    // Watches appLocaleProvider of `container`, which outlives the page.
    explicit LanguageSelectionPage(ProviderContainer& container, QWidget* parent = nullptr);

    const QList<LanguageRow*>& rows() const { return rows_; }
    QString titleText() const;
    QString descriptionText() const;
    QToolButton* backButton() const { return back_; }

signals:
    // The back arrow was pressed and no page stack took the page off.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void retranslate();
    void applySkin();
    void markSelection(AppLocalePreference choice);
    void close();

    ProviderContainer& container_;
    Subscription choice_;
    QToolButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    QWidget* list_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QList<LanguageRow*> rows_;
    PlayerSkin applied_;
};

}  // namespace torvelina
