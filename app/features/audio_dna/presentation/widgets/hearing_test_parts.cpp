/*
 * Creates and styles the small widgets of the hearing test screens. The creating functions set
 * what stays the same, such as object name, size and wrapping, and hand ownership to the Qt
 * parent. The styling functions read the skin at the moment of the call and keep no link to it, so
 * they must be called again after a change of skin. Plain labels come out unstyled, while buttons,
 * panels and the caption already carry a look.
 */
#include "app/features/audio_dna/presentation/widgets/hearing_test_parts.h"

#include "app/core/skins/skin_scope.h"
#include "app/shared/widgets/label_style.h"

#include <QPainter>
#include <QScrollArea>

namespace torvelina::audio_dna {

HearingIcon::HearingIcon(MaterialIcon icon, int size, QWidget* parent) : QWidget(parent), icon_(icon) {
    setFixedSize(size, size);
}

// An invalid colour brings back the skin's accent.
void HearingIcon::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

// The accent is looked up while painting, so an icon without its own colour follows a new skin at
// its next repaint.
void HearingIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    MaterialIcons::paint(p, icon_, QRectF(rect()), colour_.isValid() ? colour_ : SkinScope::of(this).accent);
}

// Sets no text; the caller adds it and may raise the minimum height, as the answer buttons do with
// 72.
LabelledButton* hearingButton(const QString& objectName, HearingButtonKind kind, QWidget* parent,
                              std::optional<MaterialIcon> icon) {
    auto* button = new LabelledButton(parent);
    button->setObjectName(objectName);
    button->setMaterialIcon(icon);
    button->setMinimumHeight(kind == HearingButtonKind::text ? 32 : 44);
    styleHearingButton(button, kind);
    return button;
}

// Builds a complete Look and replaces the old one, so nothing from a former kind or skin remains.
void styleHearingButton(LabelledButton* button, HearingButtonKind kind) {
    const PlayerSkin& skin = SkinScope::of(button);
    LabelledButton::Look look;
    look.radius = 12;
    look.fontPixelSize = 14;
    switch (kind) {
    case HearingButtonKind::filled:
        look.fill = skin.accent;
        // The page's background colour serves as text colour, to stand out against the accent
        // fill.
        look.foreground = skin.background;
        break;
    case HearingButtonKind::outlined:
        look.fill = skin.surface;
        look.rim = skin.border;
        look.foreground = skin.textPrimary;
        break;
    // Fill and rim keep the Look's defaults here; only the text colour and weight are chosen.
    case HearingButtonKind::text:
        look.foreground = skin.textSecondary;
        look.bold = false;
        break;
    }
    button->setLook(look);
}

// Wrapping is on so that long translations can break; a label that must stay on one line has to
// turn it off.
QLabel* hearingLabel(const QString& objectName, QWidget* parent, Qt::Alignment alignment) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    return label;
}

// The skin is found through the label itself, so the label should already sit under its parent.
void styleHearingLabel(QLabel* label, HearingText kind) {
    const PlayerSkin& skin = SkinScope::of(label);
    switch (kind) {
    case HearingText::caption:
        styleLabel(label, {skin.textMuted, 12, 600, skin.bodyFont, 2});
        break;
    case HearingText::title:
        styleLabel(label, {skin.textPrimary, 22, 700, skin.titleFont});
        break;
    case HearingText::body:
        styleLabel(label, {skin.textSecondary, 14, 400, skin.bodyFont});
        break;
    case HearingText::bodyBold:
        styleLabel(label, {skin.textPrimary, 14, 700, skin.bodyFont});
        break;
    case HearingText::large:
        styleLabel(label, {skin.textPrimary, 34, 700, skin.titleFont});
        break;
    case HearingText::accent:
        styleLabel(label, {skin.accent, 16, 700, skin.bodyFont});
        break;
    }
}

// The text is the same in each language, so it is set once here and needs no refresh in present().
QLabel* hearingCaption(QWidget* parent) {
    QLabel* caption = hearingLabel(QStringLiteral("hearingCaption"), parent, Qt::AlignCenter);
    caption->setText(QStringLiteral("ZAV EZOZUZI"));
    styleHearingLabel(caption, HearingText::caption);
    return caption;
}

QWidget* hearingScrollArea(const QString& objectName, QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    // Lets the content follow the width of the area instead of keeping its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The longer selector reaches the content, a child of the viewport, which would otherwise
    // paint its own background.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The scroll area takes ownership of the content and deletes it with itself.
    scroll->setWidget(content);
    return scroll;
}

// The colours are fixed at creation from the parent's skin. The rule is bound to the object name
// so that labels inside the panel do not get a border too; renaming the panel later would lose its
// look.
QFrame* hearingPanel(const QString& objectName, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(objectName);
    const PlayerSkin& skin = SkinScope::of(parent);
    QColor fill = skin.surface;
    fill.setAlphaF(0.6);
    // HexArgb keeps the alpha that a plain name() would drop: 0.6 becomes 99 in front of the
    // colour digits.
    panel->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                             .arg(objectName, fill.name(QColor::HexArgb), skin.border.name(QColor::HexArgb)));
    return panel;
}

}  // namespace torvelina::audio_dna
