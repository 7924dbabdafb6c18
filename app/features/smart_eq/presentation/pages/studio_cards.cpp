/*
 * Builds the studio's bottom cards and its vertical rail. The cards keep no copy of the equaliser
 * or balance values: refresh() reads them from the providers, and edits go back through the
 * notifiers. The band card learns and changes its selection through two callbacks, while the
 * simple card reads its selection from a provider. Only the balance bar subscribes to its source
 * here, so the two equaliser cards need refresh() called after a change of document or selection.
 * The rail knows no provider: it reports through its callbacks and shows whatever setParams() last
 * gave it.
 */
#include "app/features/smart_eq/presentation/pages/studio_cards.h"

#include "app/core/localization/l10n.h"
#include "app/core/theme/material_icons.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/core/widgets/torvelina_slider.h"
#include "app/features/smart_eq/domain/band_editor_geometry.h"
#include "app/features/smart_eq/presentation/pages/studio_page_values.h"
#include "app/features/smart_eq/presentation/providers/smart_eq_providers.h"
#include "app/features/smart_eq/presentation/widgets/studio_palette.h"
#include "app/features/smart_eq/presentation/widgets/studio_slider_shapes.h"
#include "app/features/smart_eq/presentation/widgets/type_chip.h"
#include "app/features/smart_eq/presentation/widgets/simple_eq_bands_painter.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"

#include "platform/state/async_tasks.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace torvelina::smart_eq {

namespace {

// Shared by the three cards, so swapping one for another leaves the height of the row unchanged.
constexpr int kCardHeight = 44;

// The colour is written with its alpha (HexArgb), because the plain name() would drop it and draw
// translucent text colours solid.
QLabel* cardLabel(QWidget* parent, const QColor& colour, double points, bool bold) {
    auto* label = new QLabel(parent);
    label->setFont(studio::figureFont(points, bold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
    return label;
}

IconButton* cardButton(MaterialIcon icon, const char* name, QWidget* parent) {
    auto* button = new IconButton(icon, 20, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Null means no selection or an id that no longer matches a node, such as one just deleted, and
// callers treat both alike. The result points into the model's list and is not a copy, so don't
// keep it past the next edit.
const eq::EqParametricNode* selectedNode(const ParametricEqState& state, const std::optional<QString>& id) {
    if (!id) return nullptr;
    for (const eq::EqParametricNode& node : state.visualModel().corrections)
        if (node.id == *id) return &node;
    return nullptr;
}

}  // namespace

// ---- The band card.

StudioBandCard::StudioBandCard(ProviderContainer& container, Selection selection, Select select, QWidget* parent)
    : QWidget(parent), container_(container), selection_(std::move(selection)), select_(std::move(select)) {
    setObjectName(QStringLiteral("studioBandCard"));
    setFixedHeight(kCardHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 6, 0);
    row->setSpacing(8);
    // The hint and the details both have stretch 1 and refresh() shows just one of them, so the
    // visible one takes the spare width and the count and buttons stay at the right edge.
    hint_ = cardLabel(this, studio::kDimText, 9, false);
    hint_->setObjectName(QStringLiteral("studioBandHint"));
    row->addWidget(hint_, 1);

    details_ = new QWidget(this);
    auto* detailRow = new QHBoxLayout(details_);
    detailRow->setContentsMargins(0, 0, 0, 0);
    detailRow->setSpacing(8);
    const AppLocalizations& t = AppLocalizations::of(parent);
    frequency_ = new CardReadout(t.eqFrequency(), QString(), details_);
    gain_ = new CardReadout(t.eqGain(), QString(), details_);
    quality_ = new CardReadout(QStringLiteral("Q"), QString(), details_);
    for (CardReadout* readout : {frequency_, gain_, quality_}) detailRow->addWidget(readout);
    for (const eq::EqFilterType type : {eq::EqFilterType::peak, eq::EqFilterType::lowShelf, eq::EqFilterType::highShelf}) {
        auto* chip = new TypeChip(type, [this, type] {
            // The selection is asked for at the click, not captured when the chip is built, so one
            // chip serves whichever node is selected then.
            if (const std::optional<QString> id = selection_())
                startDetached(container_.notifier(parametricEqProvider).changeNodeType(*id, type), "changing the node's type");
        }, details_);
        // refresh() finds the chip to light by this trailing number, so the name and its
        // endsWith() test must change together. No type's number may end with another's: with
        // types 1 and 11, a node of type 1 would light both chips.
        chip->setObjectName(QStringLiteral("studioType%1").arg(int(type)));
        types_.append(chip);
        detailRow->addWidget(chip);
    }
    bypass_ = cardButton(MaterialIcon{"visibility", MaterialIcon::Style::outlined}, "studioBypassNode", details_);
    connect(bypass_, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<QString> id = selection_())
            startDetached(container_.notifier(parametricEqProvider).toggleNodeBypass(*id), "bypassing a node");
    });
    delete_ = cardButton(icons::deleteOutlineRounded, "studioDeleteNode", details_);
    delete_->setToolTip(t.eqDeleteBand());
    connect(delete_, &QAbstractButton::clicked, this, [this] {
        // Taken into a local first, because select_ below changes what selection_() answers. The
        // selection is cleared without waiting for the deletion to finish.
        const std::optional<QString> id = selection_();
        if (!id) return;
        startDetached(container_.notifier(parametricEqProvider).deleteNode(*id), "deleting a node");
        select_(std::nullopt);
    });
    detailRow->addWidget(bypass_);
    detailRow->addWidget(delete_);
    detailRow->addStretch(1);
    row->addWidget(details_, 1);

    count_ = cardLabel(this, studio::kUnlitText, 8, true);
    count_->setObjectName(QStringLiteral("studioBandCount"));
    row->addWidget(count_);
    add_ = cardButton(icons::addRounded, "studioAddNode", this);
    add_->setToolTip(t.eqAddBand());
    connect(add_, &QAbstractButton::clicked, this, [this] { addNode(); });
    row->addWidget(add_);
    reset_ = cardButton(icons::restartAltRounded, "studioResetNodes", this);
    reset_->setToolTip(t.eqResetBands());
    reset_->setIconColor(studio::kUnlitText);
    connect(reset_, &QAbstractButton::clicked, this,
            [this] { startDetached(container_.notifier(parametricEqProvider).reset(), "resetting the curve"); });
    row->addWidget(reset_);
    // Must stay last, as it touches the widgets created above.
    refresh();
}

// Adds a node at a frequency chosen from the existing nodes, selects it and commits it. Returns
// nothing, with the selection untouched, when no slot is free or the controller refuses the node.
std::optional<QString> StudioBandCard::addNode() {
    const ParametricEqState& state = container_.read(parametricEqProvider);
    if (state.remainingCorrectionSlots() <= 0) return std::nullopt;
    const ParametricEqVisualModel& model = state.visualModel();
    // Frequency and gain are both worked out before addNodeAt() changes the state that model
    // refers to. If the curve stands at +3 dB at the chosen frequency, the node is added with a
    // gain of 3.
    const double frequency = addedNodeFrequency(model.corrections);
    // On the current curve: adding changes nothing heard until the node moves.
    const double gain = absoluteResponseAt(model.responsePoints, frequency);
    auto& controller = container_.notifier(parametricEqProvider);
    std::optional<QString> id = controller.addNodeAt(frequency, gain);
    if (!id) return std::nullopt;
    // addNodeAt() hands back the id at once, so the node can be selected while the commit is still
    // running.
    select_(id);
    startDetached(controller.commit(), "committing the added node");
    return id;
}

// Redraws the whole card from the current state and selection. The count and the add button are
// updated in both cases, since they depend on the number of nodes and not on the selection.
void StudioBandCard::refresh() {
    const AppLocalizations& t = AppLocalizations::of(this);
    const ParametricEqState& state = container_.read(parametricEqProvider);
    const ParametricEqVisualModel& model = state.visualModel();
    const eq::EqParametricNode* node = selectedNode(state, selection_());
    hint_->setVisible(!node);
    details_->setVisible(node != nullptr);
    if (!node) {
        hint_->setText(model.corrections.isEmpty() ? t.eqAddBandHint() : t.eqTapDotHint());
    } else {
        frequency_->setValue(formatFrequency(node->frequencyHz));
        gain_->setValue(formatGain(node->gainDb));
        quality_->setValue(formatQuality(node->quality));
        for (TypeChip* chip : types_) chip->setSelected(chip->objectName().endsWith(QString::number(int(node->type))));
        // The icon shows the node's present state, while the tooltip names what a click will do.
        bypass_->setIcon(node->enabled ? MaterialIcon{"visibility", MaterialIcon::Style::outlined}
                                       : icons::visibilityOffOutlined);
        bypass_->setIconColor(node->enabled ? studio::kUnlitText : studio::kDimText);
        bypass_->setToolTip(node->enabled ? t.eqBypassBand() : t.eqRestoreBand());
        delete_->setIconColor(studio::kUnlitText);
    }
    const int remaining = state.remainingCorrectionSlots();
    const int n = static_cast<int>(model.corrections.size());
    // The total is derived from used plus free slots, so the limit isn't repeated here: 3 nodes
    // with 7 slots left gives 3 and 10.
    count_->setText(t.eqBandsCount(n, n + remaining));
    // Mirrors the guard in addNode(), which makes the same test itself.
    add_->setEnabled(remaining > 0);
    add_->setIconColor(remaining > 0 ? studio::kGold : QColor(0x4B, 0x4F, 0x57));
}

// ---- The simple card.

StudioSimpleCard::StudioSimpleCard(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("studioSimpleCard"));
    setFixedHeight(kCardHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(8);
    hint_ = cardLabel(this, studio::kDimText, 9, false);
    hint_->setObjectName(QStringLiteral("studioSimpleHint"));
    name_ = cardLabel(this, studio::kDimText, 8, false);
    band_ = cardLabel(this, studio::kGold, 9, true);
    // Fixed widths here and on the value keep the slider from shifting or resizing as the texts
    // change length during a drag.
    band_->setFixedWidth(44);
    slider_ = new TorvelinaSlider(this);
    slider_->setObjectName(QStringLiteral("studioSimpleGain"));
    // Focus and hide events go to the slider itself, so the card must filter them to notice an
    // interrupted drag.
    slider_->installEventFilter(this);
    value_ = cardLabel(this, studio::kUnlitText, 9, true);
    value_->setFixedWidth(52);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(hint_);
    row->addWidget(name_, 1);
    row->addWidget(band_);
    row->addWidget(slider_, 1);
    row->addWidget(value_);
    refresh();
}

void StudioSimpleCard::refresh() {
    const SimpleEqState& state = container_.read(simpleEqProvider);
    const QList<eq::EqPoint>& points = state.document().graphicPoints();
    const std::optional<int> stored = container_.read(selectedSimpleBandProvider);
    // The stored index can outlive the band list it was chosen from, so it is checked against the
    // present size: index 9 with 5 bands counts as no selection and brings back the hint.
    const bool selected = stored && *stored >= 0 && *stored < points.size();
    hint_->setVisible(!selected);
    name_->setVisible(!selected);
    band_->setVisible(selected);
    slider_->setVisible(selected);
    value_->setVisible(selected);
    if (!selected) {
        hint_->setText(AppLocalizations::of(this).eqSimpleBandsHint());
        name_->setText(state.document().name());
        return;
    }
    const int i = *stored;
    const int n = static_cast<int>(points.size());
    // The band's place from 0 to 1 picks its colour: index 2 of 5 gives 2 / 4 = 0.5. A single band
    // would divide by zero, so it takes the middle.
    const QColor colour = bandColorAt(n >= 2 ? double(i) / double(n - 1) : 0.5);
    band_->setText(formatBandHz(points[i].frequencyHz));
    const QString style = QStringLiteral("color: %1;").arg(colour.name());
    // Setting a style sheet makes Qt restyle the label, so this is skipped while the colour stays
    // the same.
    if (band_->styleSheet() != style) band_->setStyleSheet(style);
    const double gain = points[i].gainDb;
    // A negative number brings its own sign, so only zero and above get a plus: 2.5 reads +2.5.
    value_->setText((gain >= 0 ? QStringLiteral("+") : QString()) + QString::number(gain, 'f', 1));
    TorvelinaSlider::Params params;
    // Only the thumb is limited to the slider's range. A stored gain of 15 sits at the top end
    // while the label still reads +15.0.
    params.value = std::clamp(gain, -12.0, 12.0);
    params.min = -12.0;
    params.max = 12.0;
    params.activeColor = colour;
    params.spotlightTrack = true;
    // Dragging only previews, and the commit comes once at the end. The index is captured by
    // value, so these handlers stay tied to this band until a later refresh() replaces them.
    params.onChanged = [this, i](double value) { container_.notifier(simpleEqProvider).previewBandGain(i, value); };
    params.onChangeEnd = [this](double) {
        startDetached(container_.notifier(simpleEqProvider).commit(), "committing the graphic bands");
    };
    slider_->setParams(std::move(params));
}

// Commits a drag cut short by lost focus or hiding, so the last preview isn't left uncommitted.
// The filter runs before the slider handles the event, while isDragging() still reports the drag,
// and the event is then passed on as usual.
bool StudioSimpleCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == slider_ && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) &&
        slider_->isDragging())
        startDetached(container_.notifier(simpleEqProvider).commit(), "committing the graphic bands");
    return QWidget::eventFilter(watched, event);
}

// ---- A right rail.

StudioRail::StudioRail(QWidget* parent) : QWidget(parent) {
    setFixedWidth(kWidth);
    // Focus by click or Tab is what lets the arrow keys reach the rail, and losing it ends a drag.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(120);
}

// The rail never changes params_.value itself. The owner must answer onChanged by calling this
// with the new value, otherwise the thumb stays put and end() reports the old one.
void StudioRail::setParams(Params params) {
    params_ = std::move(params);
    update();
}

// A label given by the owner wins; without one the value is shown as a rounded percentage, so
// 0.456 reads 46.
QString StudioRail::labelText() const {
    return params_.label ? *params_.label : QString::number(std::lround(std::clamp(params_.value, 0.0, 1.0) * 100.0));
}

// Leaves 26 pixels above for the icon and 26 below for the label: a rail 200 high has a track from
// 26 to 174. The height never goes below zero.
QRectF StudioRail::track() const { return QRectF(width() / 2.0 - 3.5, 26, 7, std::max(0, height() - 52)); }

// Measured up from the bottom because y grows downwards: on a rail 200 high, y = 100 gives (174 -
// 100) / 148 = 0.5. Positions beyond the track clamp to its ends, and a track without height keeps
// the present value instead of dividing by zero.
double StudioRail::valueAt(double y) const {
    const QRectF t = track();
    if (t.height() <= 0) return params_.value;
    return std::clamp((t.bottom() - y) / t.height(), 0.0, 1.0);
}

// Release, lost focus and hiding all end here, and a drag is reported once whichever comes first.
// The flag is cleared before the callback, so a callback that hides the rail or moves the focus
// can't report it again.
void StudioRail::end() {
    if (!dragging_) return;
    dragging_ = false;
    if (params_.onChangeEnd) params_.onChangeEnd(params_.value);
}

void StudioRail::mousePressEvent(QMouseEvent* event) {
    // Without onChanged the rail is for display only and the press goes to the base class. With
    // it, the press already moves the value to the pointer, before any drag.
    if (event->button() != Qt::LeftButton || !params_.onChanged) return QWidget::mousePressEvent(event);
    dragging_ = true;
    params_.onChanged(valueAt(event->position().y()));
}

void StudioRail::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && params_.onChanged) params_.onChanged(valueAt(event->position().y()));
}

void StudioRail::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    end();
}

void StudioRail::keyPressEvent(QKeyEvent* event) {
    double step = 0.0;
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Right) step = 0.05;
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Left) step = -0.05;
    // Other keys go to the base class, so Esc and the like can still reach the page.
    if (step == 0.0 || !params_.onChanged) return QWidget::keyPressEvent(event);
    // Each key press is a complete edit, change and end together. The end gets the computed value
    // rather than params_.value, which is new only if the owner has already set it. From 0.98 a
    // step up stops at 1.
    const double next = std::clamp(params_.value + step, 0.0, 1.0);
    params_.onChanged(next);
    if (params_.onChangeEnd) params_.onChangeEnd(next);
}

void StudioRail::focusOutEvent(QFocusEvent* event) {
    end();
    QWidget::focusOutEvent(event);
}

void StudioRail::hideEvent(QHideEvent* event) {
    end();
    QWidget::hideEvent(event);
}

void StudioRail::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = params_.colour;
    p.setPen(studio::withOpacity(colour, 0.85));
    p.setFont(studio::figureFont(10, true));
    p.drawText(QRectF(0, 0, width(), 24), Qt::AlignCenter, params_.icon);
    const QRectF t = track();
    const double value = std::clamp(params_.value, 0.0, 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(studio::kUnlitFill));
    p.drawRoundedRect(t, 3.5, 3.5);
    // Grows up from the bottom: at 0.5 on a rail 200 high it covers 100 to 174, with the thumb
    // centred at 100.
    const QRectF filled(t.left(), t.bottom() - value * t.height(), t.width(), value * t.height());
    p.setBrush(studio::withOpacity(colour, 0.75));
    p.drawRoundedRect(filled, 3.5, 3.5);
    const QPointF thumb(t.center().x(), t.bottom() - value * t.height());
    // The halo marks a drag or keyboard focus, and is drawn first so that the thumb lies on top of
    // it.
    if (dragging_ || hasFocus()) {
        p.setBrush(studio::withOpacity(colour, 0.12));
        p.drawEllipse(thumb, 15, 15);
    }
    p.setBrush(colour);
    p.drawEllipse(thumb, 7, 7);
    p.setPen(QColor(studio::kUnlitText));
    p.setFont(studio::figureFont(7, true));
    p.drawText(QRectF(0, height() - 22, width(), 20), Qt::AlignCenter, labelText());
}

// ---- The balance bar.

StudioBalanceBar::StudioBalanceBar(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container) {
    setObjectName(QStringLiteral("studioBalanceBar"));
    setFixedHeight(kCardHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(0);
    auto* caption = cardLabel(this, studio::kUnlitText, 8, true);
    caption->setText(QStringLiteral("BALANCE"));
    row->addWidget(caption);
    row->addSpacing(10);
    const AppLocalizations& t = AppLocalizations::of(parent);
    auto* left = cardLabel(this, studio::kDimText, 8, true);
    left->setText(t.balanceLeftShort());
    row->addWidget(left);
    slider_ = new TorvelinaSlider(this);
    slider_->setObjectName(QStringLiteral("studioBalanceSlider"));
    slider_->setTrackPainter([](QPainter& p, const QRectF& area, double thumbX) {
        paintSunGlowTrack(p, area, thumbX, studio::kCyan);
    });
    row->addWidget(slider_, 1);
    auto* right = cardLabel(this, studio::kDimText, 8, true);
    right->setText(t.balanceRightShort());
    row->addWidget(right);
    row->addSpacing(10);
    value_ = cardLabel(this, studio::kCyan, 9, true);
    value_->setObjectName(QStringLiteral("studioBalanceValue"));
    value_->setFixedWidth(44);
    value_->setAlignment(Qt::AlignCenter);
    row->addWidget(value_);
    row->addSpacing(8);
    auto* centre = new QPushButton(QStringLiteral("0"), this);
    centre->setObjectName(QStringLiteral("studioBalanceCentre"));
    centre->setFixedSize(26, 26);
    centre->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 13px;"
                                         " background: transparent; font-weight: bold; }")
                              .arg(QColor(studio::kCyan).name()));
    connect(centre, &QPushButton::clicked, this, [this] {
        startDetached(container_.notifier(playback::playerProvider).setStereoBalanceDb(0.0), "centring the balance");
    });
    row->addWidget(centre);
    // Balance changes made elsewhere also arrive here and move the thumb. The subscription is kept
    // in a member because its callback uses this bar.
    balance_ = container_.listen(playback::playerProvider, [this](const playback::PlayerState&) { refresh(); });
    refresh();
}

void StudioBalanceBar::refresh() {
    const double balance = container_.read(playback::playerProvider).stereoBalanceDb();
    // The side letters come from the language in force, as the top bar's chip has them.
    const AppLocalizations& t = L10n::current();
    value_->setText(balanceRailLabel(balance, t.balanceLeftShort(), t.balanceRightShort()));
    TorvelinaSlider::Params params;
    params.min = -6.0;
    params.max = 6.0;
    // 24 steps over the 12 dB range make half a decibel each.
    params.divisions = 24;
    params.value = std::clamp(balance, -6.0, 6.0);
    params.activeColor = studio::kCyan;
    params.resetValue = 0.0;
    // Every change goes straight to the player, with no separate preview and commit as on the
    // simple card.
    params.onChanged = [this](double value) {
        startDetached(container_.notifier(playback::playerProvider).setStereoBalanceDb(toHalfDecibels(value)),
                      "the studio's balance");
    };
    slider_->setParams(std::move(params));
}

}  // namespace torvelina::smart_eq
