/*
 * Lays out a fixed-height strip of equalizer band controls and turns what the user does on it into
 * calls on a set of optional callbacks. The constructor creates the widgets once and wires the
 * buttons; present() must follow, because it fills in the values, tooltips and shape menu and
 * gives the knobs their labels and handlers. Edits are not applied here: a knob sends preview and
 * commit out through actions_, and the shown values change with the next present(). Dragging the
 * handle runs through eventFilter(), with handleDragging_ marking a drag in progress. Painting and
 * the widget mask share one outline from shapePath().
 */
#include "app/features/eq/presentation/widgets/fluid_eq_band_panel.h"

#include "app/core/theme/material_icons.h"
#include "app/features/eq/presentation/widgets/band_panel_values.h"
#include "app/features/eq/presentation/widgets/fluid_eq_coordinates.h"
#include "app/features/eq/presentation/widgets/fluid_eq_shapes.h"
#include "app/features/eq/presentation/widgets/fluid_eq_texts.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace torvelina {

namespace {

constexpr MaterialIcon kPowerIcon{"power_settings_new", MaterialIcon::Style::round};
constexpr MaterialIcon kChartIcon{"show_chart", MaterialIcon::Style::round};
constexpr MaterialIcon kGripIcon{"drag_indicator", MaterialIcon::Style::round};
constexpr MaterialIcon kPreviousIcon{"chevron_left", MaterialIcon::Style::round};
constexpr MaterialIcon kNextIcon{"chevron_right", MaterialIcon::Style::round};
constexpr MaterialIcon kDeleteIcon{"delete_outline", MaterialIcon::Style::round};
constexpr MaterialIcon kCloseIcon{"close", MaterialIcon::Style::round};
constexpr MaterialIcon kLockIcon{"lock", MaterialIcon::Style::round};

// Gold marks an enabled node's power icon and the panel edge; the grey marks a bypassed node and
// the dot of a shape that cannot be chosen.
const QColor kPanelGold(0xDA, 0xA5, 0x20);
const QColor kMuted(0x4B, 0x4F, 0x57);

QWidget* verticalDivider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background: #30343B;"));
    return line;
}

// The menu entry's mark: a dot in the shape's colour, grey and followed by a lock when locked.
QIcon shapeMark(eq::EqFilterType type, bool playable) {
    // Wide enough for the 8 pixel dot at the left and a 12 pixel lock spanning x = 12 to 24, so
    // entries line up with or without the lock.
    QPixmap picture(26, 16);
    // A new pixmap holds undefined pixels, so it has to be cleared before anything is painted on
    // it.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(playable ? fluid_eq::shapeColour(type) : kMuted);
    p.drawEllipse(QRectF(0, 4, 8, 8));
    if (!playable) MaterialIcons::paint(p, kLockIcon, QRectF(12, 2, 12, 12), QColor(0x6B, 0x70, 0x78));
    return QIcon(picture);
}

}  // namespace

FluidEqBandPanel::FluidEqBandPanel(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("eqBandPanel"));
    setFixedHeight(int(fluid_eq::kPanelHeight));
    // The background comes from paintEvent(), so no style sheet background should be drawn under
    // it.
    setAttribute(Qt::WA_StyledBackground, false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(9, 7, 7, 7);
    row->setSpacing(6);

    bypass_ = new IconButton(kPowerIcon, 18, this);
    bypass_->setObjectName(QStringLiteral("eqBandBypass"));
    bypass_->setMinimumSize(28, 28);
    // The lambdas read actions_ through this when clicked, and a callback left unset makes the
    // button do nothing.
    connect(bypass_, &QAbstractButton::clicked, this, [this] {
        if (actions_.toggleBypass) actions_.toggleBypass();
    });
    row->addWidget(bypass_);

    handle_ = new QWidget(this);
    handle_->setObjectName(QStringLiteral("eqBandFrequencyHandle"));
    handle_->setFixedWidth(54);
    handle_->setCursor(Qt::SizeAllCursor);
    // The handle needs keyboard focus during a drag, since Escape and the loss of focus are what
    // cancel it in eventFilter().
    handle_->setFocusPolicy(Qt::ClickFocus);
    handle_->installEventFilter(this);
    auto* handleColumn = new QVBoxLayout(handle_);
    handleColumn->setContentsMargins(0, 0, 0, 0);
    handleColumn->setSpacing(2);
    auto* icons = new QHBoxLayout;
    icons->setSpacing(0);
    handleIcon_ = new IconButton(kChartIcon, 16, handle_);
    // The icons are buttons and would take the press themselves; letting the mouse through makes
    // it land on handle_, the one widget whose events the filter handles. The shape button below
    // keeps its mouse events, so pressing it opens the menu.
    handleIcon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* grip = new IconButton(kGripIcon, 13, handle_);
    grip->setIconColor(QColor(0x9C, 0xA2, 0xAD));
    grip->setAttribute(Qt::WA_TransparentForMouseEvents);
    icons->addWidget(handleIcon_);
    icons->addWidget(grip);
    handleColumn->addStretch(1);
    handleColumn->addLayout(icons);
    shape_ = new QToolButton(handle_);
    shape_->setObjectName(QStringLiteral("eqBandShape"));
    shape_->setPopupMode(QToolButton::InstantPopup);
    shape_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    shape_->setStyleSheet(QStringLiteral(
        "QToolButton { color: #D8DCE3; font-size: 9px; font-weight: bold; border: none; background: transparent; }"
        "QToolButton::menu-indicator { subcontrol-position: right center; }"));
    shape_->setFixedWidth(54);
    shapeMenu_ = new QMenu(shape_);
    shapeMenu_->setObjectName(QStringLiteral("eqBandShapeMenu"));
    // Qt menus do not show the tooltips of their actions by default, and the tooltip is where a
    // locked shape explains why it is locked.
    shapeMenu_->setToolTipsVisible(true);
    shapeMenu_->setStyleSheet(QStringLiteral(
        "QMenu { background: #1A1D22; color: white; } QMenu::item { min-height: 34px; padding: 0 14px 0 6px; }"
        "QMenu::item:disabled { color: #6B7078; } QMenu::item:checked { color: #DAA520; }"));
    // The button does not take ownership of the menu here; the menu lives as long as shape_
    // because shape_ is its parent.
    shape_->setMenu(shapeMenu_);
    handleColumn->addWidget(shape_);
    handleColumn->addStretch(1);
    row->addWidget(handle_);
    row->addWidget(verticalDivider(this));

    navigator_ = new QWidget(this);
    navigator_->setObjectName(QStringLiteral("eqBandNavigator"));
    auto* nav = new QHBoxLayout(navigator_);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    previous_ = new IconButton(kPreviousIcon, 18, navigator_);
    previous_->setObjectName(QStringLiteral("eqBandPrevious"));
    previous_->setMinimumSize(22, 24);
    counter_ = new QLabel(navigator_);
    counter_->setObjectName(QStringLiteral("eqBandCounter"));
    counter_->setFixedWidth(25);
    counter_->setAlignment(Qt::AlignCenter);
    counter_->setStyleSheet(QStringLiteral("color: #D8DCE3; font-size: 10px; font-weight: bold;"));
    next_ = new IconButton(kNextIcon, 18, navigator_);
    next_->setObjectName(QStringLiteral("eqBandNext"));
    next_->setMinimumSize(22, 24);
    // Only a direction goes out, -1 here and +1 for the next button; finding the neighbouring node
    // and handling the two ends of the list are up to the callback.
    connect(previous_, &QAbstractButton::clicked, this, [this] {
        if (actions_.selectAdjacent) actions_.selectAdjacent(-1);
    });
    connect(next_, &QAbstractButton::clicked, this, [this] {
        if (actions_.selectAdjacent) actions_.selectAdjacent(+1);
    });
    nav->addWidget(previous_);
    nav->addWidget(counter_);
    nav->addWidget(next_);
    row->addWidget(navigator_);
    row->addWidget(verticalDivider(this));

    // The three knobs start with empty parameters and get their label, value and handlers from
    // present(). Their equal stretch factors share out the width left by the other controls.
    frequency_ = new SoundLabKnob({}, this);
    frequency_->setObjectName(QStringLiteral("eqBandFrequencyKnob"));
    correction_ = new SoundLabKnob({}, this);
    correction_->setObjectName(QStringLiteral("eqBandCorrectionKnob"));
    width_ = new SoundLabKnob({}, this);
    width_->setObjectName(QStringLiteral("eqBandWidthKnob"));
    row->addWidget(frequency_, 1);
    row->addWidget(correction_, 1);
    row->addWidget(width_, 1);
    row->addWidget(verticalDivider(this));

    auto* ends = new QVBoxLayout;
    ends->setSpacing(4);
    delete_ = new IconButton(kDeleteIcon, 19, this);
    delete_->setObjectName(QStringLiteral("eqBandDelete"));
    delete_->setIconColor(QColor(0xFF, 0x6F, 0x61));
    delete_->setFixedWidth(30);
    close_ = new IconButton(kCloseIcon, 17, this);
    close_->setObjectName(QStringLiteral("eqBandClose"));
    close_->setIconColor(QColor(0x9C, 0xA2, 0xAD));
    close_->setFixedWidth(30);
    connect(delete_, &QAbstractButton::clicked, this, [this] {
        if (actions_.deleteNode) actions_.deleteNode();
    });
    connect(close_, &QAbstractButton::clicked, this, [this] {
        if (actions_.close) actions_.close();
    });
    ends->addStretch(1);
    ends->addWidget(delete_);
    ends->addWidget(close_);
    ends->addStretch(1);
    row->addLayout(ends);
}

QPainterPath FluidEqBandPanel::shapePath(QSizeF size) {
    const double w = size.width(), h = size.height();
    // Halving the shorter side keeps opposite corners from crossing. A 300 x 80 box gets the full
    // 16, while a 300 x 20 box gets 10, where the left and right edges shrink to single points.
    const double c = std::min(16.0, std::min(w, h) / 2.0);
    QPainterPath path;
    path.moveTo(c, 0);
    path.lineTo(w - c, 0);
    path.lineTo(w, c);
    path.lineTo(w, h - c);
    path.lineTo(w - c, h);
    path.lineTo(c, h);
    path.lineTo(0, h - c);
    path.lineTo(0, c);
    path.closeSubpath();
    return path;
}

bool FluidEqBandPanel::playable(eq::EqFilterType type, bool canPlayShelves) {
    return canPlayShelves || type == eq::EqFilterType::peak;
}

// Refreshes every control from the given node and may be called any number of times. The knob
// handlers are installed again on each call, because the width knob changes meaning with the
// filter type.
void FluidEqBandPanel::present(const eq::EqParametricNode& node, const QList<eq::EqParametricNode>& corrections,
                               bool canPlayShelves) {
    const AppLocalizations& t = AppLocalizations::of(this);
    // Has to be worked out before node_ and canPlayShelves_ are overwritten below. The empty check
    // covers the first call, when the node may happen to match the defaults. Knob moves leave all
    // three conditions false, so the menu's actions are not destroyed and recreated for each of
    // them.
    const bool shapeChanged = node.type != node_.type || canPlayShelves != canPlayShelves_ || shapeMenu_->isEmpty();
    node_ = node;
    canPlayShelves_ = canPlayShelves;
    bypass_->setIconColor(node.enabled ? kPanelGold : kMuted);
    bypass_->setToolTip(node.enabled ? t.wNodeBypass() : t.wNodeEnable());
    handle_->setToolTip(t.wDragPointByFrequency());
    handleIcon_->setIconColor(fluid_eq::shapeColour(node.type));
    shape_->setText(fluid_eq::shapeLabel(node.type));
    shape_->setToolTip(t.wFilterShape());
    // Runs after the members are updated, since the rebuild reads node_.type and canPlayShelves_
    // rather than taking arguments.
    if (shapeChanged) rebuildShapeMenu();

    const int count = int(corrections.size());
    const int index = fluid_eq::orderedIndexOf(corrections, node.id);
    counter_->setText(fluid_eq::navigatorCounter(index, count));
    // The index counts from zero and the text from one, so the first of five nodes reads as point
    // 1 of 5.
    navigator_->setToolTip(count != 0 ? t.wPointOf(index + 1, count) : t.wNoUserPoints());
    // Both arrows depend on the count alone and not on the position, so they stay enabled at the
    // first and last node too.
    const bool canStep = count > 1;
    for (IconButton* arrow : {previous_, next_}) {
        arrow->setEnabled(canStep);
        arrow->setIconColor(canStep ? QColor(0xD8, 0xDC, 0xE3) : QColor(0x45, 0x4A, 0x52));
    }
    delete_->setToolTip(t.wDeletePoint());
    close_->setToolTip(t.wClosePanel());

    // Takes one slot per node property, and an empty optional means that property is not part of
    // the edit. Each knob fills only its own slot.
    const auto preview = [this](std::optional<double> hz, std::optional<double> db, std::optional<double> q,
                                std::optional<double> s) {
        if (actions_.preview) actions_.preview(hz, db, q, s);
    };
    // The knob's final value is dropped because commit carries no data; the value has to have gone
    // out through preview before.
    const auto commit = [this](double) {
        if (actions_.commit) actions_.commit();
    };
    // A typed value is previewed and committed at once; text that is no number changes nothing.
    const auto typed = [this, preview](std::optional<double> hz, std::optional<double> db, std::optional<double> q,
                                       std::optional<double> s) {
        // Preview comes first, as it alone carries the value that the commit then concludes.
        preview(hz, db, q, s);
        if (actions_.commit) actions_.commit();
    };
    frequency_->setParams({.label = QStringLiteral("FREQUENCY"),
                           .value = fluid_eq::frequencyRatio(node.frequencyHz),
                           .valueText = fluid_eq::formatFrequency(node.frequencyHz),
                           .onChanged = [preview](double v) { preview(fluid_eq::frequencyFromRatio(v), {}, {}, {}); },
                           .onChangeEnd = commit,
                           .size = 35,
                           .onValueSubmitted =
                               [typed](QString text) {
                                   if (const auto hz = fluid_eq::parseFrequencyText(text)) typed(*hz, {}, {}, {});
                               }});
    // The knob runs from 0 to 1 over -12 to +12 dB, with no correction at the middle. A gain of +6
    // dB gives (12 + 6) / 24 = 0.75, and turning back, 24 * 0.75 - 12 = 6. The two formulas must
    // stay inverse to each other, or the knob would jump when presented again. Typed text can lie
    // outside the range, so 20 is clamped to 12.
    correction_->setParams({.label = QStringLiteral("CORRECTION"),
                            .value = (12.0 + node.gainDb) / 24.0,
                            .valueText = fluid_eq::gainText(node.gainDb),
                            .onChanged = [preview](double v) { preview({}, 24.0 * v - 12.0, {}, {}); },
                            .onChangeEnd = commit,
                            .size = 60,
                            .onValueSubmitted =
                                [typed](QString text) {
                                    if (const auto db = fluid_eq::parsePlainNumber(text))
                                        typed({}, std::clamp(*db, -12.0, 12.0), {}, {});
                                }});
    // One knob serves two properties: a peak edits its quality, a shelf its slope. The branch
    // decides which slot of preview is filled, so label, value and handlers have to switch
    // together.
    if (node.type == eq::EqFilterType::peak)
        width_->setParams({.label = QStringLiteral("Q / WIDTH"),
                           .value = fluid_eq::qToSlider(node.quality),
                           .valueText = QString::number(node.quality, 'f', 2),
                           .onChanged = [preview](double v) { preview({}, {}, fluid_eq::sliderToQ(v), {}); },
                           .onChangeEnd = commit,
                           .size = 35,
                           .onValueSubmitted =
                               [typed](QString text) {
                                   // Typed values skip the slider mapping and are limited here
                                   // instead: 25 becomes 18 and 0 becomes 0.1.
                                   if (const auto q = fluid_eq::parsePlainNumber(text))
                                       typed({}, {}, std::clamp(*q, 0.1, 18.0), {});
                               }});
    else
        width_->setParams({.label = QStringLiteral("SLOPE"),
                           .value = fluid_eq::slopeToSlider(node.shelfSlope),
                           .valueText = QString::number(node.shelfSlope, 'f', 2),
                           .onChanged = [preview](double v) { preview({}, {}, {}, fluid_eq::sliderToSlope(v)); },
                           .onChangeEnd = commit,
                           .size = 35,
                           .onValueSubmitted =
                               [typed](QString text) {
                                   // The slope has a narrower range than the quality, so a typed 3
                                   // becomes 1.
                                   if (const auto s = fluid_eq::parsePlainNumber(text))
                                       typed({}, {}, {}, std::clamp(*s, 0.1, 1.0));
                               }});
}

void FluidEqBandPanel::rebuildShapeMenu() {
    const AppLocalizations& t = AppLocalizations::of(this);
    // Clearing deletes the actions the menu owns, and their connections go with them, so repeated
    // rebuilds do not pile up handlers.
    shapeMenu_->clear();
    for (eq::EqFilterType type : {eq::EqFilterType::peak, eq::EqFilterType::lowShelf, eq::EqFilterType::highShelf}) {
        const bool canChoose = playable(type, canPlayShelves_);
        QAction* item = shapeMenu_->addAction(shapeMark(type, canChoose), fluid_eq::shapeLabel(type));
        item->setObjectName(QStringLiteral("eqBandShape_") + fluid_eq::shapeLabel(type));
        item->setEnabled(canChoose);
        // Only the current shape carries a check mark, and only if it can be chosen. A shelf that
        // cannot play here leaves the menu without a mark, while the shape button still shows its
        // label.
        item->setCheckable(canChoose && type == node_.type);
        item->setChecked(canChoose && type == node_.type);
        // An action without a tooltip falls back to its own text, which would just repeat the
        // entry; a single space prevents that.
        item->setToolTip(canChoose ? QStringLiteral(" ") : t.wShelvesOurEngineOnly());
        // The type is captured by value, so each entry keeps its own after the loop has moved on.
        connect(item, &QAction::triggered, this, [this, type] {
            if (actions_.changeType) actions_.changeType(type);
        });
    }
}

void FluidEqBandPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = shapePath(QSizeF(size()));
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor(0x1E, 0x21, 0x28));
    fill.setColorAt(1, QColor(0x14, 0x16, 0x1B));
    p.fillPath(outline, fill);
    QColor edge = kPanelGold;
    edge.setAlphaF(0.8f);
    // Strokes are centred on the outline, so their outer half falls outside the shape and is cut
    // off by the mask. The second, wider and almost transparent stroke adds a soft glow inside the
    // edge.
    p.strokePath(outline, QPen(edge, 1.5));
    edge.setAlphaF(0.08f);
    p.strokePath(outline, QPen(edge, 5.0));
}

void FluidEqBandPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The corner size depends on the widget size, so the mask is renewed on each resize. It also
    // keeps the cut corners from taking mouse clicks, which go to whatever lies beneath. Mask
    // points are whole pixels, unlike the smooth outline painted inside.
    setMask(QRegion(shapePath(QSizeF(size())).toFillPolygon().toPolygon()));
}

// Turns the handle's raw events into one drag: a left press starts it, moves update it, and it
// finishes through either a release or a cancel. Events used by the drag return true and go no
// further; the rest take the default path.
bool FluidEqBandPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != handle_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            handleDragging_ = true;
            handle_->setFocus(Qt::MouseFocusReason);
            // Screen coordinates do not shift if the panel itself moves during the drag, as
            // positions relative to the handle would. Only x is sent because the drag changes
            // frequency alone.
            if (actions_.frequencyDragStart) actions_.frequencyDragStart(mouse->globalPosition().x());
            return true;
        }
        case QEvent::MouseMove:
            if (!handleDragging_) break;
            if (actions_.frequencyDragUpdate)
                actions_.frequencyDragUpdate(static_cast<QMouseEvent*>(event)->globalPosition().x());
            return true;
        case QEvent::MouseButtonRelease:
            if (!handleDragging_) break;
            // The flag is cleared before the callback, so if the callback takes focus away from
            // the handle, the resulting FocusOut finds no drag and does not report a cancel after
            // the end.
            handleDragging_ = false;
            if (actions_.frequencyDragEnd) actions_.frequencyDragEnd();
            return true;
        case QEvent::KeyPress:
        case QEvent::FocusOut:
            // FocusOut is tested first, so the cast to a key event is reached only for a real
            // KeyPress. Keys other than Escape pass through and leave the drag running.
            if (handleDragging_ &&
                (event->type() == QEvent::FocusOut || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)) {
                handleDragging_ = false;
                if (actions_.frequencyDragCancel) actions_.frequencyDragCancel();
                return true;
            }
            break;
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace torvelina
