#pragma once
// The player page's header menu: a dark pop-up of 48-pixel rows, each a 20-pixel icon, a gap
// and its text, some with a switch or a dot at the end. Its rows are asked for each time it
// opens, so they show the values of that moment; a click anywhere on a row (the switch takes
// no clicks of its own) closes the menu and hands the row's item to the page.

#include "app/core/theme/material_icons.h"
#include "app/features/player/domain/player_header_rules.h"

#include <QColor>
#include <QMenu>

#include <functional>
#include <optional>

namespace torvelina::player {

struct PlayerMenuRowSpec {
    PlayerMenuItem item = PlayerMenuItem::exit;
    MaterialIcon icon{"", MaterialIcon::Style::round};
    QColor iconColour{};
    QString text{};
    QColor textColour{};
    std::optional<bool> switchOn{};  // the stop-after switch
    std::optional<QColor> dot{};     // the schedule's "on" mark
    bool dividerBefore = false;
};

class PlayerMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr QRgb kBackground = 0xFF1A1A1A;
    static constexpr int kRowHeight = 48;

    using Rows = std::function<QList<PlayerMenuRowSpec>()>;
    using Chosen = std::function<void(PlayerMenuItem)>;

    PlayerMenu(Rows rows, Chosen chosen, QWidget* parent = nullptr);

    // The items the menu shows now, in order.
    QList<PlayerMenuItem> shownItems() const;
    // The row of an item, while shown.
    QWidget* row(PlayerMenuItem item) const;
    // As a click on the item's row.
    void choose(PlayerMenuItem item);

private:
    void rebuild();

    Rows rows_;
    Chosen chosen_;
};

}  // namespace torvelina::player
