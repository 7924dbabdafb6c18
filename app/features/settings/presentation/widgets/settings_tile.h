#pragma once
// One row of a settings section: an icon, a title, an optional subtitle, and what the row's kind
// puts at its end. A `toggle` row shows a switch and asks its change handler for the opposite of
// its value when tapped anywhere (no handler: the switch is drawn disabled and the row does
// nothing); a `tap` row shows a chevron and runs its tap handler (none: the row is inert); an
// `info` row does nothing. Enter and Space act like a tap.

#include "app/core/theme/material_icons.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace torvelina {

enum class SettingsTileType { toggle, tap, info };

class SettingsTile : public QWidget {
    Q_OBJECT
public:
    SettingsTile(SettingsTileType type, MaterialIcon icon, QWidget* parent = nullptr);

    SettingsTileType type() const { return type_; }
    void setType(SettingsTileType type);
    void setTitle(const QString& title);
    // An empty subtitle leaves the second line out.
    void setSubtitle(const QString& subtitle);
    QString title() const;
    QString subtitle() const;
    // The switch's position (toggle rows); none shows it off.
    void setValue(std::optional<bool> value);
    std::optional<bool> value() const { return value_; }
    // Called with the wanted position; empty: the switch is disabled.
    void setOnChanged(std::function<void(bool)> onChanged);
    // Called on a tap of a `tap` row; empty: the row is inert.
    void setOnTap(std::function<void()> onTap);
    // Whether a tap does something now.
    bool actionable() const;
    // A tap on the row, as the pointer or the keyboard gives it.
    void activate();

    // The switch as drawn (toggle rows): on, and whether it can be flipped.
    bool switchShownOn() const { return value_.value_or(false); }
    bool switchEnabled() const { return type_ == SettingsTileType::toggle && onChanged_ && isEnabled(); }

signals:
    // The title or the subtitle changed: a search shows the row anew.
    void textsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void restyle();
    void refreshTrailing();

    SettingsTileType type_;
    MaterialIcon icon_;
    QWidget* iconBox_;
    QLabel* title_;
    QLabel* subtitle_;
    QWidget* trailing_;
    std::optional<bool> value_;
    std::function<void(bool)> onChanged_;
    std::function<void()> onTap_;
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace torvelina
