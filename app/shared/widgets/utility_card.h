#pragma once
// The card of the desktop's utility pages: a dark, nearly opaque panel with rounded corners.
// An active card wears a rim of its accent and a faint glow of it; an idle one a neutral rim.

#include "app/core/theme/torvelina_theme.h"

#include <QColor>
#include <QWidget>

namespace torvelina {

class UtilityCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 18;
    // The glow needs room around the panel; the card keeps it as a margin.
    static constexpr int kGlowMargin = 6;

    explicit UtilityCard(QWidget* parent = nullptr);

    void setAccent(const QColor& accent);
    void setActive(bool active);
    const QColor& accent() const { return accent_; }
    bool active() const { return active_; }
    // The panel itself, without the glow margin.
    QRect panelRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor accent_{QColor::fromRgba(TorvelinaColors::gold)};
    bool active_ = false;
};

}  // namespace torvelina
