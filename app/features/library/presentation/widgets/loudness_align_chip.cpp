/*
 * A pill-shaped button that shows how far loudness alignment has got and switches it on or off.
 * State flows one way: a click only asks the provider to toggle, and the watch callback brings the
 * new state to setState, which renews the texts and repaints. The free functions turn a state into
 * the status text and the filled share, and paintEvent draws everything from them, the current
 * skin and the current language.
 */
#include "app/features/library/presentation/widgets/loudness_align_chip.h"

#include "app/core/localization/formatters.h"
#include "app/core/skins/skin_scope.h"
#include "app/core/theme/material_icons.h"
#include "app/features/library/presentation/providers/loudness_alignment_provider.h"
#include "app/l10n/app_localizations.h"
#include "platform/state/async_tasks.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace torvelina::library {

namespace {

constexpr int kStatusWidth = 68;
constexpr double kChipRadius = 19;

// True only while enabled with songs left to scan, so total is above zero wherever this lets a
// division through.
bool measuring(const LoudnessAlignmentState& s) { return s.isEnabled && s.total > 0 && s.scanned < s.total; }

}  // namespace

// Below 10000 the number is written in full. 12345 goes on as 12.345 thousands for one decimal,
// while 150400 is rounded to 150 whole thousands.
QString compactCount(qint64 count, const AppLocalizations& texts) {
    if (count < 10000) return QString::number(count);
    if (count >= 1000000) return texts.millionsShort(fmtNum(double(count) / 1e6, 1));
    const double thousands = double(count) / 1000.0;
    if (thousands >= 100) return texts.thousandsShort(QString::number(std::llround(thousands)));
    return texts.thousandsShort(fmtNum(thousands, 1));
}

QString loudnessChipStatus(const LoudnessAlignmentState& s, const AppLocalizations& texts) {
    if (!s.isEnabled) return texts.loudnessOffShort();
    // Requiring a total above zero keeps 0 of 0 from passing as finished; it falls to the empty
    // text on the next line.
    if (s.total > 0 && s.scanned >= s.total) return texts.loudnessSongs(compactCount(s.total, texts));
    if (s.total <= 0) return texts.loudnessEmpty();
    // With 250 of 1000 scanned the share is 0.25 and the text reads "25% · 250".
    const double share = std::clamp(double(s.scanned) / double(s.total), 0.0, 1.0);
    return QString::number(std::lround(share * 100)) + QStringLiteral("% · ") + compactCount(s.scanned, texts);
}

// No value means no progress band at all: when switched off, with nothing to scan, or once every
// song is scanned.
std::optional<double> loudnessChipFill(const LoudnessAlignmentState& s) {
    if (!measuring(s)) return std::nullopt;
    return std::clamp(double(s.scanned) / double(s.total), 0.0, 1.0);
}

// Without a container the chip still draws its default state, but it follows no provider and a
// click changes nothing.
LoudnessAlignChip::LoudnessAlignChip(ProviderContainer* container, QWidget* parent)
    : QAbstractButton(parent), container_(container) {
    setObjectName(QStringLiteral("loudnessAlignChip"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kHeight);
    if (container_) {
        subscription_ = container_->watch(loudnessAlignmentProvider,
                                          [this](const LoudnessAlignmentState& s) { setState(s); });
        // state_ is not touched here; the chip looks different only after the provider reports the
        // change.
        connect(this, &QAbstractButton::clicked, this, [this] {
            startDetached(container_->notifier(loudnessAlignmentProvider).toggle(), "toggling loudness alignment");
        });
    }
    refreshTexts();
}

// sizeHint is built from maxWidth_, so the layout has to be told through updateGeometry as well as
// the widget's own limit.
void LoudnessAlignChip::setMaxWidth(int width) {
    if (width == maxWidth_) return;
    maxWidth_ = width;
    setMaximumWidth(width);
    updateGeometry();
    update();
}

void LoudnessAlignChip::setState(const LoudnessAlignmentState& state) {
    state_ = state;
    refreshTexts();
    update();
}

QString LoudnessAlignChip::statusText() const { return loudnessChipStatus(state_, AppLocalizations::of(this)); }

// Depends on both the state and the language, so it must run after a change of either. The
// button's text is kept in step though paintEvent draws statusText() itself.
void LoudnessAlignChip::refreshTexts() {
    const AppLocalizations& texts = AppLocalizations::of(this);
    setToolTip(state_.isEnabled ? texts.loudnessOnTapHint() : texts.loudnessOffTapHint());
    const QString status = statusText();
    setText(status);
    setAccessibleName(texts.loudnessSemantics(status));
}

QSize LoudnessAlignChip::sizeHint() const { return {maxWidth_, kHeight}; }
// Asks for 120 pixels at least, but never more than the preferred width when the limit is
// narrower.
QSize LoudnessAlignChip::minimumSizeHint() const { return {std::min(maxWidth_, 120), kHeight}; }

bool LoudnessAlignChip::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) refreshTexts();
    // A repaint is enough for a new skin, since paintEvent looks the colours up each time.
    if (event->type() == SkinScope::changedEventType()) update();
    return QAbstractButton::event(event);
}

void LoudnessAlignChip::paintEvent(QPaintEvent*) {
    const PlayerSkin& skin = SkinScope::of(this);
    const AppLocalizations& texts = AppLocalizations::of(this);
    const bool on = state_.isEnabled;
    const QColor chip = on ? skin.accent : skin.textSecondary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawing in by 0.65, half of the 1.3 pen, keeps the whole outline inside the widget.
    const QRectF pill = QRectF(rect()).adjusted(0.65, 0.65, -0.65, -0.65);
    QPainterPath shape;
    shape.addRoundedRect(pill, kChipRadius, kChipRadius);

    QColor fill = on ? chip : QColor(Qt::white);
    fill.setAlphaF(on ? 0.10 : 0.02);
    p.fillPath(shape, fill);
    // The clip gives the band the pill's rounded ends, and save and restore keep it from cutting
    // what is drawn later. A share of 0.25 fills the left quarter.
    if (const auto share = loudnessChipFill(state_)) {
        p.save();
        p.setClipPath(shape);
        QColor band = chip;
        band.setAlphaF(0.18);
        p.fillRect(QRectF(pill.left(), pill.top(), pill.width() * *share, pill.height()), band);
        p.restore();
    }
    QColor edge = chip;
    edge.setAlphaF(on ? 1.0 : 0.45);
    p.setPen(QPen(edge, 1.3));
    p.drawPath(shape);

    // Icon, title (one or two lines, shrunk to fit), status.
    const QRectF icon(12, (height() - 18) / 2.0, 18, 18);
    MaterialIcons::paint(p, icons::equalizerRounded, icon, chip);
    // The status has a fixed column at the right and the title takes what is left. In a chip 200
    // wide, the status starts at 120 and the title runs from 36 to 116, leaving a gap of 4.
    const QRectF status(width() - 12 - kStatusWidth, 0, kStatusWidth, height());
    const QRectF titleBox(icon.right() + 6, 3, status.left() - icon.right() - 10, height() - 6);

    const QString title = texts.normalizationTitle();
    const int space = title.indexOf(QLatin1Char(' '));
    // Splits at the first space only, so a title of three words puts two on the second line. A
    // leading space makes no split, which avoids an empty first line.
    const QStringList lines = space > 0 ? QStringList{title.left(space), title.mid(space + 1)} : QStringList{title};
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(lines.size() > 1 ? 10 : 11);
    // All lines share one font whose size only goes down, so a line that already fits still fits
    // after a later one shrinks it. Shrinking stops at 6 pixels, whether or not the line fits by
    // then.
    for (const QString& line : lines) {
        while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(line) > titleBox.width())
            font.setPixelSize(font.pixelSize() - 1);
    }
    p.setFont(font);
    p.setPen(chip);
    const double lineHeight = titleBox.height() / lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        p.drawText(QRectF(titleBox.left(), titleBox.top() + i * lineHeight, titleBox.width(), lineHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, lines[i]);
    }

    // The painter's font is still the title's, bold and perhaps shrunk, so weight and size are
    // both set back.
    QFont statusFont = p.font();
    statusFont.setBold(false);
    statusFont.setPixelSize(12);
    p.setFont(statusFont);
    QColor statusColour = on ? skin.textPrimary : skin.textSecondary;
    statusColour.setAlphaF(on ? 0.9 : 0.7);
    p.setPen(statusColour);
    p.drawText(status, Qt::AlignVCenter | Qt::AlignRight,
               QFontMetrics(statusFont).elidedText(statusText(), Qt::ElideRight, int(status.width())));
    if (hasFocus()) {
        QColor ring = skin.accent;
        ring.setAlphaF(0.6);
        p.setPen(QPen(ring, 1, Qt::DotLine));
        // The ring sits 2 pixels inside the pill and its radius is smaller by the same 2, which
        // keeps the two curves parallel.
        p.drawRoundedRect(pill.adjusted(2, 2, -2, -2), kChipRadius - 2, kChipRadius - 2);
    }
}

}  // namespace torvelina::library
