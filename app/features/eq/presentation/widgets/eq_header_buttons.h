#pragma once
// Buttons of the equalizer page's header: the "EQ" letters that switch the equalizer, the
// visual-mode button (FULL, CALM, VISION in the mode's colour) and the labelled mode button (an
// icon over a small capital label, gold while active, its icon haloed while it glows). Changes
// fade over 160 ms.

#include "app/core/theme/material_icons.h"
#include "app/features/eq/domain/eq_visual_mode.h"

#include <QAbstractButton>

namespace torvelina {

class LitAnimation;

// The letters "EQ", gold while the equalizer is on, grey while it is off; a click asks for the
// opposite, except while the equalizer is busy.
class EqLetterToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit EqLetterToggle(QWidget* parent = nullptr);

    void setState(bool enabled, bool busy);
    bool enabledState() const { return enabled_; }
    bool busy() const { return busy_; }
    QSize sizeHint() const override { return {74, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refreshTexts();

    bool enabled_ = false;
    bool busy_ = false;
    LitAnimation* fade_;
};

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
    QColor fadeFrom_;
    LitAnimation* fade_;
};

class PresetModeButton : public QAbstractButton {
    Q_OBJECT
public:
    PresetModeButton(QString label, MaterialIcon icon, QWidget* parent = nullptr);

    void setActive(bool active);
    bool active() const { return active_; }
    // The tooltips while inactive and while active; empty: "Show presets" / "Hide presets".
    void setTooltips(QString showTooltip, QString hideTooltip);
    void setGlow(bool glow);
    bool glow() const { return glow_; }
    void setLabel(QString label);
    const QString& label() const { return label_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refreshTooltip();

    QString label_;
    MaterialIcon icon_;
    bool active_ = false;
    bool glow_ = false;
    QString showTooltip_;
    QString hideTooltip_;
    LitAnimation* fade_;
};

}  // namespace torvelina
