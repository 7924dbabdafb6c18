/*
 * Lets the user change the accent live, with the skin provider holding the one working colour.
 * Picks from the panel or wheel and codes typed in the field are written to the skin notifier; the
 * change returns as a skin event, and restyle dresses everything again from the skin it reads
 * anew. The constructor notes the stored accent before any pick can alter it, so that Cancel can
 * write it back. Closing by itself stores nothing, since each valid choice has already been
 * stored.
 */
#include "app/features/player/presentation/widgets/accent_color_dialog.h"

#include "app/core/skins/skin_notifier.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/player/domain/accent_color.h"
#include "app/features/player/presentation/widgets/accent_color_panel.h"
#include "app/features/player/presentation/widgets/accent_color_wheel.h"
#include "app/features/player/presentation/widgets/skin_glow.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/icon_button.h"
#include "app/shared/widgets/label_style.h"
#include "platform/state/provider_container.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace torvelina::player {

namespace {

constexpr int kDialogDimAlpha = 89;  // black at 35 %
constexpr int kCodeFieldWidth = 110;
constexpr int kDialogSwatchSide = 26;

// Gives the look at opening only. restyle later writes the same opacities (0.97 and 0.5) and the
// same radius of 18 into a style sheet, so a change here must be repeated there, or the panel
// shifts at the first restyle.
DimmedPanelEntry::Look accentDialogLook(const PlayerSkin& skin) {
    QColor background = skin.surface;
    background.setAlphaF(0.97f);
    return DimmedPanelEntry::Look(QStringLiteral("accentColorDialogPanel"), background, skin.accent)
        .withRimOpacity(0.5)
        .withRadius(18)
        .withDimAlpha(kDialogDimAlpha);
}

// Paints from the skin in force where it sits.
class SkinPainted : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QRectF&, const PlayerSkin&)>;
    SkinPainted(QSize size, Paint paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint)) {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The skin is looked up at each paint and not kept, so a plain update() is enough after a
        // skin change.
        paint_(p, QRectF(rect()), SkinScope::of(this));
    }

private:
    Paint paint_;
};

void paintDialogSwatch(QPainter& p, const QRectF& area, const PlayerSkin& skin) {
    p.setPen(QPen(skin.textSecondary, 1));
    p.setBrush(skin.accent);
    // A one-pixel pen is centred on its path. The half-pixel inset runs the path from 0.5 to 25.5
    // on the 26-pixel swatch, which keeps the whole stroke inside the widget.
    p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

// A miniature of the player in the accent: a glowing play button, two bars and a title. In the 300
// by 48 area the button spans x 6 to 44, the bars start at 58 and the title at 150, which leaves
// it 150 pixels.
void paintAccentPreview(QPainter& p, const QRectF& area, const PlayerSkin& skin) {
    const QRectF button(area.left() + 6, area.center().y() - 19, 38, 38);
    QColor glow = skin.accent;
    glow.setAlphaF(0.4f);
    paintSoftGlow(p, button, 19, glow, 12, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(skin.accent);
    p.drawEllipse(button);
    QPolygonF play;
    const QPointF c = button.center();
    // The triangle reaches 5 left and 9 right of the centre. That puts its centre of mass a third
    // of a pixel from the button's middle, so it looks centred although its box is not.
    play << c + QPointF(-5, -8) << c + QPointF(9, 0) << c + QPointF(-5, 8);
    p.setBrush(skin.background);
    p.drawPolygon(play);
    const double barsLeft = button.right() + 14;
    p.setBrush(skin.accent);
    p.drawRoundedRect(QRectF(barsLeft, c.y() - 6, 80, 4), 2, 2);
    p.setBrush(skin.accentGlow);
    p.drawRoundedRect(QRectF(barsLeft, c.y() + 2, 50, 4), 2, 2);
    QFont font(skin.titleFont);
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(skin.accent);
    p.drawText(QRectF(barsLeft + 92, area.top(), area.right() - barsLeft - 92, area.height()),
               Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("TORVELINA"));
}

QPushButton* dialogAction(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

AccentColorDialog::AccentColorDialog(ProviderContainer* container, QWidget* context)
    : DimmedPanelEntry(accentDialogLook(SkinScope::of(context))), container_(container) {
    setObjectName(QStringLiteral("accentColorDialog"));
    auto& notifier = container_->notifier(skinProvider);
    storedAtOpening_ = notifier.ownAccent();
    // The accent in force, which exists even when the user has stored none; it only fills the code
    // field. Cancel needs the optional value above, because writing this one back would turn a
    // skin's own colour into a stored one.
    const QColor accentAtOpening = notifier.state().accent;

    QWidget* panel = this->panel();
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(14);

    auto* titleRow = new QHBoxLayout;
    title_ = new QLabel(panel);
    title_->setObjectName(QStringLiteral("accentDialogTitle"));
    titleRow->addWidget(title_, 1);
    panelMode_ = new IconButton(icons::tuneRounded, 22, panel);
    panelMode_->setObjectName(QStringLiteral("accentModePanel"));
    panelMode_->setToolTip(QStringLiteral("H S B"));
    wheelMode_ = new IconButton(MaterialIcon{"palette", MaterialIcon::Style::round}, 22, panel);
    wheelMode_->setObjectName(QStringLiteral("accentModeWheel"));
    wheelMode_->setToolTip(QStringLiteral("RGB"));
    for (IconButton* b : {panelMode_, wheelMode_}) {
        b->setFixedSize(36, 36);
        titleRow->addWidget(b);
    }
    connect(panelMode_, &QAbstractButton::clicked, this, [this] { setMode(Mode::panel); });
    connect(wheelMode_, &QAbstractButton::clicked, this, [this] { setMode(Mode::wheel); });
    column->addLayout(titleRow);

    // Keeps the picker's place between the title and the code row, so setMode can swap the picker
    // without touching the column.
    pickerHolder_ = new QWidget(panel);
    auto* holderLayout = new QVBoxLayout(pickerHolder_);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pickerHolder_);

    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(8);
    swatch_ = new SkinPainted(QSize(kDialogSwatchSide, kDialogSwatchSide), paintDialogSwatch, panel);
    swatch_->setObjectName(QStringLiteral("accentDialogSwatch"));
    hash_ = new QLabel(QStringLiteral("#"), panel);
    code_ = new QLineEdit(panel);
    code_->setObjectName(QStringLiteral("accentCodeField"));
    code_->setFixedWidth(kCodeFieldWidth);
    code_->setPlaceholderText(QStringLiteral("RRGGBB"));
    code_->setText(hexOfColor(accentAtOpening));
    // textEdited reports the user's edits only. The setText calls in set and codeEdited therefore
    // do not come back here, which textChanged would cause.
    connect(code_, &QLineEdit::textEdited, this, [this](const QString& text) { codeEdited(text); });
    connect(code_, &QLineEdit::returnPressed, this, [this] { applyCode(code_->text()); });
    codeRow->addStretch(1);
    codeRow->addWidget(swatch_);
    codeRow->addWidget(hash_);
    codeRow->addWidget(code_);
    codeRow->addStretch(1);
    column->addLayout(codeRow);

    preview_ = new SkinPainted(QSize(300, 48), paintAccentPreview, panel);
    preview_->setObjectName(QStringLiteral("accentDialogPreview"));
    column->addWidget(preview_, 0, Qt::AlignHCenter);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    reset_ = dialogAction(QStringLiteral("accentResetButton"), panel);
    cancel_ = dialogAction(QStringLiteral("accentCancelButton"), panel);
    close_ = dialogAction(QStringLiteral("accentCloseButton"), panel);
    // Clears the stored accent, so the skin's own colour returns, whatever was stored at opening.
    connect(reset_, &QPushButton::clicked, this, [this] {
        container_->notifier(skinProvider).setAccent(std::nullopt);
        closeEntry();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // With nothing stored at opening this writes an empty value, and the result is the same as
        // Reset.
        container_->notifier(skinProvider).setAccent(storedAtOpening_);
        closeEntry();
    });
    connect(close_, &QPushButton::clicked, this, [this] { closeEntry(); });
    for (QPushButton* b : {reset_, cancel_, close_}) actions->addWidget(b);
    column->addLayout(actions);

    // Has to come last: setMode calls restyle, which uses the title, the code field, the three
    // buttons, the swatch and the preview without checking them.
    setMode(Mode::panel);
}

// Rebuilds the picker even when the mode stays the same. On the first call, from the constructor,
// both pointers are null and the deletes do nothing.
void AccentColorDialog::setMode(Mode mode) {
    mode_ = mode;
    // Each mode starts afresh from the skin's accent; nothing of the other is kept.
    delete panel_;
    delete wheel_;
    // restyle tests these pointers to find the picker in use, so neither may keep the address of a
    // deleted widget.
    panel_ = nullptr;
    wheel_ = nullptr;
    const QColor accent = container_->read(skinProvider).accent;
    const auto onChanged = [this](const QColor& c) { set(c); };
    if (mode == Mode::panel) {
        panel_ = new AccentColorPanel(accent, onChanged, pickerHolder_);
        pickerHolder_->layout()->addWidget(panel_);
    } else {
        wheel_ = new AccentColorWheel(accent, onChanged, 200, pickerHolder_);
        pickerHolder_->layout()->addWidget(wheel_);
    }
    restyle();
    // The new picker may need a different amount of room, so the panel is placed again.
    placePanel();
}

// Stores the pick and leaves the rest of the dialog to the skin event that follows; only the code
// text is written here, since restyle never touches it.
void AccentColorDialog::set(const QColor& color) {
    container_->notifier(skinProvider).setAccent(color);
    // While the user types a code, picks never overwrite it.
    if (!code_->hasFocus()) code_->setText(hexOfColor(color));
}

// Text that does not parse is ignored, so the last valid accent stays in force while a code is
// half typed.
void AccentColorDialog::applyCode(const QString& text) {
    if (const auto color = colorFromHex(text)) container_->notifier(skinProvider).setAccent(*color);
}

void AccentColorDialog::codeEdited(const QString& text) {
    // "#" and blanks go before the six-character limit, so a pasted "#1A2B3C" stays whole.
    const QString clean = cleanAccentCode(text);
    if (clean != text) {
        // setText would send the cursor to the end. Cleaning the part before the cursor gives its
        // new place: a blank typed after "1A" in "1A2B" puts the cursor at 3, the cleaned part is
        // two long, and the cursor returns to 2. The min keeps it within the cleaned text.
        const int cursor = cleanAccentCode(text.left(code_->cursorPosition())).size();
        code_->setText(clean);
        code_->setCursorPosition(std::min(cursor, int(clean.size())));
    }
    applyCode(clean);
}

// Reads the skin, the language and the mode afresh and stores nothing, so it can run at any time
// once the widgets exist. Both setMode and event rely on that.
void AccentColorDialog::restyle() {
    const PlayerSkin& skin = container_->read(skinProvider);
    const AppLocalizations& t = AppLocalizations::of(this);
    title_->setText(t.skinOwnColor());
    styleLabel(title_, {skin.textPrimary, 18, 700, skin.titleFont});
    panelMode_->setIconColor(mode_ == Mode::panel ? skin.accent : skin.textMuted);
    wheelMode_->setIconColor(mode_ == Mode::wheel ? skin.accent : skin.textMuted);
    if (panel_) {
        panel_->setLook({skin.textPrimary, skin.textSecondary, skin.bodyFont});
        // Feeds the accent in force back to the picker, so a typed code moves it too.
        panel_->setColor(skin.accent);
    }
    if (wheel_) wheel_->setColor(skin.accent);
    styleLabel(hash_, {skin.textSecondary, 16, 600, skin.bodyFont});
    code_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: none; "
                                        "border-bottom: 1px solid %2; font-size: 16px; font-family: '%3'; }")
                             .arg(skin.textPrimary.name(), skin.accent.name(), skin.bodyFont));
    const auto styleAction = [&](QPushButton* b, const QString& text, const QColor& colour) {
        b->setText(text);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 6px 12px; border: none; "
                                        "background: transparent; font-weight: 600; }")
                             .arg(colour.name()));
    };
    styleAction(reset_, t.skinResetColor(), skin.textSecondary);
    styleAction(cancel_, t.cancel(), skin.textSecondary);
    styleAction(close_, t.close(), skin.accent);
    QColor rim = skin.accent;
    rim.setAlphaF(0.5f);
    QColor background = skin.surface;
    background.setAlphaF(0.97f);
    // HexArgb keeps the alpha, which the plain colour name would drop, leaving panel and rim
    // opaque. The rule is tied to the panel's object name so that child widgets do not take on its
    // border.
    panel()->setStyleSheet(
        QStringLiteral(
            "#accentColorDialogPanel { background: %1; border: 1px solid %2; border-radius: 18px; }")
            .arg(background.name(QColor::HexArgb), rim.name(QColor::HexArgb)));
    // These two draw their own content and need an explicit repaint to pick up the new colours.
    swatch_->update();
    preview_->update();
}

bool AccentColorDialog::event(QEvent* event) {
    // Each stored change comes back as a new skin: the swatch, the preview and the picker follow.
    if (event->type() == SkinScope::changedEventType() || event->type() == QEvent::LanguageChange) restyle();
    // The base class still receives the events handled above.
    return DimmedPanelEntry::event(event);
}

// The dialog takes its first look from the skin at `context`, and the overlay layer found there
// opens it.
AccentColorDialog* showAccentColorDialog(QWidget* context, ProviderContainer* container) {
    auto* dialog = new AccentColorDialog(container, context);
    if (OverlayLayer* layer = OverlayLayer::of(context)) layer->open(dialog);
    return dialog;
}

}  // namespace torvelina::player
