/*
 * Turns the caller's row specs into widget actions and carries the user's choice back to the
 * caller. Just before each opening rebuild throws the old actions away and makes new ones. A mouse
 * click goes from MenuRow to choose, which triggers the matching action; Return on a highlighted
 * row triggers it through QMenu. Both paths meet in the triggered handler, which calls chosen_.
 * The item number stored as action data ties a row to its item, and dividers carry none.
 */
#include "app/features/player/presentation/widgets/player_menu.h"

#include "app/features/player/presentation/widgets/player_icon.h"
#include "app/shared/widgets/label_style.h"
#include "app/shared/widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidgetAction>

namespace torvelina::player {

namespace {

constexpr int kMenuIconSize = 20;
constexpr int kMenuRowWidth = 280;

class MenuDot : public QWidget {
public:
    MenuDot(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) { setFixedSize(6, 6); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour_);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor colour_;
};

// A row that reports a click anywhere on it.
class MenuRow : public QWidget {
public:
    // `clicked` must hold a callable, since the mouse handler calls it without a test.
    MenuRow(const PlayerMenuRowSpec& spec, std::function<void()> clicked, QWidget* parent)
        : QWidget(parent), clicked_(std::move(clicked)) {
        setObjectName(QStringLiteral("playerMenu_") + playerMenuKey(spec.item));
        setFixedHeight(PlayerMenu::kRowHeight);
        setMinimumWidth(kMenuRowWidth);
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(12);
        row->addWidget(new PlayerIcon(spec.icon, spec.iconColour, kMenuIconSize, this));
        auto* text = new QLabel(spec.text, this);
        text->setObjectName(QStringLiteral("playerMenuText"));
        styleLabel(text, {spec.textColour, 14, 400, QStringLiteral("Montserrat")});
        row->addWidget(text);
        // The dot is added before the stretch and so stays beside the text; the switch comes after
        // it and sits at the right edge.
        if (spec.dot) row->addWidget(new MenuDot(*spec.dot, this), 0, Qt::AlignVCenter);
        row->addStretch(1);
        // Tests whether a switch is wanted, not its value: no value means no switch, while false
        // means a switch shown off.
        if (spec.switchOn) {
            auto* toggle = new ToggleSwitch(this);
            toggle->setObjectName(QStringLiteral("playerMenuSwitch"));
            toggle->setCheckable(true);
            toggle->setChecked(*spec.switchOn);
            // The row takes the click: the switch only shows the value.
            toggle->setAttribute(Qt::WA_TransparentForMouseEvents);
            toggle->setFocusPolicy(Qt::NoFocus);
            row->addWidget(toggle);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on the release and only inside the row, so dragging off the row before letting go
        // chooses nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) clicked_();
    }
    void paintEvent(QPaintEvent*) override {
        // The highlight depends on the pointer at paint time. Without the repaints asked for on
        // enter and leave it would appear late or linger.
        if (!underMouse()) return;
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 255, 18));
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    std::function<void()> clicked_;
};

class MenuDivider : public QWidget {
public:
    explicit MenuDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, height() / 2, width(), 1), QColor(255, 255, 255, 30));
    }
};

}  // namespace

PlayerMenu::PlayerMenu(Rows rows, Chosen chosen, QWidget* parent)
    : QMenu(parent), rows_(std::move(rows)), chosen_(std::move(chosen)) {
    setObjectName(QStringLiteral("playerMenu"));
    setStyleSheet(QStringLiteral("QMenu { background: #1A1A1A; border: 1px solid #2A2A2A; padding: 4px 0; }"));
    // Until the first opening the menu holds no rows: shownItems is empty and choose finds nothing
    // to trigger.
    connect(this, &QMenu::aboutToShow, this, [this] { rebuild(); });
    // Return on a highlighted row, as a click does.
    connect(this, &QMenu::triggered, this, [this](QAction* action) {
        if (!action->data().isValid()) return;
        const auto item = PlayerMenuItem(action->data().toInt());
        // The zero timer runs the callback from the event loop, after the menu has finished
        // handling the click or key. With the menu as its context, the call is dropped if the menu
        // is destroyed first.
        QTimer::singleShot(0, this, [this, item] {
            if (chosen_) chosen_(item);
        });
    });
}

// Removing an action only detaches it, so the old ones must be deleted too; each QWidgetAction
// owns its default widget and takes the row with it. deleteLater puts this off until any handler
// still running in an old row has returned. An empty rows_ leaves the menu empty.
void PlayerMenu::rebuild() {
    for (QAction* action : actions()) {
        removeAction(action);
        action->deleteLater();
    }
    for (const PlayerMenuRowSpec& spec : rows_ ? rows_() : QList<PlayerMenuRowSpec>{}) {
        if (spec.dividerBefore) {
            auto* divider = new QWidgetAction(this);
            divider->setDefaultWidget(new MenuDivider(this));
            divider->setEnabled(false);
            addAction(divider);
        }
        auto* action = new QWidgetAction(this);
        action->setData(int(spec.item));
        action->setText(spec.text);
        action->setDefaultWidget(new MenuRow(spec, [this, item = spec.item] { choose(item); }, this));
        addAction(action);
    }
}

// Reads the actions of the last rebuild, so after the menu closes it still gives the rows that
// were shown.
QList<PlayerMenuItem> PlayerMenu::shownItems() const {
    QList<PlayerMenuItem> items;
    for (QAction* action : actions()) {
        if (action->data().isValid()) items << PlayerMenuItem(action->data().toInt());
    }
    return items;
}

QWidget* PlayerMenu::row(PlayerMenuItem item) const {
    for (QAction* action : actions()) {
        // The validity test keeps dividers out: their empty data would convert to 0 and could
        // match an item with that value. The cast holds because rebuild adds nothing but
        // QWidgetAction objects.
        if (action->data().isValid() && PlayerMenuItem(action->data().toInt()) == item)
            return static_cast<QWidgetAction*>(action)->defaultWidget();
    }
    return nullptr;
}

// An item that has no row in the last rebuild just closes the menu, and no choice is reported.
void PlayerMenu::choose(PlayerMenuItem item) {
    hide();
    for (QAction* action : actions()) {
        if (action->data().isValid() && PlayerMenuItem(action->data().toInt()) == item) {
            action->trigger();
            return;
        }
    }
}

}  // namespace torvelina::player
