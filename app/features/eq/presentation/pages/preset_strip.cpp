/*
 * Shows a save chip, the user's presets and the built-in ones as a wrapping row of chips and
 * reports taps and long presses through the strip's actions. present() rebuilds the row only when
 * the list of user preset names has changed, then select() moves the highlight. Each chip times
 * its own long press and swallows the release that ends it, so one press never counts as both. The
 * strip remembers the current name, which lets a rebuilt row take its highlight back.
 */
#include "app/features/eq/presentation/pages/preset_strip.h"

#include "app/core/theme/material_icons.h"
#include "app/features/eq/domain/eq_builtin_presets.h"
#include "app/features/eq/presentation/theme/sound_lab_theme.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/wrap_row.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace torvelina {

namespace {

using sound_lab::withAlpha;

constexpr QColor kBuiltinAccent(0xD4, 0xAF, 0x37);
constexpr QColor kUserAccent(0x6F, 0xD3, 0xB8);
constexpr QColor kPresetChipGround(0x16, 0x18, 0x1D);
constexpr QColor kChipBorder(0x3A, 0x3E, 0x46);
constexpr MaterialIcon kSaveIcon{"save", MaterialIcon::Style::round};
constexpr int kGap = 8;

QFont chipFont(bool selected) { return sound_lab::pixelFont(10, selected ? QFont::DemiBold : QFont::Medium); }

}  // namespace

// The single-shot timer runs while the left button is held. When it fires, the mark is set before
// the signal goes out, so the release that follows is recognised as the end of a long press.
PresetChip::PresetChip(QString label, QColor accent, bool withSaveIcon, QWidget* parent)
    : QAbstractButton(parent), label_(std::move(label)), accent_(accent), saveIcon_(withSaveIcon) {
    setText(label_);
    setAccessibleName(label_);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    longPress_.setSingleShot(true);
    longPress_.setInterval(kLongPressMs);
    connect(&longPress_, &QTimer::timeout, this, [this] {
        longPressFired_ = true;
        setDown(false);
        emit longPressed();
    });
}

void PresetChip::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    updateGeometry();
    update();
}

// Always measured in the heavier selected font, so selecting a chip does not change its width and
// reflow the row. The 24 px cover the side padding, and 15 more hold the 11 px icon and a 4 px
// gap: a text of 40.3 px gives 65 px, or 80 with the icon.
QSize PresetChip::sizeHint() const {
    const double textWidth = QFontMetricsF(chipFont(true)).horizontalAdvance(text());
    return {int(std::ceil(textWidth + 24 + (saveIcon_ ? 15 : 0))), 28};
}

// Each press clears the mark of an earlier one. Only the left button starts the timer; the base
// class still sees every press.
void PresetChip::mousePressEvent(QMouseEvent* event) {
    longPressFired_ = false;
    if (event->button() == Qt::LeftButton) longPress_.start();
    QAbstractButton::mousePressEvent(event);
}

void PresetChip::mouseReleaseEvent(QMouseEvent* event) {
    // Stopped first, so that a short tap cannot turn into a long press after the button is up.
    longPress_.stop();
    // A long press is not also a tap.
    if (longPressFired_) {
        longPressFired_ = false;
        setDown(false);
        event->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

// A context menu request counts as a long press, which gives mouse users a direct way to the same
// action.
void PresetChip::contextMenuEvent(QContextMenuEvent* event) {
    emit longPressed();
    event->accept();
}

void PresetChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset puts the 1 px border on whole pixels instead of blurring it across two.
    // At a height of 28 px the radius of 14 rounds the ends fully.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.fillPath(box, kPresetChipGround);
    if (selected_) p.fillPath(box, withAlpha(accent_, 0.18));
    p.setPen(QPen(selected_ ? accent_ : kChipBorder, 1));
    p.drawPath(box);
    double left = 12;
    if (saveIcon_) {
        MaterialIcons::paint(p, kSaveIcon, QRectF(left, (height() - 11) / 2.0, 11, 11), accent_);
        left += 15;
    }
    p.setFont(chipFont(selected_));
    p.setPen(selected_ ? accent_ : withAlpha(Qt::white, 0.82));
    p.drawText(QRectF(left, 0, width() - left - 10, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// The column layout has to exist before rebuild(), which adds the row to it. Rebuilding with no
// user presets shows the save and built-in chips before the first present().
PresetStrip::PresetStrip(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("eqPresetStrip"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 10, 22, 10);
    rebuild({});
}

// The names in their order decide about a rebuild, so an unchanged list keeps its chips and only
// the highlight is updated.
void PresetStrip::present(const QString& currentName, const QList<eq::EqDocument>& userPresets) {
    QStringList names;
    for (const eq::EqDocument& preset : userPresets) names.append(preset.name());
    if (!shownUserNames_ || *shownUserNames_ != names) rebuild(userPresets);
    select(currentName);
}

// User presets are searched first, so a user preset that shares a built-in name is the one
// returned. The save chip is not searched; an unknown name gives null.
PresetChip* PresetStrip::chip(const QString& name) const {
    for (PresetChip* c : userChips_)
        if (c->label() == name) return c;
    for (PresetChip* c : builtinChips_)
        if (c->label() == name) return c;
    return nullptr;
}

void PresetStrip::rebuild(const QList<eq::EqDocument>& userPresets) {
    QStringList names;
    // The old chips may be in the middle of their own click: they go once it has ended.
    if (row_) {
        row_->hide();
        layout()->removeWidget(row_);
        row_->deleteLater();
    }
    // The old chips belong to the row that is about to be deleted, so their pointers must not stay
    // in the lists.
    userChips_.clear();
    builtinChips_.clear();
    row_ = new WrapRow(kGap, this);
    row_->setObjectName(QStringLiteral("eqPresetChips"));
    const AppLocalizations& t = AppLocalizations::of(this);
    save_ = new PresetChip(t.savePresetTitle().toUpper(), kBuiltinAccent, /*withSaveIcon=*/true, row_);
    save_->setObjectName(QStringLiteral("eqSavePresetChip"));
    connect(save_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onSave) actions_.onSave();
    });
    row_->addItem(save_);
    for (const eq::EqDocument& preset : userPresets) {
        names.append(preset.name());
        auto* chip = new PresetChip(preset.name(), kUserAccent, false, row_);
        chip->setObjectName(QStringLiteral("eqUserPreset_") + preset.name());
        // The callback keeps its own copy of the preset, because it outlives the list passed in. A
        // tap hands over the whole document, a long press only the name.
        connect(chip, &QAbstractButton::clicked, this, [this, preset] {
            if (actions_.onApplyUser) actions_.onApplyUser(preset);
        });
        connect(chip, &PresetChip::longPressed, this, [this, name = preset.name()] {
            if (actions_.onDeleteUser) actions_.onDeleteUser(name);
        });
        userChips_.append(chip);
        row_->addItem(chip);
    }
    for (const eq::EqDocument& preset : eq::EqBuiltinPresets::all()) {
        auto* chip = new PresetChip(preset.name(), kBuiltinAccent, false, row_);
        chip->setObjectName(QStringLiteral("eqBuiltinPreset_") + preset.presetId());
        // Built-in presets are applied by id rather than by document, and their long press is left
        // unconnected, so they offer no deletion.
        connect(chip, &QAbstractButton::clicked, this, [this, id = preset.presetId()] {
            if (actions_.onApplyBuiltin) actions_.onApplyBuiltin(id);
        });
        builtinChips_.append(chip);
        row_->addItem(chip);
    }
    layout()->addWidget(row_);
    // On a strip already on screen the new row would otherwise show only on the next pass of the
    // event loop.
    if (isVisible()) row_->show();
    // Recorded for the comparison in the next present(). The new chips start unselected, so the
    // remembered name is applied to them again.
    shownUserNames_ = names;
    select(currentName_);
}

// Selection goes by label, so a user preset and a built-in one with the same name are both
// highlighted. row_ must exist here; the constructor's rebuild() sees to that.
void PresetStrip::select(const QString& currentName) {
    currentName_ = currentName;
    for (PresetChip* c : userChips_) c->setSelected(c->label() == currentName);
    for (PresetChip* c : builtinChips_) c->setSelected(c->label() == currentName);
    row_->updateGeometry();
}

bool PresetStrip::event(QEvent* event) {
    // Only the save chip carries a translated text; the other chips show preset names. Its width
    // depends on the text, hence the geometry update.
    if (event->type() == QEvent::LanguageChange && save_)
        save_->setText(AppLocalizations::of(this).savePresetTitle().toUpper()), save_->updateGeometry();
    return QWidget::event(event);
}

void PresetStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), withAlpha(QColor(0x0A, 0x0B, 0x10), 0.92));
}

}  // namespace torvelina
