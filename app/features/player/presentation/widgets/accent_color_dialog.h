#pragma once
// The accent colour dialog: an HSB panel or a wheel, a six-digit code field, a small preview and
// "Skin's own", "Cancel", "Close". Every pick is stored at once through the skin notifier, so
// the whole window re-dresses while the user drags; Cancel restores what was stored when the
// dialog opened. A click outside acts as Close.

#include "app/shared/widgets/dimmed_panel_entry.h"

#include <QColor>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace torvelina {
class IconButton;
class ProviderContainer;
}  // namespace torvelina

namespace torvelina::player {

class AccentColorPanel;
class AccentColorWheel;

class AccentColorDialog : public DimmedPanelEntry {
    Q_OBJECT
public:
    enum class Mode { panel, wheel };

    AccentColorDialog(ProviderContainer* container, QWidget* context);

    void dismiss() override { closeEntry(); }

    void setMode(Mode mode);
    Mode mode() const { return mode_; }
    AccentColorPanel* colorPanel() const { return panel_; }
    AccentColorWheel* colorWheel() const { return wheel_; }
    QLineEdit* codeField() const { return code_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* closeButton() const { return close_; }

protected:
    bool event(QEvent* event) override;

private:
    void set(const QColor& color);
    void applyCode(const QString& text);
    void codeEdited(const QString& text);
    void restyle();

    ProviderContainer* container_;
    // What the user's own accent was when the dialog opened (none: the skin's own), restored
    // exactly by Cancel, whatever monochrome shows meanwhile.
    std::optional<QColor> storedAtOpening_;
    Mode mode_ = Mode::panel;
    QLabel* title_;
    IconButton* panelMode_;
    IconButton* wheelMode_;
    QWidget* pickerHolder_;
    AccentColorPanel* panel_ = nullptr;
    AccentColorWheel* wheel_ = nullptr;
    QWidget* swatch_;
    QLabel* hash_;
    QLineEdit* code_;
    QWidget* preview_;
    QPushButton* reset_;
    QPushButton* cancel_;
    QPushButton* close_;
};

// Opens the dialog in the window of `context`.
AccentColorDialog* showAccentColorDialog(QWidget* context, ProviderContainer* container);

}  // namespace torvelina::player
