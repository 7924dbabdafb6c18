#pragma once
// Buttons of the equalizer page's header: the visual-mode button (FULL, CALM, VISION in the
// mode's colour) and the labelled mode button (an icon over a small capital label, gold while
// active).

#include "app/core/theme/material_icons.h"
#include "app/features/eq/domain/eq_visual_mode.h"

#include <QAbstractButton>

namespace torvelina {

class VisualModeButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit VisualModeButton(QWidget* parent = nullptr);

    void setMode(EqVisualMode mode);
    EqVisualMode mode() const { return mode_; }
    QSize sizeHint() const override { return {118, 48}; }

    static QString label(EqVisualMode mode);
    static QColor colour(EqVisualMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refreshTexts();

    EqVisualMode mode_ = EqVisualMode::full;
};

class PresetModeButton : public QAbstractButton {
    Q_OBJECT
public:
    PresetModeButton(QString label, MaterialIcon icon, QWidget* parent = nullptr);

    void setActive(bool active);
    bool active() const { return active_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    MaterialIcon icon_;
    bool active_ = false;
};

}  // namespace torvelina
